#pragma once
// TForm_choix_xls: the choice of the workbook sheet to import, the name filter, the row
// range "du n°" / "au n°", the unit of the values, and the messages of the last attempt.
#include "io/import_texte.h"
#include "ui/fenetre_outil.h"

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TForm_choix_xls : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm_choix_xls(QWidget* parent = nullptr);

    // Shows a workbook: its path as caption, its sheets, the first one current.
    void montre_classeur(const QString& chemin, const QStringList& feuilles);
    int feuille_courante() const { return m_feuille; }
    QString chemin() const { return m_chemin; }
    void ecrit_memo(const QString& texte);

    unite_import unite() const;
    void fixe_unite(unite_import u);
    QString filtre() const;
    QString du() const;
    QString au() const;

    // "Traiter " (or Enter in "au n°"): the owner imports the current sheet.
    std::function<void()> traiter;
    // "Quitter": the exit procedure of the program.
    std::function<void()> quitter;

    QListWidget* liste_feuilles = nullptr;
    QLabel* label_fichier = nullptr;
    QLabel* label_feuille = nullptr;
    QLineEdit* Edit_filtre = nullptr;
    QLineEdit* Edit_du = nullptr;
    QLineEdit* Edit_au = nullptr;
    QButtonGroup* unites = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* bouton_traiter = nullptr;
    QPushButton* bouton_quitter = nullptr;

private:
    void choisit_feuille(int rang);
    QString m_chemin;
    int m_feuille = 1;
};
