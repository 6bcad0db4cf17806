#pragma once
// TForm7 ("Choix du groupe et affichage"): the small window a diagram opens to re-assign the
// analysis of a clicked point, or every analysis of a painted zone, and to switch their labels
// on and off. Its options grid is a read copy of the calling diagram's, refreshed at each
// opening; what it writes goes into the analysis table at once and the diagram is redrawn when
// the window goes away.
#include "groups/lot_groupes.h"
#include "table/grille_texte.h"
#include "ui/degrade.h"
#include "ui/fenetre_outil.h"

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class vue_choix_groupe;

// What the calling diagram hands over when it opens the window.
struct appel_groupes {
    QString origine = QStringLiteral("Piper");  // "Piper", "XY" or "Riverside"
    bool lot = false;
    int analyse = 0;     // single mode: the clicked analysis (its table row)
    QString lettre;      // its point's letter ("C", "A", "L"; " " or "X" elsewhere)
    const grille_texte* options = nullptr;  // the diagram's options grid
    // Batch mode: the analyses the zone covers, asked when the user confirms.
    std::function<std::vector<analyse_marquee>()> zone;
    // The window went away: the diagram redraws (its zone is forgotten).
    std::function<void()> redessine;
};

class TForm7 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    // Destroyed with the other windows: no diagram is redrawn any more.
    ~TForm7() override;

    // Fills the window for this call and shows it.
    void ouvre(const appel_groupes& a);
    // The group of the selected row ("" when none).
    QString groupe_choisi() const;
    void choisit_ligne(int r);

    // "Ok" / a double click: the group written; then the window closes.
    void valider_groupe();
    // "afficher" / "Effacer": the label of the point (or of the zone) on or off.
    void valider_sigle(bool afficher);
    // "TOUS les afficher" / "TOUS les effacer", after their question.
    void tous_les_sigles(bool afficher);

    // The analysis table written; null: the process's.
    grille_texte* table = nullptr;
    // Where the window opens (screen coordinates); null: near the screen's right edge.
    QPoint place;

    QLabel* Label_Form = nullptr;  // hidden: "Piper", "XY" or "Riverside"
    QLabel* label_numero = nullptr;
    QLabel* label_nom = nullptr;
    QLabel* label_groupe = nullptr;
    QLabel* repere_crt = nullptr;
    QPushButton* bouton_ok = nullptr;
    QPushButton* boutons_annuler[2] = {nullptr, nullptr};
    QPushButton* bouton_afficher = nullptr;
    QPushButton* bouton_effacer = nullptr;
    QPushButton* bouton_tous_effacer = nullptr;
    QPushButton* bouton_tous_afficher = nullptr;
    vue_choix_groupe* grille = nullptr;
    grille_texte copie_options{10, 31};

    bool mode_lot() const { return m_appel.lot; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    grille_texte& analyses() const;
    appel_groupes m_appel;
    TDegradeClass m_degrade{QColor(133, 242, 248), QColor(21, 95, 185)};
};
