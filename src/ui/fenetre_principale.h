#pragma once
// The main window TForm1: the analysis table StringGrid1 (a view on tableau_principal()),
// its menus and tool panels. Each concern keeps its members in its own section below and
// its code in its own file (fenetre_principale_*.cpp), so the window grows without one
// file holding everything.
#include "app/progression.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <functional>

class QLabel;
class QMenu;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;
class grille_texte;
class grille_analyses;
class QAction;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;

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

    // The table view: frozen columns, key rules, colours (grille_analyses.h).
    grille_analyses* grille = nullptr;
    int ligne_courante() const;
    int colonne_courante() const;
    void fixe_cellule_courante(int col, int ligne);

    // Editing (fenetre_principale_tableau.cpp).
    QRadioButton* bouton_par_cellule = nullptr;  // "Modification par cellule"
    QRadioButton* bouton_saisie_globale = nullptr;
    QLineEdit* valeur_courante = nullptr;
    QLineEdit* nouvelle_valeur = nullptr;
    QLabel* resultat_saisie = nullptr;
    QLineEdit* champ_recherche = nullptr;
    bool saisie_globale() const;
    void passe_en_saisie_globale();
    void passe_en_saisie_par_cellule();
    void valide_nouvelle_valeur();
    void montre_valeur_courante();
    void inserer_analyse();
    void effacer_analyse(bool vers_le_bas);
    void trier(QChar mode);
    void cherche_suivant();
    void cherche_precedent();
    void navigue(const QString& quoi);
    void efface_cellules_selectionnees();
    void recopie_cellule_vers_le_bas();
    void copie_colonne_presse_papier();
    void double_clic_entete(int col);
    void mots_reserves();
    void bascule_grand_tableau();
    void apres_modification();

    // Long operations: progress panel Panel1, Esc and arret_demande.
    QFrame* Panel1 = nullptr;
    QLabel* lignes_progression[3] = {nullptr, nullptr, nullptr};
    void debut_operation_longue(const QString& fichier_lu = {});
    void fin_operation_longue();
    progression progression_longue();
    void f_stop_svp();
    bool operation_en_cours() const;

    // Help lines and the floating help.
    QLabel* lignes_aide[3] = {nullptr, nullptr, nullptr};
    QLabel* label_dedicace = nullptr;  // "vadrolines.~ded", when there is one
    void lit_dedicace();
    QCheckBox* case_aide_flottante = nullptr;
    QAction* menu_aide_flottante = nullptr;
    void affiche_aide(const QString& a, const QString& b, const QString& c);
    // Help messages shown when the pointer enters the control.
    void enregistre_aide(QWidget* controle, int m1, int m2 = 0, int m3 = 0);

    // Start and end.
    QAction* menu_quitter_sans_confirmation = nullptr;
    QString repertoire_presse_papier;  // where copies for other programs are written
    bool termine = false;  // set once sortie ends the process
    void Traite_parametre();
    void ouvre_fenetre_outil(QWidget* fenetre);
    void a_propos();
    // Fixed place of the window for a screen and its work area.
    static QRect geometrie_initiale(const QRect& ecran, const QRect& zone_travail);

    // Seams to the concerns built elsewhere; empty until their owner fills them.
    std::function<bool(const QString& chemin)> ouvrir_fichier_donnees;  // ".dia" reader
    std::function<bool(const QString& chemin)> ouvrir_classeur;         // ".xls" processing
    std::function<void(const QString& mode)> sauvegarde_auto;           // recovery copy
    std::function<bool()> enregistrer_sous;                             // save dialog
    std::function<void()> calcul_apres_modification;                    // calculation pass
    std::function<QColor(int groupe)> couleur_groupe;                   // row colour by group
    std::function<void(int col, int ligne)> bascule_groupe;             // double-click on a cell
    std::function<void(int ligne)> marque_ligne_piper;                  // arrows up and down
    std::function<QStringList(int col)> aide_colonne;                   // three help texts
    std::function<void()> verifie_tableur;                              // activation question
    std::function<void(const QStringList& fichiers)> ouvre_dans_editeur;
    std::function<QWidget*()> fenetre_export_image;                     // hidden at exit
    // Settings written at exit: key -> current value, filled by each key's owner.
    QMap<QString, std::function<QString()>> valeurs_parametres;

private:
    friend class filtre_fenetre_principale;
    void construit_cadre();
    void construit_tableau();
    void activation();
    void desactivation();
    void termine_application();
    QWidget* zone_gauche = nullptr;
    QWidget* zone_haut = nullptr;
    QWidget* zone_saisie = nullptr;
    QWidget* zone_aide = nullptr;
    QStackedWidget* pile_tableau = nullptr;
    QPlainTextEdit* memo_attente = nullptr;
    QLabel* aide_flottante = nullptr;
    QObject* filtre_longue = nullptr;
    bool grand_tableau = false;
    bool tableur_verifie = false;
    int memo_gauche = 0, memo_colonne = 0, memo_ligne = 0;
    QHash<QWidget*, QList<int>> aides;

protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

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
};

// The one main window of the process (null before it is created).
TForm1* Form1();
