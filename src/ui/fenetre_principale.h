#pragma once
// The main window TForm1: the analysis table StringGrid1 (a view on tableau_principal()),
// its menus and tool panels. Each concern keeps its members in its own section below and
// its code in its own file (fenetre_principale_*.cpp), so the window grows without one
// file holding everything.
#include <QMainWindow>

#include <functional>

class QLabel;
class QMenu;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;
class grille_texte;

// Used by the calculation section.
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct bilan_calcul;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- frame and table (fenetre_principale.cpp) ----
    grille_texte& table;
    QTableView* StringGrid1 = nullptr;
    QLabel* label_statut = nullptr;   // rewritten by af_nb_analyse
    QLabel* label_fichier = nullptr;  // the open file
    QMenu* menu_fichier = nullptr;
    QMenu* menu_edition = nullptr;
    QMenu* menu_calcul = nullptr;
    QMenu* menu_options = nullptr;
    QMenu* menu_langue = nullptr;
    QMenu* menu_aide = nullptr;
    QVBoxLayout* colonne_panneaux = nullptr;  // tool panels on the left of the table
    QHBoxLayout* ligne_panneaux = nullptr;    // panels above the table

    void af_nb_analyse();
    void sortie();
    QString titre_de_base() const;

protected:
    void closeEvent(QCloseEvent* e) override;

    // ---- languages and settings (fenetre_principale_langue.cpp) ----
public:
    void construit_langue();

    // ---- groups, data file, recovery copy, recent files (fenetre_principale_fichiers.cpp) ----
public:
    void construit_fichiers();

    // ---- calculation (fenetre_principale_calcul.cpp) ----
public:
    void construit_calcul();
    // "Calculer": constants at the default temperature, stop flag cleared, the whole pass.
    bilan_calcul recalcule_tableau();
    // Runs the pass on the table with the window's options and shows its progress.
    bilan_calcul calcul_general_tableau();
    // Reads the controls into options_courantes() (approximation, balance mode, temperature).
    void lit_options_calcul();
    // Shows the summary labels (the correction-factor grid shows them beside itself).
    void affiche_resume_calcul(bool visible);

    QPushButton* Panel_calculer = nullptr;
    QGroupBox* RadioGroup_approximation = nullptr;
    QButtonGroup* groupe_approximation = nullptr;
    QCheckBox* CheckBox_avec_h = nullptr;
    QCheckBox* CheckBox_sans_h = nullptr;
    QLabel* label_temperature_calcul = nullptr;
    QLineEdit* Edit_temperature_defaut = nullptr;
    QLabel* label_bal_moyenne = nullptr;
    QLabel* label_cc_moyenne = nullptr;
    QLabel* label_bal_etendue = nullptr;
    QLabel* label_cc_etendue = nullptr;
    // Progress display of the pass: three lines. The long-operation panel may take it over by
    // replacing `progression_calcul_gui` and `fin_calcul_gui`.
    QWidget* panneau_progression_calcul = nullptr;
    QLabel* lignes_progression_calcul[3] = {nullptr, nullptr, nullptr};
    std::function<bool(int fait, int total)> progression_calcul_gui;
    std::function<void(const bilan_calcul&)> fin_calcul_gui;
    // The constants window's temperature field receives the default temperature here.
    std::function<void(const QString&)> sur_temperature_calcul;
    // Enter in the constants window's temperature field: new default temperature, then the pass.
    void temperature_depuis_constantes(const QString& texte);

private:
    bool m_calcul_en_cours = false;
    QString m_statut_avant_calcul;
    bool progression_par_defaut(int fait, int total);
    void fin_par_defaut(const bilan_calcul& b);

    // ---- text import (fenetre_principale_import.cpp) ----
public:
    void construit_import();
};

// The one main window of the process (null before it is created).
TForm1* Form1();
