#pragma once
// TForm3: the Piper window. Its controls map onto the diagram's options (options_piper); the
// drawing itself is the headless diagramme_piper, painted on the screen image here and on the
// pictures by the export window.
#include "diagrams/piper/piper.h"
#include "ui/fenetre_diagramme.h"

#include <QHash>
#include <QImage>

#include <array>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class panneau_ternaire;
class vue_options_groupes;

// Mouse modes of the window (its exclusive buttons).
enum mode_souris_piper { souris_dessin = 0, souris_legende, souris_etiquettes, souris_lot };

class TForm3 : public fenetre_diagramme {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    diagramme_piper piper;

    // The redraw entry (mode 'E'): reads the controls, paints the screen image.
    void piper_graphe();
    void redessine() override { piper_graphe(); }
    // Controls → options and options → controls.
    void lit_controles();
    void montre_options();
    // Launch from the main window: square drawing size, then drawn.
    void lance();
    // The same launch on the "Ternaire" figure.
    void lance_ternaire();

    // Mouse on the drawing, in pixels of the screen image (tests call them directly).
    void clic_droit(QPoint p);
    void presse_gauche(QPoint p, Qt::KeyboardModifiers m);
    void deplace(QPoint p, Qt::MouseButtons b);
    void relache_gauche(QPoint p);
    int mode_souris = souris_dessin;

    // Seams filled by the windows around: the group window (single or batch mode, the picked
    // point's letter), the batch painting of a zone.
    std::function<void(int analyse, char lettre, bool lot)> ouvre_fenetre_groupes;
    // A dot of the batch zone at `point`: the first of a stroke, or the next one while the
    // buttons stay down (joined to the one before).
    std::function<void(QPoint point, bool debut)> peinture_lot;
    // Every redraw of the screen image (a painted zone is gone with it).
    std::function<void()> apres_dessin;
    // The main window's place title, for the second title.
    std::function<QString()> lieu_principal;

signals:
    // "Côte à côte": this window and the table share the screen.
    void cote_a_cote_demande();
    // The second title typed here, for the main window's place text.
    void titre2_modifie(const QString& titre);

public:
    // Marks an analysis on the drawing (the table's arrows): its XOR triangle in "Global".
    void marque_analyse(int analyse);
    // The analysis picked by the last right click (0: none) and its letter.
    int analyse_choisie = 0;
    char lettre_choisie = 0;
    QLabel* panneau_info = nullptr;
    QLabel* lignes_aide[3] = {};

    // Controls (names as the user sees them in the option panel).
    QComboBox* figure = nullptr;
    QButtonGroup* triangle_cations = nullptr;
    QButtonGroup* triangle_anions = nullptr;
    QCheckBox* sans_no3 = nullptr;
    QCheckBox* case_titre = nullptr;
    QLineEdit* texte_titre = nullptr;
    QSpinBox* taille_titre = nullptr;
    QCheckBox* gras = nullptr;
    QCheckBox* case_titre2 = nullptr;
    QLineEdit* texte_titre2 = nullptr;
    QLineEdit* titre_cations = nullptr;
    QLineEdit* titre_anions = nullptr;
    QSpinBox* taille_axes = nullptr;
    QSpinBox* taille_graduations = nullptr;
    QCheckBox* masquer = nullptr;
    QCheckBox* legende = nullptr;
    QSpinBox* taille_legende = nullptr;
    QSpinBox* legende_x = nullptr;
    QSpinBox* legende_y = nullptr;
    QComboBox* sigle = nullptr;
    QSpinBox* taille_sigle = nullptr;
    QSpinBox* angle_sigle = nullptr;
    QCheckBox* transparent = nullptr;
    QCheckBox* couleur_sigle = nullptr;
    QPushButton* pastille_sigle = nullptr;
    QCheckBox* cercles = nullptr;
    QLineEdit* facteur_tds = nullptr;
    QSpinBox* epaisseur_cercle = nullptr;
    QPushButton* pastille_cercle = nullptr;
    QCheckBox* couleur_groupe = nullptr;
    QCheckBox* aire = nullptr;
    QCheckBox* types_avant = nullptr;
    QCheckBox* types_apres = nullptr;
    QCheckBox* tirets = nullptr;
    QButtonGroup* mode_couleur = nullptr;
    QPushButton* fonte = nullptr;
    QButtonGroup* boutons_souris = nullptr;
    vue_options_groupes* grille = nullptr;
    QWidget* panneau_options = nullptr;
    // The "Ternaire" figure's panel, beside the option panel while that figure is drawn.
    panneau_ternaire* panneau_ternaire_ = nullptr;
    QWidget* cadre_ternaire = nullptr;
    // A click on the drawing while the ternary panel edits (Ctrl / Alt): true when it took it.
    bool clic_ternaire(QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void souris_pressee(QMouseEvent* e) override;
    void souris_deplacee(QMouseEvent* e) override;
    void souris_relachee(QMouseEvent* e) override;
    void retour() override;

private:
    void construit_panneau();
    void construit_panneau_ternaire();
    void aide(QWidget* w, int l1, int l2, int l3);
    void options_modifiees(bool redessiner = true);
    void remet_etiquettes();
    void trace_triangle_choisi();
    void curseur_du_mode();
    int m_cle_sections = 0;
    QPoint m_dernier;
    bool m_glisse = false;
    bool m_peinture = false;  // a batch stroke under way
    diagramme_piper::choix m_etiquette;
    QHash<QObject*, std::array<int, 3>> m_aides;
    bool m_lecture = false;
};
