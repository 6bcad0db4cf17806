#pragma once
// The main window TForm1: the analysis table StringGrid1 (a view on tableau_principal()),
// its menus and tool panels. Each concern keeps its members in its own section below and
// its code in its own file (fenetre_principale_*.cpp), so the window grows without one
// file holding everything.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;
class grille_texte;
// languages and settings section
class QAction;
class QActionGroup;
class QButtonGroup;
class QGroupBox;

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

    // ---- languages and settings (fenetre_principale_langue.cpp, fenetre_principale_options.cpp) ----
public:
    void construit_langue();
    // Language menu: the five language items are exclusive.
    QActionGroup* groupe_langues = nullptr;
    QAction* MenuItem_francais = nullptr;
    QAction* MenuItem_anglais = nullptr;
    QAction* MenuItem_allemand = nullptr;
    QAction* MenuItem_portugais = nullptr;   // the ".es." file
    QAction* MenuItem_autres = nullptr;
    QAction* MenuItem_avec_numero = nullptr;
    QAction* MenuItem_editer_langue = nullptr;
    // Sets the language file (no folder), checks its menu item and applies the texts.
    void choisit_langue(const QString& fichier);
    // "Autres...": a file chosen anywhere is copied into the program folder, then used.
    void choisit_fichier_langue(const QString& chemin);
    void coche_langue(const QString& fichier);

    // Options menu toggles; their state lives in parametres().
    QAction* MenuItem_zoom_molette = nullptr;
    QAction* MenuItem_feuille1_only = nullptr;
    QAction* MenuItem_barres_defilement = nullptr;
    QAction* MenuItem_ne_pas_vider_groupe = nullptr;
    QAction* MenuItem_correspondance = nullptr;
    QAction* MenuItem_rep_openoffice = nullptr;
    QAction* MenuItem_rep_winphreeqc = nullptr;
    QAction* MenuItem_rep_R = nullptr;
    // Radio group "Affichage": item 0 reduced, item 1 advanced.
    QGroupBox* RadioGroup_affichage = nullptr;
    QButtonGroup* boutons_affichage = nullptr;
    // Controls shown only in the advanced display; hidden at once when the display is reduced.
    void enregistre_controle_avance(QWidget* controle);
    // Called with true for the reduced display (the calculation options switch off there).
    void ajoute_reaction_affichage(std::function<void(bool reduit)> reaction);
    void applique_affichage(bool reduit);
    // Settings read at start into the menus (after lire_variable_fichier_parametre).
    void montre_parametres();
private:
    void construit_options();
    std::vector<QPointer<QWidget>> controles_avances;
    std::vector<std::function<void(bool)>> reactions_affichage;

    // ---- groups, data file, recovery copy, recent files (fenetre_principale_fichiers.cpp) ----
public:
    void construit_fichiers();

    // ---- calculation (fenetre_principale_calcul.cpp) ----
public:
    void construit_calcul();

    // ---- text import (fenetre_principale_import.cpp) ----
public:
    void construit_import();
};

// The one main window of the process (null before it is created).
TForm1* Form1();
