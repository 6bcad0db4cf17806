#pragma once
// The panels the main window is made of. Each is a widget of its own that builds its
// controls, reads them into its options struct (plain data) and says what the user asked
// for through its reactions (plain callbacks, no signals of their own); TForm1 composes them
// and does the work.
#include <QGroupBox>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class vue_legendes;
struct bilan_calcul;

// A button of the row above the table: on a narrow screen it gives up some of its margins
// rather than widen the window past the screen.
void panneau_retrecissable(QPushButton* b);

// The help lines of a control: up to three message numbers, shown when the pointer enters it.
// Kept on the control itself, so a panel gives its help without knowing the window.
void enregistre_aide(QWidget* controle, int m1, int m2 = 0, int m3 = 0);
// The numbers registered for the control (empty when it has none).
QList<int> aide_du_controle(const QObject* controle);

// ---- calculation options ----

struct options_panneau_calcul {
    int approximation = 0;
    QString mode_balance;  // "avec H+" or "sans H+"
    QString temperature_defaut;
};

// "Calculer", the approximation group, the balance mode, the default temperature, the
// summary labels and the three lines of the pass's progress.
class panneau_calcul : public QWidget {
public:
    explicit panneau_calcul(const options_panneau_calcul& depart, QWidget* parent = nullptr);

    options_panneau_calcul options() const;
    // Busy while the pass runs: its controls take no clicks.
    void occupe(bool oui);
    void affiche_resume(bool visible);
    void montre_bilan(const bilan_calcul& b);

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
    QWidget* panneau_progression_calcul = nullptr;
    QLabel* lignes_progression_calcul[3] = {nullptr, nullptr, nullptr};
    // The row of "Tc =", its field and "°C" (hidden together in the reduced display).
    QList<QWidget*> rang_temperature;

    // Any control that changes the pass asks for it again.
    std::function<void()> sur_calcul_demande;
};

// ---- text import ----

struct options_panneau_import {
    QString chemin;   // the file the panel shows
    int unite = 0;    // 0 mg/L, 1 meq/L, 2 mmol/L (unite_import)
};

// "Fichier texte": the file read last, the unit choice and "Traiter".
class panneau_import : public QGroupBox {
public:
    explicit panneau_import(QWidget* parent = nullptr);

    options_panneau_import options() const;
    void montre_fichier(const QString& chemin);
    // The file names no unit: the choice and "Traiter" wait for the user.
    void attend_unite(bool oui);
    void fixe_unite(int unite);
    void fixe_lieu(const QString& lieu);
    // One more line under the file's name and path (the import log, when one was written).
    void ajoute_ligne(const QString& texte);

    QLabel* fichier = nullptr;
    QGroupBox* groupe_unite = nullptr;
    QButtonGroup* unite = nullptr;
    QPushButton* traiter = nullptr;
    QLabel* lieu = nullptr;

    std::function<void(int unite)> sur_traiter;

private:
    QString m_chemin;
};

// ---- language ----

struct options_langue {
    QString fichier;         // the language file, no folder
    bool avec_numero = false;  // each text shown with its number
};

// The "Langue" menu: five exclusive languages, the numbers switch and the editor item.
class menu_langues : public QMenu {
public:
    explicit menu_langues(QWidget* parent = nullptr);

    options_langue options() const;
    void coche_langue(const QString& fichier);

    QActionGroup* groupe_langues = nullptr;
    QAction* MenuItem_francais = nullptr;
    QAction* MenuItem_anglais = nullptr;
    QAction* MenuItem_allemand = nullptr;
    QAction* MenuItem_portugais = nullptr;  // the ".es." file
    QAction* MenuItem_autres = nullptr;
    QAction* MenuItem_avec_numero = nullptr;
    QAction* MenuItem_editer_langue = nullptr;

    std::function<void(const QString& fichier)> sur_langue;  // a shipped language file
    std::function<void()> sur_autres;                          // "Autres..."
    std::function<void(bool)> sur_avec_numero;
    std::function<void()> sur_editer;

private:
    QString m_fichier;
};

// ---- options menu and display ----

struct options_menu {
    bool zoom_molette = false, feuille1_only = false, barres_defilement = false, ne_pas_vider_groupe = false;
};

// The "Options" menu's own toggles and list-file items.
class menu_options_principal : public QMenu {
public:
    explicit menu_options_principal(QWidget* parent = nullptr);
    // Adds the toggles and items after those the frame and the table put in the menu first.
    void construit();

