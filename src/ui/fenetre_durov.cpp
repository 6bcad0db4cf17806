/*
 * Builds the option panel of the Durov diagram and ties it to the diagram object. Changing a
 * control asks for a redraw; lit_controles copies the whole panel into durov.options, and
 * apres_dessin reports the counts left by the drawing. Signals are connected only after the
 * starting values are set, so filling the panel triggers no drawing.
 */
#include "ui/fenetre_durov.h"
#include "session/document_principal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TForm_durov::TForm_durov(QWidget* parent) : fenetre_composition(QStringLiteral("TForm_durov"), parent)
{
    // The diagram draws the main window's document.
    durov.table = &tableau_principal();
    // A pointer to the shared grid, not a copy, so a later drawing sees the group options as they
    // are then.
    durov.groupes = &grille_options_groupes();
    setWindowTitle(QStringLiteral("Diagramme de Durov"));
    const options_durov defaut;
    auto* g = new QGridLayout;
    int r = 0;
    case_titre = new QCheckBox(QStringLiteral("Titre"), panneau);
    case_titre->setObjectName(QStringLiteral("titre"));
    case_titre->setChecked(defaut.titre);
    g->addWidget(case_titre, r, 0);
    edit_titre = new QLineEdit(defaut.texte_titre, panneau);
    edit_titre->setObjectName(QStringLiteral("texte_titre"));
    g->addWidget(edit_titre, r++, 1);
    // Adds a labelled number field on its own row and moves r to the next. setValue comes before
    // connect, since a redraw here would run while later controls are still null.
    const auto entier = [&](const QString& texte, const char* nom, int mini, int maxi, int valeur) {
        g->addWidget(new QLabel(texte, panneau), r, 0);
        QSpinBox* s = champ_entier(panneau, nom, mini, maxi);
        s->setValue(valeur);
        g->addWidget(s, r++, 1);
        connect(s, &QSpinBox::valueChanged, this, [this] { redessine(); });
        return s;
    };
    taille_titre = entier(QStringLiteral("Taille du titre"), "taille_titre", 5, 150, defaut.taille_titre);
    taille_noms = entier(QStringLiteral("Taille des ions"), "taille_noms", 5, 100, defaut.taille_noms);
    case_legende = new QCheckBox(QStringLiteral("Légende"), panneau);
    case_legende->setObjectName(QStringLiteral("legende"));
    case_legende->setChecked(defaut.legende);
    g->addWidget(case_legende, r++, 0, 1, 2);
    taille_legende = entier(QStringLiteral("Taille de la légende"), "taille_legende", 5, 100, defaut.taille_legende);
    case_projections = new QCheckBox(QStringLiteral("Lignes de projection sur le carré"), panneau);
    case_projections->setObjectName(QStringLiteral("projections"));
    case_projections->setChecked(defaut.projections);
    g->addWidget(case_projections, r++, 0, 1, 2);
    couleurs = new QComboBox(panneau);
    couleurs->setObjectName(QStringLiteral("mode_couleur"));
    couleurs->addItems({QStringLiteral("couleur"), QStringLiteral("noir et blanc"), QStringLiteral("gris")});
    g->addWidget(couleurs, r++, 0, 1, 2);
    options->addLayout(g);
    compte = new QLabel(panneau);
    compte->setObjectName(QStringLiteral("compte"));
    compte->setWordWrap(true);
    options->addWidget(compte);

    // A new title is drawn on Enter, not at each keystroke.
    connect(edit_titre, &QLineEdit::returnPressed, this, [this] { redessine(); });
    for (QCheckBox* c : {case_titre, case_legende, case_projections})
        connect(c, &QCheckBox::toggled, this, [this] { redessine(); });
    connect(couleurs, &QComboBox::currentIndexChanged, this, [this] { redessine(); });
}

bool TForm_durov::lit_controles()
{
    options_durov& o = durov.options;
    o.titre = case_titre->isChecked();
    o.texte_titre = edit_titre->text();
    o.taille_titre = taille_titre->value();
    o.taille_noms = taille_noms->value();
    o.legende = case_legende->isChecked();
    o.taille_legende = taille_legende->value();
    o.projections = case_projections->isChecked();
    // The list index itself is the colour mode: 0 couleur, 1 noir et blanc, 2 gris. Reordering the
    // entries would change their meaning.
    o.mode_couleur = couleurs->currentIndex();
    // The caption of the font button serves as the font name.
    o.police = bouton_fonte->text();
    return true;
}

void TForm_durov::apres_dessin()
{
    // Only waters with a group are drawn; those lacking every cation or anion have no point.
    QString t = QStringLiteral("%1 analyses placées").arg(durov.places);
    // With 12 placed and 2 without position, the label reads "12 analyses placées, 2 sans cations
    // ou sans anions"; at zero the second half is left out.
    if (durov.sans_position > 0)
        t += QStringLiteral(", %1 sans cations ou sans anions").arg(durov.sans_position);
    compte->setText(t);
}
