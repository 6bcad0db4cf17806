#pragma once
// The ternary panel of the Piper window: the three quantities, the lines and regions of a
// "*.ternaire.txt" file, their looks, and the buttons that detect, colour and assign the
// regions. It edits the window's etat_ternaire; the drawing reads only that.
#include "diagrams/ternaire/dessin_ternaire.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class grille_texte;

class panneau_ternaire : public QWidget {
    Q_OBJECT
public:
    panneau_ternaire(etat_ternaire& etat, QWidget* parent = nullptr);

    // Seams filled by the window: redraw, the legend position and size of the file, the
    // file dialogs (tests answer them), and the option "symétrie" shared with the drawing.
    std::function<void()> redessine;
    std::function<void()> ferme;  // the panel's close button
    std::function<void(const QString& x, const QString& y, const QString& taille)> applique_legende;
    std::function<void(QString& x, QString& y, QString& taille)> lit_legende;
    std::function<void(bool)> couleur_sigles;
    std::function<void(bool)> montre_legende;
    std::function<QString(const QString& dossier)> choisit_ouverture;

    // Controls → etat (grids committed) and etat → controls (no handler fires meanwhile).
    void lit_controles();
    void montre();
    // The column lists follow the table's headers.
    void remplit_colonnes(const grille_texte& table);

    // The file commands; false when nothing was read or written.
    bool ouvre(const QString& chemin);
    bool sauve(const QString& chemin);
    void nouveau();
    // "détecter toutes les surfaces", "colorer", "affectation".
    void detecte_surfaces();
    void colore();
    void affecte();
    // Choosing the figure "Ternaire": the last file when none is loaded, empty groups to 1.
    // The "Piper" column is the user's and is not written: its "C" labels a ternary point.
    void choisi();
    // Editing mode (the grids shown, the current line and region in red).
    void edite(bool oui);
    bool en_edition() const;
    // Mouse on the drawing while editing, in per mille (mirror already undone). True when used.
    bool souris(int x, int y, Qt::MouseButton bouton, Qt::KeyboardModifiers m);
    // A double click on the region grid's column: the sort question, then the sort.
    void trie_surfaces(int colonne);

    std::array<QComboBox*, 3> colonnes{};
    std::array<QLineEdit*, 3> noms{};
    std::array<QSpinBox*, 3> indices{};
    std::array<QLineEdit*, 3> facteurs{};
    std::array<QLineEdit*, 3> diviseurs{};
    QLineEdit* titre = nullptr;
    QLineEdit* auteurs = nullptr;
    QPlainTextEdit* publication = nullptr;
    QSpinBox* nb_lignes = nullptr;
    QSpinBox* nb_zones = nullptr;
    QSpinBox* nb_surfaces = nullptr;
    QSpinBox* epaisseur = nullptr;
    QSpinBox* taille = nullptr;
    QPushButton* pastille = nullptr;
    QRadioButton* trait_plein = nullptr;
    QRadioButton* trait_tirets = nullptr;
    QCheckBox* sans_echelle = nullptr;
    QCheckBox* direction = nullptr;
    QCheckBox* symetrie = nullptr;
    QCheckBox* encadrer = nullptr;
    QCheckBox* entourer = nullptr;
    QCheckBox* sigles_groupe = nullptr;
    QPushButton* bouton_colorer = nullptr;
    QTableWidget* grille_lignes = nullptr;
    QTableWidget* grille_surfaces = nullptr;
    QWidget* edition = nullptr;
    QLabel* fichier = nullptr;

private:
    void construit();
    void nombre_lignes_change(int l);
    void ajuste_grilles();
    void cellule_modifiee(QTableWidget* g, int r, int c);
    void peint_groupes();
    void peint_courante(QTableWidget* g);
    bool plusieurs_zones();
    void modifie();
    etat_ternaire& m_etat;
    bool m_lecture = false;
};