    options_menu options() const;
    void montre(const options_menu& o);

    QAction* MenuItem_zoom_molette = nullptr;
    QAction* MenuItem_feuille1_only = nullptr;
    QAction* MenuItem_barres_defilement = nullptr;
    QAction* MenuItem_ne_pas_vider_groupe = nullptr;
    QAction* MenuItem_correspondance = nullptr;
    QAction* MenuItem_rep_openoffice = nullptr;
    QAction* MenuItem_rep_winphreeqc = nullptr;
    QAction* MenuItem_rep_R = nullptr;
};

// "Affichage": reduced (item 0) or advanced (item 1).
class panneau_affichage : public QGroupBox {
public:
    explicit panneau_affichage(QWidget* parent = nullptr);
    bool reduit() const;
    void montre(bool reduit);  // no reaction
    QButtonGroup* boutons = nullptr;
    std::function<void(bool reduit)> sur_choix;
};

// ---- files ----

struct options_panneau_fichiers {
    QStringList recents;  // the recent files, newest first
};

// "Lire un fichier de données", "Enregistrer", "Lire uniquement les données", and the
// recent-file entries this panel keeps in the File menu.
class panneau_fichiers : public QWidget {
public:
    explicit panneau_fichiers(QWidget* parent = nullptr);

    // Adds "Rouvrir" and the five entries at the end of `menu`.
    void ajoute_recents(QMenu* menu);
    void montre_recents(const QStringList& recents);
    options_panneau_fichiers options() const;

    QPushButton* lire = nullptr;
    QPushButton* lire_donnees = nullptr;
    QPushButton* enregistrer = nullptr;
    QMenu* menu_rouvrir = nullptr;
    QAction* separateur_recents = nullptr;
    QList<QAction*> actions_recentes;

    std::function<void(bool complet)> sur_lire;
    std::function<void()> sur_enregistrer;
    std::function<void(int k)> sur_recent;

private:
    QStringList m_recents;
};

// ---- legend ----

struct options_legendes {
    int groupe_courant = 0;  // 0: none chosen
};

// The group legend table, the number of groups and the group chosen last.
class panneau_legendes : public QWidget {
public:
    explicit panneau_legendes(QWidget* parent = nullptr);
    options_legendes options() const { return m_options; }

    vue_legendes* StringGrid2 = nullptr;
    QLabel* label_nb_groupes = nullptr;
    QLabel* label_groupe_courant = nullptr;

private:
    options_legendes m_options;
};

// ---- table tools ----

// Insert, delete, sort, "Colonnes supplémentaires" and "Quitter" on the left of the table.
class panneau_outils_tableau : public QWidget {
public:
    explicit panneau_outils_tableau(QWidget* parent = nullptr);

    std::function<void()> sur_inserer;
    std::function<void(bool vers_le_bas)> sur_effacer;
    std::function<void(QChar mode)> sur_trier;
    std::function<void()> sur_mots_reserves;
    std::function<void()> sur_quitter;
};

struct options_recherche {
    QString texte;
};

// The navigation panels and the search field above the table.
class barre_recherche : public QWidget {
public:
    explicit barre_recherche(QWidget* parent = nullptr);
    options_recherche options() const;

    QLineEdit* champ_recherche = nullptr;
    std::function<void(const QString& quoi)> sur_navigue;  // "Debut", "Gauche"...
    std::function<void(bool suivant)> sur_cherche;
};

struct options_saisie {
    bool globale = false;  // "Saisie globale" rather than "Modification par cellule"
    QString nouvelle_valeur;
};

// The editing modes and fields below the table.
class panneau_saisie : public QWidget {
public:
    explicit panneau_saisie(QWidget* parent = nullptr);
    options_saisie options() const;

    QRadioButton* bouton_par_cellule = nullptr;  // "Modification par cellule"
    QRadioButton* bouton_saisie_globale = nullptr;
    QLineEdit* valeur_courante = nullptr;
    QLineEdit* nouvelle_valeur = nullptr;
    QLabel* resultat_saisie = nullptr;
    // The value computed from a formula, beside the field; empty hides it.
    void montre_resultat(const QString& texte);

    std::function<void(bool globale)> sur_mode;
    std::function<void()> sur_validation;
};
