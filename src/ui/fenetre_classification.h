#pragma once
// TForm_CHD: the window of the descending hierarchical classification. It classifies the
// analyses of the table over the columns ticked in "liste-cochée-CHD.dls", draws the tree,
// and on request writes the classes into the "Groupe" column and the legends.
#include "chem/classification.h"
#include "diagrams/dendrogramme/dendrogramme.h"
#include "ui/fenetre_outil.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The frame of the three pictures, painted from the last run.
class vue_dendrogramme : public QWidget {
    Q_OBJECT
public:
    explicit vue_dendrogramme(QWidget* parent = nullptr);
    diagramme_dendrogramme dendrogramme;
    // The frame as a picture of its own size (white pictures when nothing ran).
    QImage image();

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TForm_CHD : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm_CHD(QWidget* parent = nullptr);

    // What the window reads of the main window: the file label's text, whether a data file
    // is loaded, and the way back to it. Set when the windows are made; tests set their own.
    std::function<QString()> texte_fichier;
    std::function<bool()> fichier_charge;
    std::function<void()> retour_fenetre_principale;

    // The panel "Class.Hiérar.Desc." of this window: parameters read again, then a run.
    void importe();
    // Reads the list file into the parameter list (the reference copy is used when missing).
    void charge_liste();
    // `traiter_CHD`: a run with the ticked parameters over the analyses of the table now.
    bool traiter_CHD();
    // "affectation des groupes".
    void affectation_des_groupes();
    // "choix des paramètres entrant ".
    void choix_des_parametres();
    void retour();
    // The frame's picture as "sauver image" and "presse-papier IMG" take it.
    QImage image_du_cadre();

    const resultat_classification& resultat() const { return m_resultat; }
    QStringList parametres() const;
    options_classification options() const;
    const QStringList& trace() const { return m_trace; }

    // Controls (named as the window's design names them).
    vue_dendrogramme* cadre = nullptr;
    QLabel* Label_titre = nullptr;
    QLabel* Label_groupes = nullptr;
    QLabel* Label_echantillons = nullptr;
    QLabel* Label_parametres = nullptr;
    QLabel* Label_parametres2 = nullptr;
    QLineEdit* Edit_seuil = nullptr;
    QCheckBox* CheckBox_normalisation = nullptr;
    QCheckBox* CheckBox_ordre_arbre = nullptr;
    QComboBox* ComboBox_unite = nullptr;
    QListWidget* CheckListBox_parametres = nullptr;
    QPlainTextEdit* Memo_historique = nullptr;
    QPushButton* Panel_importer = nullptr;
    QPushButton* Button_calcul = nullptr;
    QPushButton* Button_affectation = nullptr;
    QPushButton* Button_annuler = nullptr;
    QPushButton* Button_choix = nullptr;
    QPushButton* Button_sauver_image = nullptr;
    QPushButton* Button_image_presse_papier = nullptr;
    QPushButton* Button_texte_presse_papier = nullptr;
    QPushButton* Button_fermer = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void clic_parametres(QListWidgetItem* item);
    void sauver_image();
    void image_presse_papier(bool message);
    bool fichier_ouvert() const { return fichier_charge && fichier_charge(); }

    resultat_classification m_resultat;
    QStringList m_trace;
    QString m_texte_fichier_retenu;
    bool m_liste_lue = false;
    int m_essais = 1;               // clicks in the parameter list since the last list load
    bool m_resultat_valide = false; // the last run went through
    bool m_tableau_change = false;  // the table changed since that run
    bool m_ecrit = false;           // the window writes the table itself
    bool m_remplit_liste = false;
};
