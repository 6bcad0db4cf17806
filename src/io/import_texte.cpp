#include "io/import_texte.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "io/reconnaissance_colonnes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

namespace {

// Capacity of the analysis table.
constexpr int k_capacite_analyses = 10500;
// A quoted cell may hold line breaks; past this many lines the quote is taken as a stray one.
constexpr int k_max_lignes_cellule = 100;

const QStringList k_mots_cles = {QStringLiteral("NOM"), QStringLiteral("NAME"), QStringLiteral("SAMPLE"),
                                 QStringLiteral("CODE")};


QString convertit_valeur(const QString& texte, const QString& nom, unite_import unite)
{
    if (unite == unite_import::mg_l)
        return texte;
    long double x = valeur_nombre(texte);
    x = unite == unite_import::meq_l ? mg_depuis_meq(nom, x) : mg_depuis_mmol(nom, x);
    return x != 0 ? format_fixe(4, 3, x) : QString();
}

// Columns from "Ca" to "SiO2" are the ones whose values may come in meq/L or mmol/L.
bool colonne_convertible(const grille_texte& table, int col)
{
    const int debut = cherche_colonne(table, QStringLiteral("Ca"));
    const int fin = cherche_colonne(table, QStringLiteral("SiO2"));
    return debut >= 0 && fin >= 0 && col >= debut && col <= fin;
}

// ---- lines and records ----
bool ligne_vide(const QString& ligne)
{
    for (QChar c : ligne)
        if (c != QLatin1Char('#') && !c.isSpace())
            return false;
    return true;
}

bool est_ligne_unite(const QString& ligne)
{
    return QStringView(ligne).trimmed().startsWith(QLatin1String("#unit="), Qt::CaseInsensitive);
}

bool contient_mot_cle(const QString& majuscules)
{
    for (const QString& m : k_mots_cles)
        if (majuscules.contains(m))
            return true;
    return false;
}

QChar separateur_de(const QString& ligne)
{
    if (ligne.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    if (ligne.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

// Reads records that may run over several lines when a quoted cell holds a line break.
class lecteur_enregistrements {
public:
    lecteur_enregistrements(const QStringList& lignes, QChar separateur)
        : m_lignes(lignes), m_sep(separateur), m_guillemet_apres(lignes.size() + 1, false)
    {
        for (qsizetype i = lignes.size() - 1; i >= 0; --i)
            m_guillemet_apres[i] = m_guillemet_apres[i + 1] || lignes.at(i).contains(QLatin1Char('"'));
    }

    // Fields of the record starting at line `debut`; `suivante` receives the next line index.
    QStringList lit(qsizetype debut, qsizetype& suivante) const
    {
        // Most lines hold no quote at all: a plain split.
        const QString& ligne = m_lignes.at(debut);
        if (!ligne.contains(QLatin1Char('"'))) {
            suivante = debut + 1;
            QStringList champs = ligne.split(m_sep);
            if (m_sep != QLatin1Char('\t') && ligne.contains(QLatin1Char('\t')))
                for (QString& c : champs)
                    c.replace(QLatin1Char('\t'), QLatin1Char(' '));
            return champs;
        }
        std::vector<qsizetype> litteraux;  // positions of stray quotes on the first line
        for (;;) {
            QStringList champs;
            qsizetype ouverture = -1;
            if (essaie(debut, litteraux, champs, suivante, ouverture))
                return champs;
            litteraux.push_back(ouverture);
        }
    }

private:
    bool essaie(qsizetype debut, const std::vector<qsizetype>& litteraux, QStringList& champs, qsizetype& suivante,
                qsizetype& ouverture) const
    {
        QString champ;
        bool guillemets = false;
        qsizetype l = debut;
        const QString* s = &m_lignes.at(l);
        qsizetype p = 0;
        for (;;) {
            if (p >= s->size()) {
                if (guillemets) {
                    const bool peut_continuer = l + 1 < m_lignes.size() && m_guillemet_apres[l + 1]
                                                && l + 1 - debut < k_max_lignes_cellule;
                    if (!peut_continuer)
                        return false;
                    champ += QLatin1Char(' ');
                    s = &m_lignes.at(++l);
                    p = 0;
                    continue;
                }
                champs.append(champ);
                suivante = l + 1;
                return true;
            }
            const QChar c = s->at(p);
            if (guillemets) {
                if (c == QLatin1Char('"')) {
                    if (p + 1 < s->size() && s->at(p + 1) == QLatin1Char('"')) {
                        champ += c;
                        p += 2;
                        continue;
                    }
                    guillemets = false;
                } else {
                    champ += c == QLatin1Char('\t') ? QChar(QLatin1Char(' ')) : c;
                }
                ++p;
                continue;
            }
            if (c == m_sep) {
                champs.append(champ);
                champ.clear();
            } else if (c == QLatin1Char('"') && champ.trimmed().isEmpty() && l == debut
                       && std::find(litteraux.begin(), litteraux.end(), p) == litteraux.end()) {
                champ.clear();
                guillemets = true;
                ouverture = p;
            } else if (c == QLatin1Char('"') && champ.trimmed().isEmpty() && l != debut) {
                champ.clear();
                guillemets = true;
            } else {
                champ += c == QLatin1Char('\t') ? QChar(QLatin1Char(' ')) : c;
            }
            ++p;
        }
    }

    const QStringList& m_lignes;
    QChar m_sep;
    std::vector<bool> m_guillemet_apres;
};

// ---- header fields ----
QString sans_signes(QString t)
{
    t.remove(QLatin1Char('"')).remove(QLatin1Char('+')).remove(QLatin1Char('-'));
    return t;
}

// A field ends with the name as a word of its own ("TOTAL CA", not "SILICA" nor "MN").
bool finit_par_mot(const QString& champ, const QString& nom)
{
    if (champ.size() <= nom.size() || !champ.endsWith(nom))
        return false;
    const QChar avant = champ.at(champ.size() - nom.size() - 1);
    return !avant.isLetterOrNumber();
}

QString message_unite(const QString& nom_fichier, const QString& unite)
{
    return QStringLiteral("\n l'unité indiquée dans le fichier <") + nom_fichier + QStringLiteral(">   \n\n")
           + QStringLiteral("      est [") + unite + QStringLiteral("]   \n");
}

// Copies the source into the working file, removing an older copy first; false on failure.
bool copie_de_travail(const QString& source, const QString& cible)
{
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(cible).canonicalFilePath())
        return true;
    QFile::remove(cible);
    return QFile::copy(source, cible);
}

// Index of the column in the grid, created as a data-file read would create it.
int colonne_import(grille_texte& g, const QString& nom)
{
    const bool ancien = etat().lecture_dia;
    etat().lecture_dia = true;
    const int c = indice_colonne(g, nom);
    etat().lecture_dia = ancien;
    return c;
}

} // namespace

const QStringList& liste_import_texte_base()
{
    static const QStringList liste = {
        QStringLiteral("n"),      QStringLiteral("Cations"), QStringLiteral("Anions"),  QStringLiteral("Libellé"),
        QStringLiteral("TDS"),    QStringLiteral("Date"),    QStringLiteral("Groupe"),  QStringLiteral("T°C"),
        QStringLiteral("pH"),     QStringLiteral("c25°C"),   QStringLiteral("c25Lab"),  QStringLiteral("Ca"),
        QStringLiteral("Mg"),     QStringLiteral("Na"),      QStringLiteral("K"),       QStringLiteral("Fer"),
        QStringLiteral("Fe(II)"), QStringLiteral("Fe(III)"), QStringLiteral("Mn"),      QStringLiteral("Sr"),
        QStringLiteral("Li+"),    QStringLiteral("Al"),      QStringLiteral("NH4"),     QStringLiteral("HCO3"),
        QStringLiteral("CO3"),    QStringLiteral("Cl"),      QStringLiteral("SO4"),     QStringLiteral("PO4"),
        QStringLiteral("NO3"),    QStringLiteral("NO2"),     QStringLiteral("HS-"),     QStringLiteral("S2-"),
        QStringLiteral("F"),      QStringLiteral("Br"),      QStringLiteral("CO2"),     QStringLiteral("SiO2"),
        QStringLiteral("H4SiO4"), QStringLiteral("TOC"),     QStringLiteral("18O"),     QStringLiteral("13C"),
        QStringLiteral("a_C14"),  QStringLiteral("2H"),      QStringLiteral("3H"),      QStringLiteral("eH"),
        QStringLiteral("densité"), QStringLiteral("O2"),     QStringLiteral("Débit"),   QStringLiteral("TAC")};
    return liste;
}

QStringList liste_import_texte() { return liste_import_texte_base() + lire_colonnes_supplementaires(); }

QStringList decoupe_champs(const QString& ligne, QChar separateur)
{
    const QStringList une = {ligne};
    qsizetype suivante = 0;
    return lecteur_enregistrements(une, separateur).lit(0, suivante);
}

namespace {
// First pass of nombre_source: is the field one number, and does its text need any change?
bool lit_nombre_source(QStringView t, bool& a_changer)
{
    const qsizetype n = t.size();
    const QChar sep = separateur_decimal();
    qsizetype i = 0;
    if (i < n && t[i] == QLatin1Char('<')) {
        ++i;
        while (i < n && t[i].isSpace()) {
            ++i;
            a_changer = true;
        }
    }
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int chiffres = 0;
    bool separateur = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++chiffres;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separateur) {
            separateur = true;
            a_changer = a_changer || c != sep;
        } else {
            break;
        }
    }
    if (chiffres == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        a_changer = a_changer || t[i] == QLatin1Char('e');
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        const qsizetype avant = j;
        while (j < n && t[j] >= QLatin1Char('0') && t[j] <= QLatin1Char('9'))
            ++j;
        if (j == avant)
            return false;
        i = j;
    }
    return i == n;
}

// A field already cleaned by nombre_source is a number written as a cell holds it.
bool est_nombre_source(const QString& champ)
{
    bool a_changer = false;
    return lit_nombre_source(QStringView(champ), a_changer);
}
} // namespace

