#pragma once
// The main window TForm1: the analysis table StringGrid1 (a view on tableau_principal()),
// its menus and the panels it is made of (fenetre_principale_panneaux.h). Each panel reads
// its own controls into its options struct; the window wires their reactions to the work,
// which lives in one file per concern (fenetre_principale_*.cpp).
#include "app/progression.h"
#include "ui/fenetre_principale_panneaux.h"
#include "session/document_principal.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;
class grille_texte;
struct options_calcul;
class grille_analyses;
class QAction;
class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QStackedWidget;
struct bilan_calcul;
enum class unite_import;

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
    menu_options_principal* menu_options = nullptr;
    menu_langues* menu_langue = nullptr;
    QMenu* menu_aide = nullptr;

    // Where the windows built elsewhere add their own panels.
    QVBoxLayout* colonne_panneaux = nullptr;  // panels on the left of the table
    QHBoxLayout* ligne_panneaux = nullptr;    // panels above the table that open other windows
    QHBoxLayout* ligne_recherche = nullptr;   // navigation and search, under them

    // The panels.
    panneau_calcul* calcul = nullptr;
    panneau_import* import = nullptr;
    panneau_fichiers* fichiers = nullptr;
    panneau_legendes* legendes = nullptr;
    panneau_affichage* affichage = nullptr;
    panneau_outils_tableau* outils = nullptr;
    barre_recherche* recherche = nullptr;
    panneau_saisie* saisie = nullptr;

    void af_nb_analyse();
    void sortie();
    // The settings the exit procedure writes, taken from the controls and parametres().
    void ecrit_parametres();
    QString titre_de_base() const;

    // The table view: frozen columns, key rules, colours (grille_analyses.h).
    grille_analyses* grille = nullptr;
    int ligne_courante() const;
    int colonne_courante() const;
    void fixe_cellule_courante(int col, int ligne);

    // Editing (fenetre_principale_tableau.cpp).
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
    // A measured cell of row `ligne` changed: its results follow at once.
    void recalcule_ligne(int ligne);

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

    // Start and end.
    QAction* menu_quitter_sans_confirmation = nullptr;
    QString repertoire_presse_papier;  // where copies for other programs are written
    bool termine = false;  // set once sortie ends the process
    void Traite_parametre();
    void ouvre_fenetre_outil(QWidget* fenetre);
    // The about box; returns how it ended (rejected when another window took the focus).
    int a_propos();
    // Fixed place of the window for a screen and its work area.
    static QRect geometrie_initiale(const QRect& ecran, const QRect& zone_travail);
    // Keeps the window inside the available area of its screen (after a panel grew).
    void garde_dans_l_ecran();

signals:
    // The Calcul menu and the panel buttons above the table (fenetre_principale_outils.cpp):
    // each asks for another window, which cree_fenetres connects.
    void phreeqc_demande();
    void constantes_demandees();
    void classification_demandee();
    void piper_demande();
    void ternaires_demandes();
    void titrage_demande();
    void statistiques_demandees();
    void korjinski_demande();
    void riverside_demande();
    void schoeller_demande();
    void stiff_demande();
    void stabler_demande();
    void durov_demande();
    void xy_demande(int comment);  // a lancement_xy
    void extraction_demandee();    // "Extraire": the extraction panel shown or hidden

    // A read or a deletion changed the table: the calculation pass follows.
    void tableau_modifie();
    // Arrows up and down moved the current row to `ligne` (the Piper window marks it).
    void ligne_parcourue(int ligne);
    // The first activation of the window: the spreadsheet question.
    void premiere_activation();
    // Before a pass, the default temperature for the constants window's field; with no one
    // listening the window computes the constants at that temperature itself.
    void temperature_calcul(const QString& temperature);

public:
    // Seams to the concerns built elsewhere; empty until their owner fills them.
    std::function<bool(const QString& chemin)> ouvrir_fichier_donnees;  // ".dia" reader
    std::function<bool(const QString& chemin)> ouvrir_classeur;         // ".xls" processing
    std::function<void(const QString& mode)> sauvegarde_auto;           // recovery copy
    std::function<bool()> enregistrer_sous;                             // save dialog
    std::function<QColor(int groupe)> couleur_groupe;                   // row colour by group
    std::function<void(int col, int ligne)> bascule_groupe;             // double-click on a cell
    std::function<QStringList(int col)> aide_colonne;                   // three help texts
    std::function<QWidget*()> fenetre_export_image;                     // hidden at exit

