#pragma once
// Common base of the diagram and tool windows: every one lives from start to the end of
// the process, opens over the main window (ouvre_fenetre_outil) and gives the table back
// when it closes.
#include <QWidget>

class QAbstractScrollArea;
class diagramme;
class QImage;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSpinBox;

class fenetre_outil : public QWidget {
    Q_OBJECT
public:
    explicit fenetre_outil(const QString& nom, QWidget* parent = nullptr);

    // The "Imprimer" button of the diagram windows: present, hidden at start.
    QPushButton* Imprimer = nullptr;
    void ajoute_bouton_imprimer();

signals:
    // "Tableau", Esc: the table takes the focus again (this window may stay open behind it).
    void retour_demande();
    // "Quitter": the program's exit procedure.
    void sortie_demandee();
    // "Presse papier" / "Enregistrer l'image" of diagram `d` drawn at W x H.
    void export_image_demande(diagramme* d, char mode, int W, int H);
    // An analysis picked on the drawing: its row (1-based) becomes the table's current one.
    void ligne_choisie(int ligne);

protected:
    void closeEvent(QCloseEvent* e) override;
};

// Alt + an arrow moves a diagram's drawing by 10 pixels in its scroll area, the same in every
// diagram window; true when the key was that.
bool defile_par_fleche(QAbstractScrollArea* zone, const QKeyEvent* e);

// A white square screen image as tall as the primary screen allows, less `marge` pixels for
// the window's frame (300 to 1400 pixels; 760 without a screen).
QImage image_ecran_carree(int marge);

// An integer field of the diagram panels, named `nom`: its value counts once typing is done,
// so a redraw does not follow every digit.
QSpinBox* champ_entier(QWidget* parent, const char* nom, int min, int max);

// The box of the three contextual help lines ("aide1".."aide3") on a pale yellow ground; the
// lines start with `initiales` when given.
QWidget* boite_lignes_aide(QWidget* parent, QLabel* (&lignes)[3], const char* const* initiales = nullptr);
