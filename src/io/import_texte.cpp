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
#include "io/fichier_dia.h"
#include "io/reconnaissance_colonnes.h"

#include <QFileInfo>

#include <optional>

#include <vector>

namespace {

// Capacity of the analysis table.
constexpr int k_capacite_analyses = 10500;
// A quoted cell may hold line breaks; past this many lines the quote is taken as a stray one.
constexpr int k_max_lignes_cellule = 100;

// Where a measured TDS goes; "TDS" holds the one the calculation pass finds.
const QString k_tds_mesure = QStringLiteral("TDS mesuré");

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

// The line holds NOM, NAME, SAMPLE or CODE in any case. Every line of a file without a header
// key word is looked at, so this is a plain scan rather than four case-blind searches.
bool contient_mot_cle(const QString& ligne)
{
    const auto minuscule = [](QChar c) { return c.unicode() < 128 ? char16_t(c.unicode() | 0x20) : char16_t(0); };
    const qsizetype n = ligne.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = minuscule(ligne[i]);
        if (c != u'n' && c != u's' && c != u'c')
            continue;
        for (const QString& m : k_mots_cles) {
            if (minuscule(m.front()) != c || i + m.size() > n)
                continue;
            qsizetype j = 1;
            while (j < m.size() && minuscule(ligne[i + j]) == minuscule(m[j]))
                ++j;
            if (j == m.size())
                return true;
        }
    }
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

// Index of the column in the grid, created as a data-file read would create it.
int colonne_import(grille_texte& g, const QString& nom) { return colonne_ou_cree(g, nom); }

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

QString convertit_unite(const QString& texte, const QString& nom, unite_import unite, const grille_texte& table)
{
    if (unite == unite_import::mg_l || !colonne_convertible(table, cherche_colonne(table, nom)))
        return texte;
    return convertit_valeur(texte, nom, unite);
}

namespace {

// A line of a source file written with another separator than its header's: a comma table
// line holding semicolons or tabs, or a tab or semicolon table line holding none of its own
// separator but another one. Quoted text does not count.
bool autre_separateur(const QString& ligne, QChar sep)
{
    bool guillemets = false, propre = false, tab = false, point_virgule = false;
    int virgules = 0;
    for (QChar c : ligne) {
        if (c == QLatin1Char('"')) {
            guillemets = !guillemets;
            continue;
        }
        if (guillemets)
            continue;
        propre = propre || c == sep;
        tab = tab || c == QLatin1Char('\t');
        point_virgule = point_virgule || c == QLatin1Char(';');
        virgules += c == QLatin1Char(',');
    }
    if (sep == QLatin1Char(','))
        return tab || point_virgule;
    return !propre && (tab || point_virgule || virgules > 4);
}

// A header split by tabs that also holds semicolons (or the reverse) outside quotes: which
// fields are meant cannot be told.
bool entete_melangee(const QString& ligne)
{
    bool guillemets = false, tab = false, point_virgule = false;
    for (QChar c : ligne) {
        if (c == QLatin1Char('"'))
            guillemets = !guillemets;
        else if (c == QLatin1Char('\t') && !guillemets)
            tab = true;
        else if (c == QLatin1Char(';') && !guillemets)
            point_virgule = true;
    }
    return tab && point_virgule;
}

// A record that restates the header: its name field, or one of its measured fields, holds
// the header's own text for that field.
bool repete_entete(const QList<QStringView>& champs, const QStringList& entete, qsizetype k, const QList<bool>& mesure)
{
    for (qsizetype j = 0; j < champs.size() && j < entete.size(); ++j) {
        if (j != k && (j >= mesure.size() || !mesure.at(j)))
            continue;
        const QString titre = entete.at(j).trimmed();
        if (!titre.isEmpty() && champs.at(j).trimmed().compare(titre, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The data of a cell: a decorated ion cell of a table this program wrote ("12 | 0,6 | ...")
// holds its value in its first field.
QStringView valeur_de_cellule(QStringView champ)
{
    const qsizetype barre = champ.indexOf(QLatin1Char('|'));
    return barre < 0 ? champ : champ.left(barre).trimmed();
}

// One analysis line: its fields as views into the file's lines, or into `propres` for the
// texts that had to be made (quoted records, numbers given the system separator). A view
// into a QString stays valid while that string lives unchanged, wherever the list moves it.
struct enregistrement {
    QList<QStringView> champs;
    QStringList propres;
};

// One header field: the standard name it stands for (or its cut text) and what its values need.
struct champ_entete {
    QString nom;
    bool en_ms = false;
    bool alcalinite = false;
    base_alcalinite base = base_alcalinite::non_dite;
    bool sodium_potassium = false;
};

champ_entete traduit_champ(const QString& brut, const QStringList& liste, const QStringList& liste_pliee)
{
    champ_entete c;
    // A field written exactly as a standard name stays so ("Li+", "Fe(II)", "HS-").
    const qsizetype exact = liste_pliee.indexOf(majuscules_sans_accents(brut));
    if (exact >= 0) {
        c.nom = liste.at(exact);
        return c;
    }
    const entete_source e = traduit_entete_source(brut);
    c.nom = e.nom;
    c.en_ms = e.en_ms;
    c.alcalinite = e.alcalinite;
    c.base = e.base;
    c.sodium_potassium = e.sodium_potassium;
    return c;
}

// The columns whose cells must hold numbers: every built-in one but the name-like ones.
bool colonne_mesuree(const QString& nom)
{
    return nom != QLatin1String("n") && nom != QStringLiteral("Libellé") && nom != QLatin1String("Date")
           && nom != QLatin1String("Groupe") && liste_import_texte_base().contains(nom);
}

// meq/L of alkalinity for one unit of the file's values.
long double facteur_alcalinite(unite_import unite, base_alcalinite base, QString& dite)
{
    // CaCO3 carries two equivalents per mole (100.087 g/mol); HCO3 one.
    constexpr long double k_caco3_mg_par_meq = 100.0869L / 2;
    switch (unite) {
    case unite_import::meq_l:
        dite = QStringLiteral("meq/L");
        return 1;
    case unite_import::mmol_l:
        dite = base == base_alcalinite::caco3 ? QStringLiteral("mmol/L CaCO3") : QStringLiteral("mmol/L HCO3");
        return base == base_alcalinite::caco3 ? 2 : 1;
    case unite_import::mg_l:
        break;
    }
    if (base == base_alcalinite::hco3) {
        dite = QStringLiteral("mg/L HCO3");
        // The ion table's molar mass, or the usual one before the table is filled.
        const long double mg_par_meq = mg_depuis_meq(QStringLiteral("HCO3"), 1);
        return 1 / (mg_par_meq > 0 ? mg_par_meq : 61.0171L);
    }
    dite = QStringLiteral("mg/L CaCO3");
    return 1 / k_caco3_mg_par_meq;
}

} // namespace

resultat_import_texte importe_texte(grille_texte& table, const QString& chemin, const options_import_texte& options)
{
    // A file that cannot be read as text: why, in the result and, when asked, in a message.
    const auto refus = [&](issue_import issue, int message) {
        resultat_import_texte r;
        r.issue = issue;
        r.detail = texte_message(message) + QStringLiteral(" <") + chemin + QLatin1Char('>');
        if (options.avis_echec)
            affiche_information(r.detail);
        return r;
    };
    lecture_source lecture = lecture_source::illisible;
    const QStringList lignes = QFileInfo(chemin).isFile() ? lire_lignes_source(chemin, &lecture) : QStringList();
    if (lecture == lecture_source::illisible)
        return refus(issue_import::fichier_illisible, 984);
    if (lecture == lecture_source::utf16_sans_bom)
        return refus(issue_import::utf16_sans_bom, 998);
    return importe_lignes(table, lignes, chemin, options);
}

resultat_import_texte importe_lignes(grille_texte& table, const QStringList& lignes, const QString& chemin,
                                     const options_import_texte& options)
{
    resultat_import_texte r;
    const auto signale = [&](const QString& texte) {
        if (options.avis_echec)
            affiche_information(texte);
    };
    const auto echec = [&](issue_import issue, const QString& detail) {
        r.issue = issue;
        r.detail = detail;
        signale(r.detail);
        return r;
    };
    const QFileInfo info(chemin);
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).size() >= k_max_ligne_import)
            return echec(issue_import::ligne_trop_longue, texte_message(999) + QLatin1Char(' ') + QString::number(i + 1)
                                                              + QStringLiteral(" <") + chemin + QLatin1Char('>'));
    recharge_correspondance();

    // The unit: a "#unit=" line of the file, else the panel's choice. The words after the
    // unit may say what alkalinity is expressed as ("#unit=mg/L, Alk as CaCO3").
    bool unite_trouvee = false;
    base_alcalinite base_fichier = base_alcalinite::non_dite;
    for (const QString& ligne : lignes) {
        if (!est_ligne_unite(ligne))
            continue;
        QString u = ligne.trimmed();
        u = u.mid(u.indexOf(QLatin1Char('=')) + 1);
        u.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
        u.replace(QLatin1Char(','), QLatin1Char(' '));
        u = u.simplified();
        base_fichier = base_alcalinite_de(u);
        u = u.section(QLatin1Char(' '), 0, 0);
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
        const QString& u = lignes.at(i);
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

    // Published tables often head their names "ID" or "Well" and hold no key word: then the
    // header is the first line naming at least three known columns, or a known name column
    // and one more, and the names are in that column (else in the first).
    const QStringList liste = liste_import_texte();
    QStringList liste_pliee;
    for (const QString& nom : liste)
        liste_pliee.append(majuscules_sans_accents(nom));
    // The same holds above a line whose key word is only a sample's name ("sample1").
    qsizetype k_sans_mot = -1;
    {
        constexpr int k_lignes_cherchees = 1000;
        int vues = 0;
        const qsizetype avant = h >= 0 ? h : lignes.size();
        for (qsizetype i = 0; i < avant && vues < k_lignes_cherchees; ++i) {
            const QString& ligne = lignes.at(i);
            if (ligne_vide(ligne) || est_ligne_unite(ligne))
                continue;
            ++vues;
            if (!ligne.contains(QLatin1Char('\t')) && !ligne.contains(QLatin1Char(';')) && !ligne.contains(QLatin1Char(',')))
                continue;
            const QStringList champs = decoupe_champs(ligne, separateur_de(ligne));
            int reconnus = 0;
            qsizetype colonne_noms = -1;
            for (qsizetype j = 0; j < champs.size(); ++j) {
                const QString brut = repare_utf8(champs.at(j)).trimmed();
                if (brut.isEmpty())
                    continue;
                if (colonne_noms < 0 && est_colonne_des_noms(brut)) {
                    colonne_noms = j;
                    continue;
                }
                const QString nom = traduit_champ(brut, liste, liste_pliee).nom;
                reconnus += nom != QLatin1String("n") && liste_pliee.contains(majuscules_sans_accents(nom));
            }
            if (reconnus >= 3 || (colonne_noms >= 0 && reconnus >= 1)) {
                h = i;
                k_sans_mot = std::max<qsizetype>(colonne_noms, 0);
                break;
            }
        }
    }

    // Without a unit in the file the panel asks for one, unless the file cannot be read anyway.
    if (!unite_trouvee && h >= 0) {
        if (!options.unite) {
            r.issue = issue_import::unite_a_choisir;
            return r;
        }
        r.unite = *options.unite;
    }

    // The file is read in memory, decoded as it came: nothing is written beside the program
    // for the read, so a full disk or a read-only program folder refuses no import.
    if (h < 0) {
        for (const QString& l : lignes)
            if (!ligne_vide(l))
                r.lignes_normalisees.append(l);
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
    if (entete_melangee(lignes.at(h)))
        return echec(issue_import::separateurs_melanges, texte_message(1001) + QStringLiteral(" <") + chemin + QLatin1Char('>'));

    // Header fields: every field but the name goes through the header rules (with the
    // key word, the first field never does).
    const QChar sep = separateur_de(lignes.at(h));
    const lecteur_enregistrements lecteur(lignes, sep);
    qsizetype apres_entete = h + 1;
    QStringList entete = lecteur.lit(h, apres_entete);
    // Fields past what the table can hold as columns are left out, on every line.
    const bool entete_coupee = entete.size() > k_max_colonnes;
    if (entete_coupee)
        entete.resize(k_max_colonnes);
    const QStringList entete_brute = entete;
    QList<champ_entete> champs_entete(entete.size());
    for (qsizetype j = 0; j < entete.size(); ++j) {
        const QString brut = repare_utf8(entete.at(j)).trimmed();
        if (j == (k_sans_mot >= 0 ? k_sans_mot : 0)) {
            entete[j] = sans_signes(brut).trimmed();
            if (entete[j].isEmpty())
                entete[j] = QStringLiteral("n");
            continue;
        }
        champs_entete[j] = traduit_champ(brut, liste, liste_pliee);
        entete[j] = champs_entete[j].nom;
    }
    // A table this program wrote holds its result columns ("Cations[meq]", "Balance", the
    // four scaling headers that share one column): they are calculated again, never read.
    grille_texte g;
    init_tableau_standard(g, lire_colonnes_supplementaires());
    QStringList vocabulaire;
    for (int c = 0; c < g.ColCount(); ++c)
    {
        for (const QString& partie : g.cellule(c, 0).split(QLatin1Char('\t')))
            if (!liste.contains(partie.trimmed()))
                vocabulaire.append(majuscules_sans_accents(partie.trimmed()));
        // A workbook holds such a header in one cell, its tabs read as blanks.
        if (g.cellule(c, 0).contains(QLatin1Char('\t')))
            vocabulaire.append(majuscules_sans_accents(QString(g.cellule(c, 0)).replace(QLatin1Char('\t'), QLatin1Char(' ')).simplified()));
    }
    // Its tables may also give an ion in one column per quantity ("Ca", "Ca meq/L", "Ca gamma",
    // "Ca activité"): beside the ion's own column these are results too, never a second Ca.
    QStringList entete_pliee;
    for (const QString& champ : entete_brute)
        entete_pliee.append(majuscules_sans_accents(repare_utf8(champ).trimmed()));
    const auto derivee = [&](const QString& pliee) {
        static const QStringList suffixes = {QStringLiteral(" MEQ/L"), QStringLiteral(" GAMMA"),
                                             QStringLiteral(" ACTIVITE")};
        for (const QString& suffixe : suffixes)
            if (pliee.endsWith(suffixe)) {
                const QString ion = pliee.chopped(suffixe.size()).trimmed();
                return !ion.isEmpty() && liste_pliee.contains(ion) && entete_pliee.contains(ion);
            }
        return false;
    };
    QStringList travail;  // upper case without accents; a used field is emptied
    QList<bool> resultat(entete.size(), false);
    bool table_calculee = false;
    for (qsizetype j = 0; j < entete.size(); ++j) {
        resultat[j] = vocabulaire.contains(entete_pliee.at(j)) || derivee(entete_pliee.at(j));
        table_calculee = table_calculee || entete_pliee.at(j) == QLatin1String("BALANCE");
    }
    // "Na+K" is also a ratio column of this program: a result only in a table it calculated
    // (one with its "Balance"); in a published table it is measured.
    qsizetype champ_nak = -1;
    for (qsizetype j = 0; j < entete.size(); ++j) {
        if (champs_entete.at(j).sodium_potassium && !table_calculee) {
            resultat[j] = false;
            if (champ_nak < 0)
                champ_nak = j;
        }
        // Kept out of the list search, where "NA+K" would pass for a K column.
        travail.append(resultat.at(j) || champs_entete.at(j).sodium_potassium ? QString()
                                                                              : majuscules_sans_accents(entete.at(j)));
    }

    // The name column: the last key word the header holds, at its first occurrence; without
    // a key word, the name column found above.
    qsizetype k = 0;
    if (k_sans_mot >= 0) {
        k = k_sans_mot;
        r.journal.append(texte_message(956) + QLatin1Char(' ') + QString::number(h + 1) + QStringLiteral(" ; ")
                         + texte_message(959) + QStringLiteral(" <") + entete.at(k) + QLatin1Char('>'));
    } else {
        const QString entete_maj = entete.join(QLatin1Char('\t')).toUpper();
        QString mot;
        for (const QString& m : k_mots_cles)
            if (entete_maj.contains(m))
                mot = m;
        for (qsizetype j = 0; j < entete.size(); ++j)
            if (entete.at(j).toUpper().contains(mot)) {
                k = j;
                break;
            }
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

    // The columns, one list name after the other (this is where Esc can stop the import);
    // the header grid gains the columns the table lacks.
    struct colonne_lue {
        int col;           // column of the table
        qsizetype champ;   // field of the file, -1 when the file lacks it
        QString nom;
    };
    QList<colonne_lue> colonnes;
    QStringList premiere;  // the fields of the first line below the header
    for (qsizetype i = apres_entete; i < lignes.size(); ++i)
        if (!ligne_vide(lignes.at(i)) && !est_ligne_unite(lignes.at(i))) {
            qsizetype suivante = i;
            premiere = lecteur.lit(i, suivante);
            break;
        }
    const int total = static_cast<int>(liste.size());
    for (int i = 0; i < total; ++i) {
        if (options.progression && !options.progression(i + 1, total)) {
            r.issue = issue_import::arrete;
            r.detail = texte_message(987);
            r.journal.clear();
            return r;
        }
        const QString& nom = liste.at(i);
        const QString& cle = liste_pliee.at(i);
        if (nom == QLatin1String("TDS")) {
            // A measured TDS keeps a column of its own: the pass writes the calculated one in
            // "TDS". A table this program wrote holds both, and its "TDS" is left out.
            const qsizetype mesure = travail.indexOf(majuscules_sans_accents(k_tds_mesure));
            qsizetype calcule = travail.indexOf(cle);
            if (calcule < 0 && mesure < 0)
                for (calcule = 0; calcule < travail.size() && !finit_par_mot(travail.at(calcule), cle); ++calcule) {
                }
            if (calcule >= 0 && calcule < travail.size())
                travail[calcule].clear();
            else
                calcule = -1;
            if (mesure >= 0)
                travail[mesure].clear();
            // In a table this program calculated (it has "Balance"), "TDS" is never a measure.
            if (mesure >= 0 || (calcule >= 0 && !table_calculee))
                colonnes.append({colonne_import(g, k_tds_mesure), mesure >= 0 ? mesure : calcule, nom});
            continue;
        }
        qsizetype j = travail.indexOf(cle);
        if (j < 0)
            for (j = 0; j < travail.size() && !finit_par_mot(travail.at(j), cle); ++j) {
            }
        // Two columns of pH or of conductivity: the first with a value below the header wins.
        if (j < travail.size() && (nom == QLatin1String("pH") || nom == QStringLiteral("c25°C"))
            && premiere.value(j).trimmed().isEmpty()) {
            qsizetype j2 = j + 1;
            while (j2 < travail.size() && travail.at(j2) != cle)
                ++j2;
            if (j2 < travail.size())
                j = j2;
        }
        if (j < travail.size())
            travail[j].clear();
        else
            j = -1;
        if (j >= 0 || nom == QLatin1String("n") || nom == QLatin1String("Groupe"))
            colonnes.append({colonne_import(g, nom), j, nom});
    }
    // Sodium and potassium together fill "Na" where it is not measured apart.
    qsizetype champ_k = -1;
    if (champ_nak >= 0) {
        bool na = false;
        for (const colonne_lue& c : colonnes) {
            na = na || c.nom == QLatin1String("Na");
            if (c.nom == QLatin1String("K"))
                champ_k = c.champ;
        }
        if (!na)
            colonnes.append({colonne_import(g, QStringLiteral("Na")), -1, QStringLiteral("Na")});
    }
    const int col_nom = colonne_import(g, QStringLiteral("Nom"));
    const int col_stat = colonne_import(g, QStringLiteral("Stat"));
    bool une_colonne_lue = false;
    for (const colonne_lue& c : colonnes)
        une_colonne_lue = une_colonne_lue || c.champ >= 0;

    // Headers no rule took are left out, and named once.
    {
        QStringList ignores;
        for (qsizetype j = 0; j < travail.size(); ++j) {
            QString brut = repare_utf8(entete_brute.at(j)).trimmed();
            brut.remove(QLatin1Char('"'));
            if (!travail.at(j).isEmpty() && !brut.isEmpty())
                ignores.append(brut);
        }
        if (!ignores.isEmpty())
            r.journal.append(texte_message(952) + QLatin1Char(' ') + ignores.join(QStringLiteral(", ")));
    }

    // Fields whose values must be numbers: a row with none of them is no analysis.
    QList<bool> mesure(entete.size(), false);
    for (const colonne_lue& c : colonnes)
        if (c.champ >= 0 && colonne_mesuree(c.nom))
            mesure[c.champ] = true;
    if (champ_nak >= 0)
        mesure[champ_nak] = true;

    // Data records, normalised: numbers take the system separator, text stays as written.
    QStringList copie;
    for (qsizetype i = 0; i < h; ++i)
        if (!ligne_vide(lignes.at(i)))
            copie.append(lignes.at(i));
    copie.append(entete.join(QLatin1Char('\t')));
    QList<enregistrement> analyses;
    qsizetype au_dela = 0;
    bool champs_coupes = false;
    int autres_separateurs = 0, sans_nombre = 0;
    for (qsizetype i = apres_entete; i < lignes.size();) {
        const QString& ligne = lignes.at(i);
        if (ligne_vide(ligne) || est_ligne_unite(ligne)) {
            ++i;
            continue;
        }
        const qsizetype numero = i + 1;
        const bool autre = autre_separateur(ligne, sep);
        enregistrement e;
        // Most lines hold no quote: their fields are views, no copy.
        if (!ligne.contains(QLatin1Char('"')) && (sep == QLatin1Char('\t') || !ligne.contains(QLatin1Char('\t')))) {
            e.champs = QStringView(ligne).split(sep);
            ++i;
        } else {
            e.propres = lecteur.lit(i, i);
            if (e.propres.size() > k_max_colonnes)
                e.propres.resize(k_max_colonnes);
            e.champs.reserve(e.propres.size());
            for (const QString& c : std::as_const(e.propres))
                e.champs.append(c);
        }
        if (e.champs.size() > k_max_colonnes) {
            e.champs.resize(k_max_colonnes);
            champs_coupes = true;
        }
        bool un_nombre = false;
        QString normalisee;
        normalisee.reserve(ligne.size() + 8);
        for (qsizetype j = 0; j < e.champs.size(); ++j) {
            QStringView& c = e.champs[j];
            c = c.trimmed();
            // The name is a name even when it looks like a number ("12.03").
            bool a_nettoyer = false;
            if (j != k && est_nombre_source(c, &a_nettoyer) && a_nettoyer) {
                e.propres.append(*nombre_source(c.toString()));
                c = e.propres.constLast();
            }
            if (j != k && j < mesure.size() && mesure.at(j) && !un_nombre)
                un_nombre = commence_par_nombre(valeur_de_cellule(c));
            if (j > 0)
                normalisee += QLatin1Char('\t');
            normalisee += c;
        }
        copie.append(normalisee);
        if (k >= e.champs.size() || e.champs.at(k).isEmpty())
            continue;
        // A header repeated under the header (sheets often restate it above each block) is no
        // analysis; a name that merely begins like a key word ("sample1") is one.
        if (repete_entete(e.champs, entete_brute, k, mesure))
            continue;
        if (autre || !un_nombre) {
            // Named in the log rather than loaded as an empty analysis.
            r.journal.append(texte_message(autre ? 955 : 954) + QLatin1Char(' ') + QString::number(numero)
                             + QStringLiteral(" : ") + e.champs.at(k).left(60).toString());
            ++(autre ? autres_separateurs : sans_nombre);
            continue;
        }
        // Past what the table takes, the rows are only counted for the refusal below.
        if (analyses.size() <= k_capacite_analyses) {
            analyses.append(std::move(e));
            r.lignes_analyses.append(static_cast<int>(numero - 1));
        } else
            ++au_dela;
    }
    if (entete_coupee || champs_coupes)
        r.journal.append(QStringLiteral("Lignes de plus de %1 champs : les champs suivants sont ignorés").arg(k_max_colonnes));
    r.lignes_normalisees = std::move(copie);

    const qsizetype nb_lues = analyses.size() + au_dela;
    if (nb_lues == 0) {
        r.journal.clear();
        if (autres_separateurs > 0 && autres_separateurs >= sans_nombre)
            return echec(issue_import::separateurs_melanges, texte_message(1001) + QStringLiteral(" <") + chemin + QLatin1Char('>'));
        if (sans_nombre > 0)
            return echec(issue_import::sans_nombre, texte_message(1000) + QStringLiteral(" <") + chemin + QLatin1Char('>'));
        return echec(issue_import::aucune_analyse, texte_message(986) + QStringLiteral(" <") + chemin + QLatin1Char('>'));
    }
    if (nb_lues > k_capacite_analyses) {
        r.journal.clear();
        return echec(issue_import::trop_d_analyses, texte_message(985) + QStringLiteral(" <") + chemin + QStringLiteral(">  (")
                                                        + QString::number(nb_lues) + QLatin1Char(')'));
    }
    const int nb = static_cast<int>(nb_lues);

    // Then the rows, straight into the table: nothing can fail any more.
    struct regle_colonne {
        int col;
        qsizetype champ;
        QString nom;
        bool est_n, est_groupe, convertible, mesuree;
        int places;
        long double facteur;   // mS/cm to µS/cm, alkalinity to meq/L; 0: the value as written
        int videes = 0;        // cells that were not numbers
        // "Na": the field of sodium and potassium together, taken where Na is empty (less K
        // when K is measured), and how many analyses took it.
        qsizetype champ_nak = -1, champ_k = -1;
        int combinees = 0;
    };
    QList<regle_colonne> regles;
    for (const colonne_lue& c : colonnes) {
        regle_colonne rc{c.col, c.champ, c.nom, c.nom == QLatin1String("n"), c.nom == QLatin1String("Groupe"),
                         r.unite != unite_import::mg_l && colonne_convertible(g, c.col), colonne_mesuree(c.nom),
                         c.nom == QLatin1String("TAC") ? 2 : 4, 0};
        if (c.nom == QLatin1String("Na") && champ_nak >= 0) {
            rc.champ_nak = champ_nak;
            rc.champ_k = champ_k;
        }
        if (c.champ >= 0 && c.champ < champs_entete.size()) {
            const champ_entete& e = champs_entete.at(c.champ);
            const QString brut = repare_utf8(entete_brute.at(c.champ)).trimmed();
            if ((c.nom == QStringLiteral("c25°C") || c.nom == QLatin1String("c25Lab")) && e.en_ms) {
                rc.facteur = 1000;
                r.journal.append(texte_message(960) + QStringLiteral(" <") + brut + QLatin1Char('>'));
            } else if (c.nom == QLatin1String("TAC") && e.alcalinite) {
                const base_alcalinite base = e.base != base_alcalinite::non_dite ? e.base : base_fichier;
                QString dite;
                rc.facteur = facteur_alcalinite(r.unite, base, dite);
                r.journal.append(base == base_alcalinite::non_dite && r.unite == unite_import::mg_l
                                     ? texte_message(958) + QStringLiteral(" <") + brut + QLatin1Char('>')
                                     : texte_message(957) + QLatin1Char(' ') + dite + QStringLiteral(" : <") + brut
                                           + QLatin1Char('>'));
            }
        }
        regles.append(rc);
    }
    const int nb_colonnes = g.ColCount();
    table.debut_lot();
    table.vide();
    table.fixe_dimensions(nb_colonnes, nb + 1);
    for (int c = 0; c < nb_colonnes; ++c)
        table.fixe_cellule(c, 0, g.cellule(c, 0));
    const QString oui = QStringLiteral("oui");
    const QString un = QStringLiteral("1");
    for (int a = 1; a <= nb; ++a) {
        const enregistrement& e = analyses.at(a - 1);
        table.fixe_cellule(col_nom, a, e.champs.at(k).toString());
        if (une_colonne_lue)
            table.fixe_cellule(col_stat, a, oui);
        for (regle_colonne& rc : regles) {
            const auto champ_de = [&](qsizetype j) { return j >= 0 && j < e.champs.size() ? e.champs.at(j) : QStringView(); };
            QStringView champ = champ_de(rc.champ);
            // A decorated TDS is one this program calculated, never a measure.
            if (rc.nom == QLatin1String("TDS") && champ.contains(QLatin1Char('|')))
                champ = QStringView();
            QString combine;
            if (rc.champ_nak >= 0 && !commence_par_nombre(valeur_de_cellule(champ))) {
                const QStringView nak = champ_de(rc.champ_nak);
                const QStringView potassium = champ_de(rc.champ_k);
                if (!commence_par_nombre(valeur_de_cellule(nak))) {
                } else if (!commence_par_nombre(valeur_de_cellule(potassium))) {
                    champ = nak;
                    ++rc.combinees;
                } else if (const long double na = valeur_nombre(valeur_de_cellule(nak)) - valeur_nombre(valeur_de_cellule(potassium));
                           na > 0) {
                    combine = nombre_en_texte_local(na);
                    champ = combine;
                    ++rc.combinees;
                }
            }
            QString cellule;
            if (rc.champ < 0 && (rc.est_n || rc.est_groupe)) {
                cellule = rc.est_n ? format_entier(4, a) : un;
            } else if (champ.isEmpty()) {
                if (rc.est_n)
                    cellule = format_entier(4, a);
            } else if (rc.est_groupe) {
                cellule = champ.toString();
            } else if (!rc.mesuree) {
                cellule = est_nombre_source(champ) ? aligne_decimale(champ, rc.places) : champ.toString();
            } else {
                // "n.d.", "-", "—", "trace": no value, never a zero. Fields were cleaned
                // above; a decorated cell is cleaned here from its first field.
                QStringView v = champ;
                QString propre;
                bool nombre = false;
                if (!champ.contains(QLatin1Char('|'))) {
                    nombre = est_nombre_source(champ);
                } else if (const auto n = nombre_source(valeur_de_cellule(champ).toString())) {
                    propre = *n;
                    v = propre;
                    nombre = true;
                }
                if (!nombre && commence_par_nombre(valeur_de_cellule(champ))) {
                    // "7.2 terrain", "12 mg/L": kept as written, the calculation reads its number.
                    cellule = champ.toString();
                } else if (!nombre) {
                    // A decorated cell without a value is an empty one.
                    rc.videes += !valeur_de_cellule(champ).isEmpty();
                } else if (rc.facteur != 0) {
                    const bool limite = v.startsWith(QLatin1Char('<'));
                    // µS/cm as the workbook import writes them; meq/L with three decimals.
                    const long double y = valeur_nombre(v) * rc.facteur;
                    const QString x = rc.facteur == 1000 ? nombre_en_texte_local(y) : format_fixe(4, 3, y);
                    cellule = aligne_decimale(limite ? QLatin1Char('<') + x : x, rc.places);
                } else {
                    cellule = aligne_decimale(v, rc.places);
                    if (rc.convertible)
                        cellule = convertit_valeur(cellule, rc.nom, r.unite);
                }
            }
            table.fixe_cellule(rc.col, a, std::move(cellule));
        }
    }
    table.nb_analyses = nb;
    table.fin_lot();

    for (const regle_colonne& rc : regles)
        if (rc.videes > 0)
            r.journal.append(rc.nom + QStringLiteral(" : ") + QString::number(rc.videes) + QLatin1Char(' ')
                             + texte_message(953));
    if (champ_nak >= 0) {
        const QString brut = QStringLiteral(" <") + repare_utf8(entete_brute.at(champ_nak)).trimmed() + QLatin1Char('>');
        int combinees = 0;
        for (const regle_colonne& rc : regles)
            combinees += rc.combinees;
        r.journal.append(combinees > 0 ? texte_message(961) + brut + QStringLiteral(" : ") + QString::number(combinees)
                                       : texte_message(962) + brut);
    }
    r.ligne_entete = static_cast<int>(h);
    r.champ_noms = static_cast<int>(k);
    for (const colonne_lue& c : colonnes)
        if (c.champ >= 0)
            r.champs_lus.insert(c.nom, static_cast<int>(c.champ));
    if (!r.journal.isEmpty()) {
        r.journal.prepend(texte_message(951) + QStringLiteral(" <") + chemin + QLatin1Char('>'));
        if (options.ecrit_journal)
            r.journal_ecrit = enregistre_lignes_export(chemin_programme(QStringLiteral("erreur_log.txt")), r.journal).ok;
    }

    r.issue = issue_import::reussi;
    r.nb_analyses = nb;
    if (options.calcul)
        options.calcul();
    return r;
}