private:
    friend class filtre_fenetre_principale;
    void construit_cadre();
    void construit_tableau();
    void construit_menu_calcul();
    void construit_boutons_outils();
    void activation();
    void desactivation();
    void termine_application();
    QWidget* zone_gauche = nullptr;
    class QScrollArea* defile_gauche = nullptr;  // holds zone_gauche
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

protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    // ---- languages and settings (fenetre_principale_langue.cpp, fenetre_principale_options.cpp) ----
public:
    void construit_langue();
    // Sets the language file (no folder), checks its menu item and applies the texts.
    void choisit_langue(const QString& fichier);
    // "Autres...": a file chosen anywhere is copied into the program folder, then used.
    void choisit_fichier_langue(const QString& chemin);
    void coche_langue(const QString& fichier);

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
    QString fichier_courant;                   // the file shown in label_fichier
    QLabel* label_dossier_propose = nullptr;   // above the table while the save dialog is open
    // Captions of the diagram windows for the file just read or saved (its name, no folder).
    // Until the diagram windows install their own, the default names the file in each.
    std::function<void(const QString& nom_fichier)> titre_fenetres;
    // "Lire un fichier de données" (complet) / "Lire uniquement les données".
    void lire_fichier_donnees(bool complet);
    // Save dialog and save; false when nothing was written.
    bool enregistre_tableau();
    // Before an action that replaces the table: a modified table is offered for saving.
    // False when the user cancels (the action does not take place).
    bool accepte_remplacement();
private:
    bool m_remplacement_accepte = false;  // already asked for the replacement under way
public:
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
private:
    // Reads a data file: with analyses in the table, the one replace-or-append question
    // (`avant_texte` before its text; replacing only when `seul_remplacer`), then save-first
    // before a replacement.
    bool rouvre_donnees(const QString& chemin, const QString& titre, const QString& avant_texte,
                        bool seul_remplacer, bool complet = true);

    // ---- calculation (fenetre_principale_calcul.cpp) ----
public:
    void construit_calcul();
    // "Calculer": constants at the default temperature, stop flag cleared, the whole pass.
    bilan_calcul recalcule_tableau();
    // Runs the pass on the table with the window's options and shows its progress.
    bilan_calcul calcul_general_tableau();
    // Reads the calculation panel into options_courantes() (approximation, balance, temperature).
    void lit_options_calcul();
    // The corrections panel reads its own controls into the options here, after the panel.
    std::function<void(options_calcul&)> lit_options_corrections;
    // Shows the summary labels (the correction-factor grid shows them beside itself).
    void affiche_resume_calcul(bool visible);
    // Progress display of the pass. The long-operation panel may take it over by replacing
    // `progression_calcul_gui` and `fin_calcul_gui`.
    rappel_progression progression_calcul_gui;
    std::function<void(const bilan_calcul&)> fin_calcul_gui;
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
    // Imports a TXT or CSV file into the table; when the file names no unit, the text-file
    // panel shows the unit choice and its "Traiter" button goes on.
    void importe_fichier_texte(const QString& chemin);
    QAction* action_importer_texte = nullptr;
    // The data-file reader's road for TXT and CSV files (handed with each read).
    bool lit_texte_pour_dia(const QString& chemin, grille_texte& cible, QString* erreur);
private:
    void lance_import(std::optional<unite_import> choix);
    std::optional<unite_import> m_unite_choisie;  // set by "Traiter" for the read it starts
    bool m_import_en_cours = false;
};

// The two-letter code of a language file ("Vadroline_lng.fr.txt" gives "fr"); empty if none.
QString code_langue(const QString& fichier);
// Loads Qt's own translations (qtbase_<code>.qm) for a language file in place of the previous
// ones; false when Qt has none for it (the standard dialogs then speak English).
bool charge_traductions_qt(const QString& fichier);

// The one main window of the process (null before it is created).
TForm1* Form1();
