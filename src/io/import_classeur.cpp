#include "io/import_classeur.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "groups/groupes.h"
#include "io/reconnaissance_colonnes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFileInfo>

namespace {

// A run of this many rows that are not analyses ends the sheet.
constexpr int k_lignes_vides_fin = 91;
// Columns the header row and the analyses are looked for in.
constexpr int k_colonnes_cherchees = 254;

const QStringList k_ions_majeurs = {QStringLiteral("HCO3"), QStringLiteral("Cl"), QStringLiteral("SO4"),
                                    QStringLiteral("Ca"),   QStringLiteral("Mg"), QStringLiteral("Na"),
                                    QStringLiteral("K")};

bool lit_entier(const QString& texte, int& n)
{
    bool ok = false;
    n = texte.trimmed().toInt(&ok);
    return ok;
}

// The last used column from the header row: the column before the first four consecutive
// empty cells, or the last non-empty cell when the row has no such gap.
int derniere_colonne_utilisee(const feuille_classeur& f, int h)
{
    const int fin = std::min(k_colonnes_cherchees, std::max(f.nb_colonnes(), 1));
    int derniere = 0;
    int vides = 0;
    for (int c = 1; c <= fin; ++c) {
        if (f.cellule(h, c).trimmed().isEmpty()) {
            if (++vides == 4)
                return std::max(derniere, 1);
        } else {
            vides = 0;
            derniere = c;
        }
    }
    return std::max(derniere, 1);
}

// The score of a column of names: letters, "-" and "/" weigh their character codes.
long long score_noms(const feuille_classeur& f, int colonne, int depuis)
{
    long long s = 0;
    const int fin = std::min(f.nb_lignes(), depuis + k_max_analyses_tableau);
    for (int l = depuis; l <= fin; ++l)
        for (QChar ch : f.cellule(l, colonne).toUpper())
            if (ch == QLatin1Char('-') || ch == QLatin1Char('/') || ch.unicode() >= 58)
                s += ch.unicode();
    return s;
}

bool est_analyse(const QString& majuscules)
{
    if (majuscules.isEmpty() || majuscules == QLatin1String("BICARBONATES") || majuscules == QLatin1String("CATIONS")
        || majuscules == QLatin1String("ANIONS"))
        return false;
    return !(majuscules.startsWith(QLatin1String("NOM")) || majuscules.startsWith(QLatin1String("SAMPLE"))
             || majuscules.startsWith(QLatin1String("CODE")) || majuscules.contains(QLatin1String("NAME")));
}

bool passe_filtre(const QString& majuscules, const QString& filtre)
{
    const QString f = filtre.trimmed().toUpper();
    if (f.isEmpty())
        return true;
    if (f.startsWith(QLatin1Char('-')))
        return f.size() == 1 || !majuscules.startsWith(f.mid(1));
    return majuscules.startsWith(f);
}

// A measured value as the import stores it: "<" dropped, "0" before a bare separator, the
// system separator, aligned; a text that is no number gives an empty cell.
QString valeur_mesuree(const QString& cellule, int places)
{
    QString t = cellule;
    t.remove(QLatin1Char('<'));
    t = t.trimmed();
    if (t.isEmpty())
        return {};
    if (t.front() == QLatin1Char('.') || t.front() == QLatin1Char(','))
        t.prepend(QLatin1Char('0'));
    const QString n = normalise_nombre(t);
    if (n.trimmed().isEmpty())
        return {};
    return aligne_decimale(n, places);
}

QString message_trop(int n)
{
    return texte_message(974) + QString::number(n) + QLatin1Char('\n') + texte_message(975);
}

} // namespace

int groupe_du_fichier(int k) { return (std::max(k, 1) - 1) % k_nb_groupes + 1; }

int groupe_apres(const grille_texte& table)
{
    const int c = cherche_colonne(table, QStringLiteral("Groupe"));
    if (table.nb_analyses <= 0 || c < 0)
        return 1;
    bool ok = false;
    const int g = table.cellule(c, table.nb_analyses).trimmed().toInt(&ok);
    return ok ? groupe_du_fichier(std::max(g, 0) + 1) : 1;
}