std::optional<QString> nombre_source(const QString& champ)
{
    const QStringView t = QStringView(champ).trimmed();
    const qsizetype n = t.size();
    const QChar sep = separateur_decimal();
    bool a_changer = t.size() != champ.size();
    if (!lit_nombre_source(t, a_changer))
        return std::nullopt;
    if (!a_changer)
        return champ;
    // Second pass, only for the fields that change: separator, exponent, "< x".
    QString r;
    r.reserve(n);
    bool apres_inferieur = false;
    for (qsizetype j = 0; j < n; ++j) {
        const QChar c = t[j];
        if (c == QLatin1Char('<')) {
            apres_inferieur = true;
            r += c;
            continue;
        }
        if (apres_inferieur && c.isSpace())
            continue;
        apres_inferieur = false;
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            r += sep;
        else if (c == QLatin1Char('e'))
            r += QLatin1Char('E');
        else
            r += c;
    }
    return r;
}

QString convertit_unite(const QString& texte, const QString& nom, unite_import unite, const grille_texte& table)
{
    if (unite == unite_import::mg_l || !colonne_convertible(table, cherche_colonne(table, nom)))
        return texte;
    return convertit_valeur(texte, nom, unite);
}

resultat_import_texte importe_texte(const QString& chemin, const options_import_texte& options)
{
    return importe_texte(tableau_principal(), chemin, options);
}

