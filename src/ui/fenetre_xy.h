#pragma once
// TForm2: the binary XY window. Its controls map onto options_xy; the drawing is the headless
// diagramme_xy, painted on the screen image here and on pictures by the export window.
#include "diagrams/xy/xy.h"
#include "ui/fenetre_diagramme.h"

#include <QHash>
#include <QImage>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;
class vue_options_groupes;

enum mode_souris_xy { souris_xy_dessin = 0, souris_xy_legende, souris_xy_etiquettes, souris_xy_lot };
// How the window is opened from the main window.
enum lancement_xy { lancement_normal = 0, lancement_durov, lancement_chadha };

class TForm2 : public fenetre_diagramme {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    diagramme_xy xy;

    // 'E' draws on the screen; 'C' and 'F' then hand the drawing to the picture export.
    void XY_graphe(char mode = k_mode_ecran);
    void redessine() override { XY_graphe(); }
    void lit_controles();
    void montre_options();
    // The column lists from the table (X "Ca", Y "HCO3"); maj_comboBox keeps the choices.
    void init_comboBox12_liste1();
    void maj_comboBox();
    void lance(int comment = lancement_normal);
    // The statistics window's pair of columns.
    void ouvre_paire(const QString& x, const QString& y);
    void zoom_tout();
    // "Zoom tout"'s bounds into the scale table, without drawing.
    void ajuste_echelles();
    void regression();
    void frequences();
    void preset_isotopes(int choix);

    // Mouse on the drawing, in pixels of the screen image (tests call them directly).
    void clic_droit(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
    void presse_gauche(QPoint p, Qt::KeyboardModifiers m);
    void deplace(QPoint p, Qt::MouseButtons b);
    void relache_gauche(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
    int mode_souris = souris_xy_dessin;
    std::function<void(int analyse, bool lot)> ouvre_fenetre_groupes;
    // A dot of the batch zone: the first of a stroke, or the next one while the buttons stay down.
    std::function<void(QPoint point, bool debut)> peinture_lot;
    // Every redraw of the screen image (a painted zone is gone with it).
    std::function<void()> apres_dessin;
    // Set while the statistics window opened this one: "-> Statistiques" goes back to it.
    std::function<void()> retour_statistiques;
    // The main window shows its advanced display (a drawing without any point then says so).
    std::function<bool()> affichage_avance;

signals:
    // "Durov étendu": the expanded Durov window, which this one does not own.
    void durov_etendu_demande();

public:

    QLabel* panneau_info = nullptr;
    QLabel* lignes_aide[3] = {};
    QLabel* etat_points = nullptr;
    QLabel* etat_vides[2] = {};

    QComboBox* liste_x = nullptr;
    QComboBox* liste_y = nullptr;
    QComboBox* liste_rapide = nullptr;
    QLineEdit* titre_x = nullptr;
    QLineEdit* titre_y = nullptr;
    QComboBox* unite_x = nullptr;
    QComboBox* unite_y = nullptr;
    QCheckBox* unites = nullptr;
    QButtonGroup* mode_unites = nullptr;
    QLabel* legende_unites = nullptr;
    QTableWidget* tableau_echelles = nullptr;
    std::array<QCheckBox*, 2> case_log{};
    std::array<QCheckBox*, 2> case_absolu{};
    QCheckBox* case_titre = nullptr;
    QLineEdit* texte_titre = nullptr;
    QSpinBox* taille_titre = nullptr;
    QCheckBox* gras = nullptr;
    QButtonGroup* sigle = nullptr;
    QSpinBox* taille_sigle = nullptr;
    QSpinBox* angle_sigle = nullptr;
    QCheckBox* legende = nullptr;
    QSpinBox* taille_legende = nullptr;
    QCheckBox* histogramme = nullptr;
    QCheckBox* eviter = nullptr;
    QComboBox* mode_couleur = nullptr;
    QSpinBox* epaisseur = nullptr;
    QPushButton* fonte = nullptr;
    QButtonGroup* isotopes = nullptr;
    QCheckBox* bissectrice = nullptr;
    QCheckBox* droite_ab = nullptr;

    // Panels.
    QWidget* panneau_droites = nullptr;
    QTableWidget* tableau_droites = nullptr;
    QCheckBox* positionner_ligne = nullptr;
    QCheckBox* positionner_textes = nullptr;
    QCheckBox* segment = nullptr;
    QLabel* equation_segment = nullptr;

    QWidget* panneau_ab = nullptr;
    QCheckBox* affiche_ab = nullptr;
    QLineEdit* edit_a = nullptr;
    QLineEdit* edit_b = nullptr;
    QLineEdit* edit_bande = nullptr;
    QLineEdit* texte_ab = nullptr;
    QCheckBox* case_texte_ab = nullptr;

    QWidget* panneau_regression = nullptr;
    QCheckBox* affiche_regression = nullptr;
    QCheckBox* groupe_regression = nullptr;
    QLineEdit* numero_regression = nullptr;
    QCheckBox* tous_regression = nullptr;
    QLabel* resultat_regression = nullptr;
    QCheckBox* titre_regression = nullptr;

    QWidget* panneau_frequences = nullptr;
    QSpinBox* nb_classes = nullptr;
    QButtonGroup* cumul = nullptr;
    QCheckBox* histogramme_classes = nullptr;
    QCheckBox* groupe_frequences = nullptr;
    QLineEdit* numero_frequences = nullptr;
    QCheckBox* tous_frequences = nullptr;
    QLabel* resultat_frequences = nullptr;

    QWidget* panneau_options = nullptr;
    QCheckBox* lignes = nullptr;
    QSpinBox* epaisseur_lignes = nullptr;
    QCheckBox* ronds = nullptr;
    vue_options_groupes* grille = nullptr;
    QButtonGroup* boutons_souris = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void souris_pressee(QMouseEvent* e) override;
    void souris_deplacee(QMouseEvent* e) override;
    void souris_relachee(QMouseEvent* e) override;
    void retour() override;

private:
    // Every control that has help lines gets them when the pointer enters it.
    void installe_aides();
    void construit_panneau();
    void colonne_choisie(bool axe_y);
    void remplit_echelles();
    void lit_echelles();
    void remplit_droites();
    void lit_droites();
    void redessine_si_peu();
    void etat_du_dessin();
    int m_cle_sections = 0;
    int m_dernier_x = -1, m_dernier_y = -1;
    QPoint m_dernier;
    bool m_glisse = false;
    bool m_peinture = false;  // a batch stroke under way
    int m_etiquette = -1;
    bool m_lecture = false;
    bool m_etiquettes_lues = false;
    bool m_deja_ouvert = false;
    int m_ligne_courante = 0;  // 0-based row of the lines table
};
