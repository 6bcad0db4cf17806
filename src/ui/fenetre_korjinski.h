#pragma once
// TForm8 ("Korjinski"): the mineral stability diagrams. Its controls and mineral table map
// onto the headless diagramme_korjinski, painted on the screen image here and on pictures by
// the export window.
#include "diagrams/korjinski/korjinski.h"
#include "ui/fenetre_diagramme.h"

#include <QImage>
#include <QPointF>

#include <cstdint>
#include <functional>

class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TForm8 : public fenetre_diagramme {
    Q_OBJECT
public:
    // `graine` draws the colours of rows 35..100; 0 takes a fresh one.
    explicit TForm8(QWidget* parent = nullptr, std::uint32_t graine = 0);

    diagramme_korjinski korjinski;

    // Table widget ↔ the mineral table, controls → options.
    void table_vers_grille();
    void grille_vers_table();
    void lit_controles();
    // Korjinski_graphe with 'E'; the messages of the drawing (analyses skipped, unknown
    // groups) are shown once per drawing.
    void Korjinski_graphe();
    void redessine() override { Korjinski_graphe(); }
    // Header click: sorts on that column, the direction alternating at every sort.
    void trie(int colonne);
    // Mouse on the drawing, in pixels of the screen image.
    void clic_droit(QPoint p);
    void clic_gauche(QPoint p);
    void deplace(QPoint p);
    // Arrows: dx, dy in half steps; with `etend` the one limit moves a whole step.
    void fleche(int dx, int dy, bool etend);
    bool charge(const QString& chemin);
    bool enregistre(const QString& chemin);
    // Seam for the open dialog (tests answer it): the chosen path, empty when cancelled.
    std::function<QString(const QString& dossier)> choisit_fichier_chargement;
    // The font dialog, preset with `police`; false when cancelled.
    std::function<bool(QFont& police)> choisit_police;
    std::function<bool(QColor& couleur)> choisit_couleur_sigle;

    QTableWidget* table = nullptr;
    QTableWidget* echelles = nullptr;   // rows X, Y, Z; mini, maxi, pas, minLU, maxLU
    QComboBox* liste_x = nullptr;
    QComboBox* liste_y = nullptr;
    QComboBox* liste_z = nullptr;
    QLineEdit* edit_z = nullptr;
    QLineEdit* edit_pas_z = nullptr;
    QLineEdit* texte_z = nullptr;       // read-only "Log K+/H+=-4"
    QComboBox* temperature = nullptr;
    QLineEdit* edit_resolution = nullptr;
    QLineEdit* edit_titre = nullptr;
    QLineEdit* titre_x = nullptr;
    QLineEdit* titre_y = nullptr;
    QComboBox* afficher = nullptr;
    QLabel* nom_fichier = nullptr;
    QLabel* pointeur = nullptr;
    QPushButton* fonte = nullptr;
    QSpinBox* taille_noms = nullptr;    // mineral names
    QSpinBox* taille_sigle = nullptr;   // labels of the analyses and silica lines
    QPushButton* couleur_sigle = nullptr;
    QPushButton* bouton_aide = nullptr;
    QLabel* texte_aide = nullptr;       // the rule of the stable mineral, shown by "Aide"
    QLabel* lignes_aide[3] = {};

protected:
    void changeEvent(QEvent* e) override;
    void souris_pressee(QMouseEvent* e) override;
    void souris_deplacee(QMouseEvent* e) override;
    void retour() override;

private:
    bool m_croissant = true;
    bool m_remplit = false;
    bool m_point1 = false;
    QPointF m_p1;
    QString m_texte_point1;
    QPointF donnees(QPoint p) const;
    void montre_couleur_sigle();
};
