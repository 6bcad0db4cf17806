#pragma once
// The links between the windows. A window never calls another: it emits one of its own
// signals, cree_fenetres hands it to one signal here, and connects each signal here once to the
// window that answers. A reader finds who asks in the window, and who answers in cree_fenetres.
#include <QObject>

class diagramme;

class controleur : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The main window's Calcul menu and panel buttons.
    void ouvre_phreeqc();
    void ouvre_constantes();
    void ouvre_classification();
    void ouvre_piper();
    void ouvre_ternaires();
    void ouvre_titrage();
    void ouvre_statistiques();
    void ouvre_korjinski();
    void ouvre_riverside();
    void ouvre_schoeller();
    void ouvre_stiff();
    void ouvre_stabler();
    void ouvre_durov();
    // `comment` is a lancement_xy: the plain XY window or one of its presets.
    void ouvre_xy(int comment);

    // Asked by any tool window.
    void retour_au_tableau();
    void quitte();
    void exporte_image(diagramme* d, char mode, int W, int H);
    // Row `ligne` (1-based) of the table becomes the current one.
    void selectionne_ligne(int ligne);
};
