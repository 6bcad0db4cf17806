#pragma once
// TForm6: the picture export window. It shows a preview of the diagram, takes the size in %
// and the file type, and hands the work to the export of diagrams/ (one home for every format).
#include "ui/fenetre_outil.h"

#include <functional>

class diagramme;
class QComboBox;
class QLabel;
class QSpinBox;

class TForm6 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // "Presse papier" (mode 'C') or "Enregistrer l'image" (mode 'F') of a diagram window;
    // Wd, Hd: the size of its last screen drawing.
    void exporter_image(diagramme* d, char mode, int Wd = 0, int Hd = 0);
    // "OK": renders in the chosen mode; false when nothing was written (cancelled, failed).
    bool valide();
    void rafraichit_apercu();

    QLabel* apercu = nullptr;
    QSpinBox* taille = nullptr;       // "taille en  %"
    QComboBox* extension = nullptr;   // "Extension du fichier"
    QLabel* resultat = nullptr;       // the file written, or the clipboard message

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    diagramme* m_diagramme = nullptr;
    char m_mode = 'F';
    int m_Wd = 0, m_Hd = 0;
    QLabel* m_legende_extension = nullptr;
};
