#include "io/ecriture_xlsx.h"

#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "io/bibliotheque_xlsxwriter.h"
#include "io/import_texte.h"
#include "table/grille_texte.h"

#include <QFile>

namespace {

// A cell that holds exactly one number (not "<0.01", not "12 | 0.6 | ...").
bool nombre_seul(const QString& cellule)
{
    const QStringView t = QStringView(cellule).trimmed();
    return !t.isEmpty() && t.front() != QLatin1Char('<') && est_nombre_source(t);
}

// Its value; a lower-case exponent ("1e-3") is made one that valeur_nombre reads.
double valeur_cellule(QStringView t)
{
    if (t.contains(QLatin1Char('e')))
        if (const auto n = nombre_source(t.toString()))
            return static_cast<double>(valeur_nombre(*n));
    return static_cast<double>(valeur_nombre(t));
}

} // namespace

bool ecrit_tableau_xlsx(const grille_texte& table, const QString& chemin, QString& erreur, forme_cellules forme)
{
    const api_xlsxwriter* x = xlsxwriter(&erreur);
    if (!x)
        return false;
    // The library writes only to a path: it is given a file in memory, whose bytes then go
    // through the one atomic save like every other output.
    const std::optional<QByteArray> octets = octets_ecrits_par([&](const QString& provisoire) {
        const QByteArray nom = QFile::encodeName(provisoire);
        lxw_workbook_options o{};
        o.constant_memory = LXW_TRUE;
        lxw_workbook* wb = x->workbook_new_opt(nom.constData(), &o);
        if (!wb)
            return false;
        lxw_worksheet* ws = x->workbook_add_worksheet(wb, "Analyses");
        lxw_format* gras = x->workbook_add_format(wb);
        x->format_set_bold(gras);
        bool ok = ws != nullptr;
        if (ok)
            x->worksheet_freeze_panes(ws, 1, 0);
        // A refusal past the sheet's last row or column is no failure: the rest is written.
        const auto ecrit = [&](int l, qsizetype c, QStringView t, bool nombre) {
            if (!ok || t.isEmpty())
                return;
            const auto ligne = static_cast<lxw_row_t>(l);
            const auto colonne = static_cast<lxw_col_t>(c);
            const lxw_error e =
                nombre ? x->worksheet_write_number(ws, ligne, colonne, valeur_cellule(t), nullptr)
                       : x->worksheet_write_string(ws, ligne, colonne, t.toUtf8().constData(), l == 0 ? gras : nullptr);
            if (e != LXW_NO_ERROR && e != LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
                ok = false;
        };
        if (forme == forme_cellules::valeurs) {
            const table_valeurs v(table);
            for (qsizetype c = 0; c < v.entetes().size(); ++c)
                ecrit(0, c, v.entetes().at(c), false);
            std::vector<champ_valeur> champs;
            for (int l = 1; ok && l < v.nb_lignes(); ++l) {
                v.champs(l, champs);
                for (size_t c = 0; c < champs.size(); ++c)
                    ecrit(l, static_cast<qsizetype>(c), champs[c].texte, champs[c].nombre);
            }
        } else {
            const int dernier = std::min(table.nb_analyses, table.RowCount() - 1);
            for (int l = 0; ok && l <= dernier; ++l) {
                const QStringList& cellules = table.ligne(l);
                for (int c = 0; c < table.ColCount() && c < cellules.size(); ++c) {
                    const QString& t = cellules.at(c);
                    if (t.trimmed().isEmpty())
                        continue;
                    ecrit(l, c, t, l > 0 && nombre_seul(t));
                }
            }
        }
        const lxw_error fin = x->workbook_close(wb);
        return ok && fin == LXW_NO_ERROR;
    });
    if (!octets) {
        erreur = QStringLiteral("Impossible de créer le classeur « ") + chemin + QStringLiteral(" ».");
        return false;
    }
    const resultat_ecriture r = enregistre_octets(chemin, *octets);
    if (!r)
        erreur = r.raison;
    return r.ok;
}
