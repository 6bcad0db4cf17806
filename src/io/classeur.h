#pragma once
// One source of cells for every workbook format: a sheet is rows and columns of texts
// counted from 1, whatever file it came from. The reader is chosen by the file's first
// bytes, never by its name, so a renamed file is read by the reader of what it holds.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One sheet as the import sees it: the used range from A1, each cell as text.
struct feuille_classeur {
    QString nom;
    QList<QStringList> lignes;   // row r at index r - 1, column c at index c - 1
    // Cells the reader had to leave empty (error values of formulas): "B7 #DIV/0!".
    QStringList anomalies;

    // Empty outside the sheet.
    const QString& cellule(int ligne, int colonne) const;
    int nb_lignes() const { return static_cast<int>(lignes.size()); }
    // The widest row.
    int nb_colonnes() const;
    // Writes a cell, growing the sheet (readers only). A cell past the limits below, or one
    // that would grow the sheet past k_max_cases_classeur, is left out and `coupure` says so.
    void fixe(int ligne, int colonne, const QString& texte);
    // An error cell for `anomalies`; past k_max_anomalies_classeur one last line says that
    // more were left unlisted.
    void note_anomalie(const QString& texte);
    // Once cut, the sheet grows no more: readers stop there instead of expanding the rest.
    bool pleine() const { return m_pleine; }

    // Why the sheet is not whole (French, one line), empty when nothing was left out.
    QString coupure;

private:
    qsizetype m_cases = 0;   // rows plus cells held, counted as they are made
    bool m_pleine = false;
};

// Clears every cell of the merged ranges but their top-left one, which holds the range's
// value. In one sweep down the rows, whatever the number of ranges and however they overlap.
struct plage_fusionnee {
    int l1, c1, l2, c2;
};
void efface_plages_fusionnees(feuille_classeur& feuille, std::vector<plage_fusionnee> plages);

enum class format_classeur {
    inconnu,
    xls,      // BIFF in an OLE2 compound file
    xlsx,     // Office Open XML workbook (zip)
    ods,      // OpenDocument spreadsheet (zip)
    chiffre,  // an encrypted workbook (OLE2 holding an encrypted package)
    html,     // a web page saved under a workbook name
    zip,      // a zip that is neither of the two
};

// Looks at the first bytes (and, for a zip, at its table of contents).
format_classeur detecte_format_classeur(const QString& chemin);
// A workbook by what the file holds; a file that holds none of them still counts when its
// name is a workbook's (xls, xlsx, xlsm, ods), so that its reader says what is wrong.
bool est_classeur(const QString& chemin);

// The interface every workbook reader implements.
class lecteur_classeur {
public:
    virtual ~lecteur_classeur() = default;
    // False with a reason in `erreur` (one line, the system's words where there are some).
    virtual bool ouvre(const QString& chemin, QString& erreur) = 0;
    virtual QStringList feuilles() const = 0;
    // Sheet n counted from 1.
    virtual bool lit_feuille(int n, feuille_classeur& feuille, QString& erreur) = 0;
};

std::unique_ptr<lecteur_classeur> cree_lecteur_xls();
std::unique_ptr<lecteur_classeur> cree_lecteur_xlsx();
std::unique_ptr<lecteur_classeur> cree_lecteur_ods();
// The reader for what the file holds; null with a reason when none reads it.
std::unique_ptr<lecteur_classeur> lecteur_pour(const QString& chemin, QString& erreur);

// Sheet names of a workbook; false with a reason.
bool liste_feuilles_classeur(const QString& chemin, QStringList& feuilles, QString& erreur);
// Sheet n (from 1) of a workbook, read afresh from the file each time.
bool lit_classeur(const QString& chemin, int n, feuille_classeur& feuille, QString& erreur);

// ---- helpers shared by the readers ----
// A stored number as a cell shows it: 15 significant digits, "." as separator.
QString texte_valeur(double x);
// A date serial of the 1900 (or 1904) system: "dd/MM/yyyy", with " hh:mm:ss" unless midnight.
QString texte_date_serie(double serie, bool systeme_1904);
// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" or "YYYY-MM-DD HH:MM:SS" in the fixed form above.
QString texte_date_iso(const QString& iso);
// A number format that shows a date or a time: by its code, or by its built-in number.
bool est_code_format_date(const QString& code);
bool est_format_date_interne(int id);
// "B7" for row 7, column 2.
QString reference_cellule(int ligne, int colonne);

// Limits every reader keeps to: the sheet never grows past them, whatever the file claims.
constexpr int k_max_lignes_classeur = 1048576;
constexpr int k_max_colonnes_classeur = 1024;
// Rows and cells a sheet may hold at most: every analysis the table takes (10 500) across
// the 254 columns the import looks at, with room for the header rows and notes. A file that
// claims more (repeated rows and columns, far references) is cut there, never expanded.
constexpr qsizetype k_max_cases_classeur = qsizetype(4) * 1024 * 1024;
// Error cells listed one by one for the import log.
constexpr int k_max_anomalies_classeur = 1000;
// An XML part larger than this is refused (a zip bomb would inflate far beyond it).
constexpr qint64 k_max_octets_partie = 256LL * 1024 * 1024;
