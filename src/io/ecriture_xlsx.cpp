#include "io/ecriture_xlsx.h"

#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "io/bibliotheque_xlsxwriter.h"
#include "io/import_texte.h"
#include "table/grille_texte.h"

#include <QFile>

namespace {

// A cell that holds exactly one number (not "<0.01", not "12 | 0.6 | ...").
bool nombre_seul(const QString& cellule, double& valeur)
{
    const auto n = nombre_source(cellule);
    if (!n || n->startsWith(QLatin1Char('<')))
        return false;
    valeur = static_cast<double>(valeur_nombre(*n));
    return true;
}

} // namespace

bool ecrit_tableau_xlsx(const grille_texte& table, const QString& chemin, QString& erreur)
{
    const api_xlsxwriter* x = xlsxwriter(&erreur);
    if (!x)
        return false;
    // The library writes only to a path: it is given a file in memory, whose bytes then go
    // through the one atomic save like every other output.
    bool ok = true;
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
    x->worksheet_freeze_panes(ws, 1, 0);
    ok = ws != nullptr;
    const int dernier = std::min(table.nb_analyses, table.RowCount() - 1);
    for (int l = 0; ok && l <= dernier; ++l) {
        const QStringList& cellules = table.ligne(l);
        for (int c = 0; c < table.ColCount() && c < cellules.size(); ++c) {
            const QString& t = cellules.at(c);
            if (t.trimmed().isEmpty())
                continue;
            double v = 0;
            lxw_error e;
            if (l > 0 && nombre_seul(t, v))
                e = x->worksheet_write_number(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), v, nullptr);
            else
                e = x->worksheet_write_string(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c),
                                              t.toUtf8().constData(), l == 0 ? gras : nullptr);
            if (e != LXW_NO_ERROR && e != LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
                ok = false;
                break;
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