resultat_import_classeur importe_feuille(grille_texte& table, const feuille_classeur& feuille,
                                         const options_import_classeur& o)
{
    resultat_import_classeur r;
    const lecteur_feuille lit = [&feuille](int l, int c) { return feuille.cellule(l, c); };
    // A sheet the reader had to cut says so first, whatever becomes of the import.
    if (!feuille.coupure.isEmpty())
        r.journal.append(QStringLiteral("Classeur incomplet : ") + feuille.coupure);

    // "du n°" and "au n°": 1 <= du <= au when given.
    int du = 1, au = 0;
    const bool a_du = !o.du.trimmed().isEmpty(), a_au = !o.au.trimmed().isEmpty();
    if ((a_du && (!lit_entier(o.du, du) || du < 1)) || (a_au && (!lit_entier(o.au, au) || au < du))) {
        r.issue = issue_classeur::bornes_invalides;
        r.detail = QStringLiteral("« du n° » et « au n° » : il faut 1 ≤ du n° ≤ au n° (du n° = ") + o.du.trimmed()
                   + QStringLiteral(", au n° = ") + o.au.trimmed() + QLatin1Char(')');
        affiche_information(r.detail);
        return r;
    }
    const int f = du - 1;

    // The name column and the header row.
    const int largeur = std::min(k_colonnes_cherchees, std::max(feuille.nb_colonnes(), 1));
    position_feuille nom = cherche_nom(lit, largeur, QStringLiteral("NOM"));
    if (nom.ligne >= 1) {
        const QString u = feuille.cellule(nom.ligne, nom.colonne).toUpper();
        if (u.contains(QLatin1String("NAME")) && !u.contains(QLatin1String("NOM"))) {
            QStringList textes;
            for (int c = 1; c <= nom.colonne + 10; ++c)
                textes.append(feuille.cellule(nom.ligne, c));
            const QString joints = textes.join(QStringLiteral(" - "));
            const QString ju = joints.toUpper();
            bool tous = true;
            for (const char* ion : {"CA", "NA", "MG", "K", "CL", "SO4"})
                tous = tous && ju.contains(QLatin1String(ion));
            if (!tous) {
                const QString texte = texte_message(1147) + QLatin1Char('\n') + texte_message(1148) + QLatin1Char(' ')
                                      + o.nom_fichier + QLatin1Char('\n') + texte_message(1149) + QLatin1Char(' ')
                                      + QString::number(nom.ligne) + QStringLiteral("\n\n") + joints
                                      + QStringLiteral("\n\n") + texte_message(1150) + QLatin1Char('\n')
                                      + texte_message(1151);
                if (dialogue_message(QString(), QStringLiteral("NO"), texte) != u'O') {
                    r.issue = issue_classeur::refuse;
                    return r;
                }
            }
        }
    } else {
        const position_feuille mg = cherche_nom(lit, largeur, QStringLiteral("MG"));
        if (mg.ligne < 1) {
            r.issue = issue_classeur::sans_nom;
            r.detail = texte_message(673);
            affiche_information(texte_message(673) + QLatin1Char('\n') + texte_message(976) + QLatin1Char(' ')
                                + QString::number(o.feuille));
            return r;
        }
        long long meilleur = -1;
        int colonne = 1;
        for (int c = 1; c <= largeur; ++c) {
            const long long s = score_noms(feuille, c, mg.ligne + 1);
            if (s > meilleur) {
                meilleur = s;
                colonne = c;
            }
        }
        const QString texte = QStringLiteral(" La colonne <Noms, Name, Sample, Code> est absente.\n <Mg> semblant être "
                                             "une recherche pertinente...\n < Mg > a été trouvé en ligne ")
                              + QString::number(mg.ligne) + QStringLiteral(" colonne ") + QString::number(mg.colonne);
        if (dialogue_message(QStringLiteral(" Importation de données "), QStringLiteral("NO"), texte) != u'O') {
            r.issue = issue_classeur::refuse;
            return r;
        }
        nom = {mg.ligne, colonne};
    }
    const int h = nom.ligne;

    // The sample rows; one past the most a sheet may bring, so that a sheet too long is
    // refused instead of cut.
    const int limite = std::min(k_max_analyses_feuille + 1, a_au ? au - f : k_max_analyses_feuille + 1);
    const int place = o.ajout ? k_max_analyses_tableau - table.nb_analyses : k_max_analyses_tableau;
    QList<int>& lignes = r.lignes_source;
    QStringList noms;
    int non_analyses = 0;
    for (int l = h + f + 1; l <= feuille.nb_lignes() && static_cast<int>(lignes.size()) < limite; ++l) {
        const QString cellule = feuille.cellule(l, nom.colonne).trimmed();
        const QString u = cellule.toUpper();
        if (!est_analyse(u)) {
            if (++non_analyses >= k_lignes_vides_fin)
                break;
            continue;
        }
        non_analyses = 0;
        if (!passe_filtre(u, o.filtre))
            continue;
        lignes.append(l);
        noms.append(cellule);
    }
    const int nb = static_cast<int>(lignes.size());
    if (nb > k_max_analyses_feuille) {
        r.issue = issue_classeur::trop_d_analyses;
        r.detail = message_trop(k_max_analyses_feuille + 1);
        affiche_information(r.detail);
        return r;
    }
    if (nb > place) {
        r.issue = issue_classeur::trop_d_analyses;
        r.detail = message_trop(place + 1);
        affiche_information(r.detail);
        return r;
    }
    if (nb == 0) {
        r.issue = issue_classeur::aucune_analyse;
        r.detail = texte_message(986) + QStringLiteral(" <") + o.nom_fichier + QLatin1Char('>');
        affiche_information(r.detail);
        return r;
    }
    const int dc = derniere_colonne_utilisee(feuille, h);

    bool vider = !o.ne_pas_vider_groupe;
    if (!o.ajout && nb > 50 && vider) {
        const QChar rep = dialogue_message(texte_message(949), QStringLiteral("NO"),
                                           texte_message(947) + QStringLiteral("\r\r") + texte_message(948));
        if (rep == u'N') {
            vider = false;
            r.ne_pas_vider_groupe = true;
        }
    }
    // Appended rows always lose the group of an analysis without a major ion.
    if (o.ajout)
        vider = true;

    // The new rows, built aside: the table changes only once everything is read.
    grille_texte g;
    if (o.ajout) {
        g.fixe_dimensions(table.ColCount(), nb + 1);
        for (int c = 0; c < table.ColCount(); ++c)
            g.fixe_cellule(c, 0, table.cellule(c, 0));
    } else {
        init_tableau_standard(g, lire_colonnes_supplementaires());
        g.fixe_RowCount(nb + 1);
    }
    const int premier_n = o.ajout ? table.nb_analyses : 0;
    const int col_n = cherche_colonne(g, QStringLiteral("n"));
    const int col_nom = cherche_colonne(g, QStringLiteral("Nom"));
    const int col_groupe = cherche_colonne(g, QStringLiteral("Groupe"));
    const QString oui = QStringLiteral("oui");
    for (int a = 1; a <= nb; ++a) {
        g.fixe_cellule(col_n, a, format_entier(4, premier_n + a));
        g.fixe_cellule(col_nom, a, noms.at(a - 1));
        g.fixe_cellule(cherche_colonne(g, QStringLiteral("XY")), a, oui);
        if (!o.ajout) {
            g.fixe_cellule(cherche_colonne(g, QStringLiteral("Stat")), a, oui);
            g.fixe_cellule(cherche_colonne(g, QStringLiteral("Korjinski")), a, oui);
        }
    }

    bool libell = false;
    for (int c = 1; c <= dc && !libell; ++c)
        libell = feuille.cellule(h, c).toUpper().contains(QLatin1String("LIBELL"));
    QString loin_nom;
    int loin_col = 0;
    const QStringList liste = liste_import_texte();
    const int total = static_cast<int>(liste.size());
    for (int i = 0; i < total; ++i) {
        if (o.progression && !o.progression(i + 1, total)) {
            r.issue = issue_classeur::arrete;
            r.detail = texte_message(987);
            r.lignes_source.clear();
            return r;
        }
        const QString& nom_col = liste.at(i);
        if (nom_col == QLatin1String("n") || nom_col == QLatin1String("Cations") || nom_col == QLatin1String("Anions")
            || nom_col == QLatin1String("TDS"))
            continue;
        const int cible = cherche_colonne(g, nom_col);
        if (cible < 0)
            continue;  // an appended sheet never adds columns to the table
        const bool mesure_directe = nom_col == QLatin1String("pH") || nom_col == QStringLiteral("c25°C")
                                    || nom_col == QLatin1String("c25Lab");
        bool en_ms = false;
        position_feuille p = cherche_entete(lit, dc, nom_col, h, h, mesure_directe, &en_ms);
        if (p.ligne == 0 && h > 1
            && (nom_col == QLatin1String("HCO3") || nom_col == QLatin1String("SiO2") || nom_col == QLatin1String("TOC")))
            p = cherche_entete(lit, dc, nom_col, h - 1, h - 1, false, &en_ms);
        if (nom_col == QStringLiteral("Libellé") || nom_col == QLatin1String("Date")) {
            if (p.ligne == 0)
                continue;
            for (int a = 1; a <= nb; ++a) {
                const QString& v = feuille.cellule(lignes.at(a - 1), p.colonne);
                g.fixe_cellule(cible, a, o.ajout ? v : v.trimmed());
            }
            continue;
        }
        if (nom_col == QLatin1String("Groupe")) {
            if (p.ligne == 0) {
                const QString texte = o.ajout ? QString::number(o.groupe) : QStringLiteral("1");
                for (int a = 1; a <= nb; ++a)
                    g.fixe_cellule(cible, a, texte);
                continue;
            }
            for (int a = 1; a <= nb; ++a)
                g.fixe_cellule(cible, a, chiffres_seuls(feuille.cellule(lignes.at(a - 1), p.colonne)));
            if (!a_du)
                for (int l = lignes.last() + 1; l <= lignes.last() + 39 && r.legendes.size() < k_nb_groupes; ++l) {
                    const QString v = feuille.cellule(l, p.colonne).trimmed();
                    if (!v.isEmpty())
                        r.legendes.append(v);
                }
            continue;
        }
        if (p.ligne == 0)
            continue;
        if (p.colonne > o.n_col_lointaine && loin_nom.isEmpty()) {
            loin_nom = nom_col;
            loin_col = p.colonne;
        }
        const int places = nom_col == QLatin1String("TAC") ? 2 : 4;
        const bool majeur = k_ions_majeurs.contains(nom_col);
        for (int a = 1; a <= nb; ++a) {
            const QString& brut = feuille.cellule(lignes.at(a - 1), p.colonne);
            QString v;
            if (mesure_directe) {
                v = valeur_mesuree(brut, 4);
                if (en_ms && nom_col == QStringLiteral("c25°C") && !v.isEmpty() && est_nombre(v.trimmed()))
                    v = nombre_en_texte_local(valeur_nombre(v) * 1000);
            } else {
                v = valeur_mesuree(brut, places);
                if (!v.isEmpty())
                    v = convertit_unite(v, nom_col, o.unite, g);
            }
            if (majeur && v.trimmed().isEmpty() && vider) {
                g.fixe_cellule(col_groupe, a, QString());
                r.journal.append(texte_message(841) + QLatin1Char(' ') + QString::number(lignes.at(a - 1))
                                 + QStringLiteral(" : ") + nom_col + QStringLiteral(" = ") + texte_message(842));
            }
            g.fixe_cellule(cible, a, v);
        }
    }
    for (const QString& a : feuille.anomalies)
        r.journal.append(QStringLiteral("Cellule en erreur, laissée vide : ") + a);

    // The place, from the first four rows of the first five columns.
    const position_feuille lieu = cherche_nom(lit, largeur, QStringLiteral("LIEU"));
    if (lieu.ligne >= 1) {
        QString t = feuille.cellule(lieu.ligne, lieu.colonne).mid(6);
        while (!t.isEmpty() && t.front().isSpace())
            t.remove(0, 1);
        r.lieu = t;
    }

    // Into the table, in one go.
    table.debut_lot();
    if (o.ajout) {
        const int depart = table.nb_analyses;
        table.fixe_RowCount(depart + nb + 1);
        for (int a = 1; a <= nb; ++a)
            table.fixe_ligne(depart + a, g.ligne(a));
        table.nb_analyses = depart + nb;
    } else {
        table.vide();
        table.fixe_dimensions(g.ColCount(), nb + 1);
        for (int l = 0; l <= nb; ++l)
            table.fixe_ligne(l, g.ligne(l));
        table.nb_analyses = nb;
    }
    table.fin_lot();
    if (!o.ajout)
        complement_initialisation(table, lire_colonnes_supplementaires());

    r.issue = issue_classeur::reussi;
    r.nb_analyses = nb;
    if (!loin_nom.isEmpty())
        affiche_information(texte_message(891) + loin_nom + texte_message(892) + QLatin1Char(' ')
                            + QString::number(loin_col) + QLatin1Char(' ') + texte_message(893));
    if (o.calcul)
        o.calcul();
    return r;
}

