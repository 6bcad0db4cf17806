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

    // ---- calculation (fenetre_principale_calcul.cpp) ----
public:
    void construit_calcul();

    // ---- text import (fenetre_principale_import.cpp) ----
public:
    void construit_import();
    // Imports a TXT or CSV file into the table; when the file names no unit, the text-file
    // panel shows the unit choice and its "Traiter" button goes on.
    void importe_fichier_texte(const QString& chemin);
    struct panneau_import;   // the text-file panel, its controls and the import state
    panneau_import* import_texte = nullptr;
};

// The one main window of the process (null before it is created).
TForm1* Form1();
