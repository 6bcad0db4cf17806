#pragma once
// The PHREEQC coupling in the windows: the "Phreeq" mark column's question, the entry question
// ("Phreeq" or "WinPhreeq"), the batch panel with the database and result choices, and the
// window of the saturation indices read back.
#include "io/phreeqc_execution.h"

#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QTableView;
class TForm1;

// The batch panel "Phreeq": "base de données thermodynamiques" (RadioGroup_bd), the result
// mode (RadioGroup8) and "Traiter ".
class TForm_Phreeqc : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Phreeqc(TForm1& principale);

    QButtonGroup* RadioGroup_bd = nullptr;  // items 0..3, the files of bases_phreeqc(); 4 a file
    QButtonGroup* RadioGroup8 = nullptr;    // 0 clipboard, 1 the three files (default)
    QPushButton* Panel52 = nullptr;         // "Traiter "
    QPushButton* bouton_base = nullptr;     // the file chooser of item 4

    // "Traiter ": the command-line run over every row, then the results.
    void Panel52Click();
    // The database file of item 4 (the setting "base_phreeqc"); empty when none was chosen.
    QString fichier_base() const { return m_fichier_base; }
    // Item 4 takes this file, kept in the setting "base_phreeqc" for the next start.
    void choisit_base(const QString& chemin);
    // The file dialog of the chooser; tests put their answer in its place. Empty: cancelled.
    std::function<QString(const QString& depart)> demande_fichier_base;

private:
    TForm1& m_principale;
    QString m_fichier_base;
    void montre_fichier_base();
};

// The saturation indices read back (grille_indices()), one row per solution in table order.
// A double click on a row shows its analysis in the main table.
class TForm_indices_phreeqc : public QWidget {
    Q_OBJECT
public:
    explicit TForm_indices_phreeqc(TForm1& principale);

    QTableView* grille = nullptr;
    QLabel* label_bilan = nullptr;
    // Shows the table of a run: `lignes_tableau` maps its rows back to the analyses.
    void montre(const bilan_phreeqc& b);
    // The table as "indices.txt" holds it, on the clipboard.
    void copie_presse_papier();

private:
    TForm1& m_principale;
    std::vector<int> m_lignes_tableau;
};

// Builds both windows, the Options menu's list items and the "Phreeq" button, and the reactions of the
// "Phreeq" column (right or middle click on one of its cells, double click on its header).
void installe_phreeqc(TForm1& principale);

// The windows built by installe_phreeqc (null before).
TForm_Phreeqc* Form_Phreeqc();
TForm_indices_phreeqc* Form_indices_phreeqc();

// Entry (`Button18Click`): the question "Phreeq" (N, the batch panel) or "WinPhreeq" (O, the
// interactive program over every row).
void Button18Click();
// `traite_phreeqc` of the windows: mode 'N' the command-line run, mode 'O' the interactive
// program, over rows premiere..derniere.
void traite_phreeqc_fenetre(QChar mode, int premiere, int derniere);
// Writes the text into the "Phreeq" cell of every analysis.
void Phreeq_tous(const QString& texte);
// The "Phreeq" column's question: Yes marks every analysis "oui", No empties the column.
void question_colonne_phreeq();
