#pragma once
// The main window TForm1: the analysis table StringGrid1 (a view on tableau_principal()),
// its menus and tool panels. Each concern keeps its members in its own section below and
// its code in its own file (fenetre_principale_*.cpp), so the window grows without one
// file holding everything.
#include <QMainWindow>

class QLabel;
class QMenu;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;
class grille_texte;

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
    class vue_legendes* StringGrid2 = nullptr;  // the group legend table
    QLabel* label_nb_groupes = nullptr;        // "30 groupes"
    QLabel* label_groupe_courant = nullptr;
    QMenu* menu_rouvrir = nullptr;             // "&Rouvrir"
    QList<class QAction*> actions_recentes;    // five entries of the File menu
    QString fichier_courant;                   // the file shown in label_fichier
    // "Lire un fichier de données" (complet) / "Lire uniquement les données".
    void lire_fichier_donnees(bool complet);
    // Save dialog and save; false when nothing was written.
    bool enregistre_tableau();
    // Reads a file whatever the table holds (command line, recovery), then finalise_lecture.
    bool ouvre_fichier_ligne_commande(const QString& chemin);
    // With a non-empty table asks whether to replace or append; `titre` heads the question.
    bool ouvre_selon_table(const QString& chemin, const QString& titre, bool complet);
    void finalise_lecture(const QString& chemin);
    void init_menu_anc_fic_nom();
    void rouvre_fichier_recent(int k);
    void rouvre_fichier_affiche();
    // The recovery copy with the window's refresh: "entrée", "sauvegarde", "sortie".
    void sauvegarde_auto_fenetre(const QString& mode);

    // ---- calculation (fenetre_principale_calcul.cpp) ----
public:
    void construit_calcul();

    // ---- text import (fenetre_principale_import.cpp) ----
public:
    void construit_import();
};

// The one main window of the process (null before it is created).
TForm1* Form1();