resultat_import_texte importe_texte(grille_texte& table, const QString& chemin, const options_import_texte& options)
{
    resultat_import_texte r;
    const auto signale = [&](const QString& texte) {
        if (options.avis_echec)
            affiche_information(texte);
    };
    const QFileInfo info(chemin);
    bool lu = false;
    const QStringList lignes = info.isFile() ? lire_lignes(chemin, &lu) : QStringList();
    if (!lu) {
        r.issue = issue_import::fichier_illisible;
        r.detail = texte_message(984) + QStringLiteral(" <") + chemin + QLatin1Char('>');
        signale(r.detail);
        return r;
    }
    recharge_correspondance();

    // The unit: a "#unit=" line of the file, else the panel's choice.
    bool unite_trouvee = false;
    for (const QString& ligne : lignes) {
        if (!est_ligne_unite(ligne))
            continue;
        QString u = ligne.trimmed();
        u = u.mid(u.indexOf(QLatin1Char('=')) + 1);
        u.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
        u.replace(QLatin1Char(','), QLatin1Char(' '));
        u = u.trimmed();
        if (u.compare(QLatin1String("mg/L"), Qt::CaseInsensitive) == 0)
            r.unite = unite_import::mg_l;
        else if (u.compare(QLatin1String("meq/L"), Qt::CaseInsensitive) == 0)
            r.unite = unite_import::meq_l;
        else if (u.compare(QLatin1String("mmol/L"), Qt::CaseInsensitive) == 0)
            r.unite = unite_import::mmol_l;
        else
            break;
        unite_trouvee = true;
        r.unite_du_fichier = true;
        if (options.avis_unite)
            affiche_information(message_unite(info.fileName(), u));
        break;
    }

    // The header: the first line holding a key word and a separator. Lines after it are
    // data whatever they contain, so a sample called "CODE-1" keeps its minus signs.
    qsizetype h = -1, premier_candidat = -1;
    qsizetype rang = 0, rang_candidat = 0;  // index in the normalised copy
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (ligne_vide(lignes.at(i)))
            continue;
        const QString u = lignes.at(i).toUpper();
        if (contient_mot_cle(u)) {
            if (premier_candidat < 0) {
                premier_candidat = i;
                rang_candidat = rang;
            }
            if (u.contains(QLatin1Char('\t')) || u.contains(QLatin1Char(';')) || u.contains(QLatin1Char(','))) {
                h = i;
                break;
            }
        }
        ++rang;
    }
    // Without a unit in the file the panel asks for one, unless the file cannot be read anyway.
    if (!unite_trouvee && h >= 0) {
        if (!options.unite) {
            r.issue = issue_import::unite_a_choisir;
            return r;
        }
        r.unite = *options.unite;
    }

    // Working copy of the source, in the program folder or else on the desktop.
    r.copie_source = chemin_programme(QStringLiteral("~tmp_tab0.txt"));
    if (!copie_de_travail(chemin, r.copie_source)) {
        const QString bureau = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        r.copie_source = bureau.isEmpty() ? QString() : QDir(bureau).filePath(QStringLiteral("~tmp_tab0.txt"));
        if (r.copie_source.isEmpty() || !copie_de_travail(chemin, r.copie_source)) {
            r.issue = issue_import::copie_impossible;
            r.copie_source.clear();
            r.detail = texte_message(978) + QLatin1Char(' ') + chemin + QLatin1Char('\n') + texte_message(979)
                       + QStringLiteral(" \n") + texte_message(980);
            signale(r.detail);
            return r;
        }
    }
    r.copie_normalisee = chemin_programme(QStringLiteral("~tmp_tab.txt"));

    if (h < 0) {
        QStringList copie;
        for (const QString& l : lignes)
            if (!ligne_vide(l))
                copie.append(l);
        ecrire_lignes(r.copie_normalisee, copie);
        if (premier_candidat < 0) {
            r.issue = issue_import::sans_entete;
            r.detail = texte_message(895) + QLatin1Char('\r') + chemin;
        } else {
            r.issue = issue_import::entete_sans_separateur;
            r.detail = texte_message(982) + QLatin1Char(' ') + chemin + QLatin1Char('\r') + texte_message(983)
                       + QLatin1Char('\n') + QLatin1Char('<') + lignes.at(premier_candidat) + QStringLiteral(">  sur ")
                       + QString::number(rang_candidat) + QStringLiteral("  ") + texte_message(392) + texte_message(983);
        }
        signale(r.detail);
        return r;
    }

    // Header fields: a field written exactly as a standard name stays so ("Li+", "Fe(II)",
    // "HS-"); any other loses quotes and signs and goes through the header rules.
    const QChar sep = separateur_de(lignes.at(h));
    const lecteur_enregistrements lecteur(lignes, sep);
    qsizetype apres_entete = h + 1;
    QStringList entete = lecteur.lit(h, apres_entete);
    const QStringList liste = liste_import_texte();
    QStringList liste_pliee;
    for (const QString& nom : liste)
        liste_pliee.append(majuscules_sans_accents(nom));
    for (qsizetype j = 0; j < entete.size(); ++j) {
        const QString brut = repare_utf8(entete.at(j)).trimmed();
        if (j == 0) {
            entete[j] = sans_signes(brut).trimmed();
            if (entete[j].isEmpty())
                entete[j] = QStringLiteral("n");
            continue;
        }
        const qsizetype exact = liste_pliee.indexOf(majuscules_sans_accents(brut));
        entete[j] = exact >= 0 ? liste.at(exact) : traduit_entete(sans_signes(brut).trimmed().toUpper());
    }
    QStringList travail;  // upper case without accents; a used field is emptied
    for (const QString& e : entete)
        travail.append(majuscules_sans_accents(e));

    // The name column: the last key word the header holds, at its first occurrence.
    const QString entete_maj = entete.join(QLatin1Char('\t')).toUpper();
    QString mot;
    for (const QString& m : k_mots_cles)
        if (entete_maj.contains(m))
            mot = m;
    qsizetype k = 0;
    for (qsizetype j = 0; j < entete.size(); ++j)
        if (entete.at(j).toUpper().contains(mot)) {
            k = j;
            break;
        }
    travail[k].clear();

    // Place text: the field after "LIEU" on a line above the header.
    for (qsizetype i = 0; i < h; ++i) {
        if (!lignes.at(i).toUpper().contains(QLatin1String("LIEU")))
            continue;
        const QStringList champs = decoupe_champs(lignes.at(i), separateur_de(lignes.at(i)));
        for (qsizetype j = 0; j + 1 < champs.size(); ++j)
            if (champs.at(j).toUpper().contains(QLatin1String("LIEU"))) {
                r.lieu = champs.at(j + 1).trimmed();
                break;
            }
        break;
    }

    // Data records, normalised: numbers take the system separator, text stays as written.
    QStringList copie;
    for (qsizetype i = 0; i < h; ++i)
        if (!ligne_vide(lignes.at(i)))
            copie.append(lignes.at(i));
    copie.append(entete.join(QLatin1Char('\t')));
    QList<QStringList> analyses;
    for (qsizetype i = apres_entete; i < lignes.size();) {
        if (ligne_vide(lignes.at(i)) || est_ligne_unite(lignes.at(i))) {
            ++i;
            continue;
        }
        QStringList champs = lecteur.lit(i, i);
        for (qsizetype j = 0; j < champs.size(); ++j) {
            QString& c = champs[j];
            if (!c.isEmpty() && (c.front().isSpace() || c.back().isSpace()))
                c = c.trimmed();
            // The name is a name even when it looks like a number ("12.03").
            if (j == k)
                continue;
            if (const auto nombre = nombre_source(c))
                c = *nombre;
        }
        copie.append(champs.join(QLatin1Char('\t')));
        if (k < champs.size() && !champs.at(k).isEmpty())
            analyses.append(std::move(champs));
    }
    ecrire_lignes(r.copie_normalisee, copie);

    const int nb = static_cast<int>(analyses.size());
    if (nb == 0) {
        r.issue = issue_import::aucune_analyse;
        r.detail = texte_message(986) + QStringLiteral(" <") + chemin + QLatin1Char('>');
        signale(r.detail);
        return r;
    }
    if (nb > k_capacite_analyses) {
        r.issue = issue_import::trop_d_analyses;
        r.detail = texte_message(985) + QStringLiteral(" <") + chemin + QStringLiteral(">  (") + QString::number(nb)
                   + QLatin1Char(')');
        signale(r.detail);
        return r;
    }

    // First the columns, one list name after the other (this is where Esc can stop the
    // import); the header grid gains the columns the table lacks.
    grille_texte g;
    init_tableau_standard(g, lire_colonnes_supplementaires());
    struct colonne_lue {
        int col;           // column of the table
        qsizetype champ;   // field of the file, -1 when the file lacks it
        QString nom;
    };
    QList<colonne_lue> colonnes;
    const int total = static_cast<int>(liste.size());
    for (int i = 0; i < total; ++i) {
        if (options.progression && !options.progression(i + 1, total)) {
            r.issue = issue_import::arrete;
            r.detail = texte_message(987);
            return r;
        }
        const QString& nom = liste.at(i);
        const QString& cle = liste_pliee.at(i);
        qsizetype j = travail.indexOf(cle);
        if (j < 0)
            for (j = 0; j < travail.size() && !finit_par_mot(travail.at(j), cle); ++j) {
            }
        if (j < travail.size())
            travail[j].clear();
        else
            j = -1;
        if (j >= 0 || nom == QLatin1String("n") || nom == QLatin1String("Groupe"))
            colonnes.append({colonne_import(g, nom), j, nom});
    }
    const int col_nom = colonne_import(g, QStringLiteral("Nom"));
    const int col_stat = colonne_import(g, QStringLiteral("Stat"));
    bool une_colonne_lue = false;
    for (const colonne_lue& c : colonnes)
        une_colonne_lue = une_colonne_lue || c.champ >= 0;

    // Then the rows, straight into the table: nothing can fail any more.
    struct regle_colonne {
        int col;
        qsizetype champ;
        QString nom;
        bool est_n, est_groupe, convertible;
        int places;
    };
    QList<regle_colonne> regles;
    for (const colonne_lue& c : colonnes)
        regles.append({c.col, c.champ, c.nom, c.nom == QLatin1String("n"), c.nom == QLatin1String("Groupe"),
                       r.unite != unite_import::mg_l && colonne_convertible(g, c.col),
                       c.nom == QLatin1String("TAC") ? 2 : 4});
    const int nb_colonnes = g.ColCount();
    table.debut_lot();
    table.vide();
    table.fixe_dimensions(nb_colonnes, nb + 1);
    for (int c = 0; c < nb_colonnes; ++c)
        table.fixe_cellule(c, 0, g.cellule(c, 0));
    const QString oui = QStringLiteral("oui");
    const QString un = QStringLiteral("1");
    const QString vide;
    for (int a = 1; a <= nb; ++a) {
        const QStringList& champs = analyses.at(a - 1);
        table.fixe_cellule(col_nom, a, champs.at(k));
        if (une_colonne_lue)
            table.fixe_cellule(col_stat, a, oui);
        for (const regle_colonne& rc : regles) {
            const QString& champ = rc.champ >= 0 && rc.champ < champs.size() ? champs.at(rc.champ) : vide;
            QString cellule;
            if (rc.champ < 0) {
                cellule = rc.est_n ? format_fixe(4, 0, a) : un;
            } else if (champ.isEmpty()) {
                if (rc.est_n)
                    cellule = format_fixe(4, 0, a);
            } else if (rc.est_groupe) {
                cellule = champ;
            } else {
                cellule = est_nombre_source(champ) ? aligne_decimale(champ, rc.places) : champ;
                if (rc.convertible)
                    cellule = convertit_valeur(cellule, rc.nom, r.unite);
            }
            table.fixe_cellule(rc.col, a, cellule);
        }
    }
    table.nb_analyses = nb;
    table.fin_lot();

    r.issue = issue_import::reussi;
    r.nb_analyses = nb;
    if (options.calcul)
        options.calcul();
    return r;
}
