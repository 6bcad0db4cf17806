#pragma once
// Common base of the diagram and tool windows: every one lives from start to the end of
// the process, opens over the main window (ouvre_fenetre_outil) and gives the table back
// when it closes.
#include <QWidget>

class QPushButton;

class fenetre_outil : public QWidget {
    Q_OBJECT
public:
    explicit fenetre_outil(const QString& nom, QWidget* parent = nullptr);

    // The "Imprimer" button of the diagram windows: present, hidden at start.
    QPushButton* Imprimer = nullptr;
    void ajoute_bouton_imprimer();

protected:
    void closeEvent(QCloseEvent* e) override;
};