void journal_import::commence()
{
    lignes.clear();
}

QString journal_import::chemin() const { return chemin_programme(QStringLiteral("erreur_log.txt")); }

bool journal_import::ecrit() const
{
    QStringList tout = {texte_message(840), QString()};
    tout += lignes;
    return enregistre_lignes_export(chemin(), tout).ok;
}

resultat_import_classeur importe_classeur(grille_texte& table, const QString& chemin_donne, int k, int n,
                                          const options_lot_classeurs& options, journal_import& journal, bool& arret)
{
    arret = false;
    QString chemin = chemin_donne;
    if (chemin.startsWith(QLatin1Char('"')))
        chemin.remove(0, 1);
    if (chemin.endsWith(QLatin1Char('"')))
        chemin.chop(1);
    if (k == 1)
        journal.commence();

    resultat_import_classeur r;
    feuille_classeur feuille;
    QString erreur;
    // Read afresh from the file every time: an edited workbook is seen as it now is.
    if (!lit_classeur(chemin, n > 1 ? 1 : options.feuille, feuille, erreur)) {
        r.issue = issue_classeur::illisible;
        r.detail = texte_message(1117) + QStringLiteral(" <") + chemin + QLatin1Char('>') + texte_message(1118)
                   + QString::number(n > 1 ? 1 : options.feuille) + QStringLiteral(" \n\n") + erreur
                   + QStringLiteral(" ...\n");
        affiche_information(r.detail);
        return r;
    }
    options_import_classeur o = options.import;
    o.nom_fichier = QFileInfo(chemin).fileName();
    o.feuille = n > 1 ? 1 : options.feuille;
    if (table.nb_analyses <= 0) {
        o.ajout = false;
    } else if (k == 1) {
        const QChar rep = dialogue_message(texte_message(103) + o.nom_fichier + QLatin1Char('>'), QStringLiteral("NOE"),
                                           texte_message(104) + QStringLiteral("\r\r\r") + texte_message(105)
                                               + QStringLiteral("\r\r\r"),
                                           texte_message(107), texte_message(106));
        if (rep == u'O') {
            o.ajout = false;
        } else if (rep == u'N') {
            o.ajout = true;
            o.groupe = groupe_apres(table);
        } else {
            arret = true;
            r.issue = issue_classeur::refuse;
            return r;
        }
    } else {
        o.ajout = true;
        o.groupe = groupe_du_fichier(k);
    }
    // Several files: each one's group is named after it, unless the user named it already.
    if (n > 1) {
        grille_texte& legendes = grille_legendes();
        const int g = groupe_du_fichier(k);
        if (legendes.cellule(1, g).trimmed().isEmpty())
            legendes.fixe_cellule(1, g, o.nom_fichier);
    }
    r = importe_feuille(table, feuille, o);
    journal.lignes += r.journal;
    if (r.issue == issue_classeur::arrete)
        arret = true;
    return r;
}
