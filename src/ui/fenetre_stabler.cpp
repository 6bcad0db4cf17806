/*
 * Builds the Stabler options panel and carries its choices into stabler.options. Most controls are
 * copied together by lit_controles, but the colours are written straight into the options by their
 * buttons, and montre_options then recolours those buttons. Check boxes, lists and counters redraw
 * at once, while the text fields wait for Return. The alkalinity list depends on the columns of
 * the main table and is filled the first time lit_controles finds it empty. After a drawing,
 * apres_dessin decides whether the user has to be told that there was no slot.
 */
#include "ui/fenetre_stabler.h"

#include "app/dialogue.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "session/document_principal.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

namespace {
QSpinBox* compteur(QWidget* parent, int mini, int maxi, int valeur)
{
    auto* s = new QSpinBox(parent);
    // The range has to come before the value: a new QSpinBox stops at 99, so the starting height
    // of 100 would be cut to 99.
    s->setRange(mini, maxi);
    s->setValue(valeur);
    return s;
}

// A swatch: left click its fill colour, right click its text colour.
class pastille : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Receives true for the right button and false for the left; while it is empty, presses do
    // nothing.
    std::function<void(bool droit)> choisit;

protected:
    // The base handler is not called, so the button never goes down and emits no clicked(); the
    // press itself does the work, which also lets the right button count.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (choisit && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
            choisit(e->button() == Qt::RightButton);
    }
};

void peint(QPushButton* b, const QColor& fond, const QColor& texte)
{
    // name() gives #rrggbb, so any transparency in the colour is left out of the style sheet.
    b->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(fond.name(), texte.name()));
}
}  // namespace

TForm11::TForm11(QWidget* parent) : fenetre_composition(QStringLiteral("TForm11"), parent)
{
    // The diagram draws the main window's document.
    stabler.table = &tableau_principal();
    setWindowTitle(QStringLiteral("Stabler"));
    m_carre = false;
    auto* g = new QGridLayout;
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Hauteur d'un élément"), panneau), r, 0);
    hauteur = compteur(panneau, 40, 1000, 100);
    g->addWidget(hauteur, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Taille"), panneau), r, 0);
    taille = compteur(panneau, 5, 100, 30);
    g->addWidget(taille, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("afficher"), panneau), r, 0);
    afficher = new QComboBox(panneau);
    afficher->addItems({QStringLiteral("rien"), QStringLiteral("libellé"), QStringLiteral("nom"), QStringLiteral("n°"),
                        QStringLiteral("Date")});
    afficher->setCurrentIndex(affiche_nom);
    g->addWidget(afficher, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Format"), panneau), r, 0);
    format = new QComboBox(panneau);
    format->addItems({QStringLiteral("carré"), QStringLiteral("A4 ")});
    // Index 1 is A4: lit_controles and taille_dessin both test for that number, so the order of
    // the items has to stay.
    format->setCurrentIndex(1);
    g->addWidget(format, r++, 1);
    case_titre = new QCheckBox(QStringLiteral("Titre"), panneau);
    case_titre->setChecked(true);
    g->addWidget(case_titre, r, 0);
    edit_lieu = new QLineEdit(QStringLiteral("Lieu"), panneau);
    g->addWidget(edit_lieu, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Taille du titre"), panneau), r, 0);
    taille_titre = compteur(panneau, 5, 150, 32);
    g->addWidget(taille_titre, r++, 1);
    case_gras = new QCheckBox(QStringLiteral("Gras"), panneau);
    case_gras->setChecked(true);
    g->addWidget(case_gras, r, 0);
    position = new QComboBox(panneau);
    position->addItems({QStringLiteral("à droite"), QStringLiteral("centré"), QStringLiteral("à gauche")});
    g->addWidget(position, r++, 1);
    case_titre2 = new QCheckBox(QStringLiteral("Stabler"), panneau);
    case_titre2->setChecked(true);
    g->addWidget(case_titre2, r, 0);
    case_exterieur = new QCheckBox(QStringLiteral("écriture extérieure"), panneau);
    case_exterieur->setChecked(true);
    g->addWidget(case_exterieur, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Texte alcalinité"), panneau), r, 0);
    edit_alcalinite = new QLineEdit(QStringLiteral("Alcalinité"), panneau);
    g->addWidget(edit_alcalinite, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("données alcalinité"), panneau), r, 0);
    donnees_alcalinite = new QComboBox(panneau);
    g->addWidget(donnees_alcalinite, r++, 1);
    couleur_noms = new QPushButton(QStringLiteral("noms et titre"), panneau);
    g->addWidget(couleur_noms, r++, 0, 1, 2);
    options->addLayout(g);
    auto* gp = new QGridLayout;
    // The position in this list is also the index into pastilles, fonds and textes, so the names
    // must follow the diagram's segment order.
    const char* const noms[nb_segments_stabler] = {"Ca", "Mg", "Na", "K", "Alcalinité", "SO4", "Cl", "NO3", "H+", "OH-"};
    for (int i = 0; i < nb_segments_stabler; ++i) {
        auto* b = new pastille(QString::fromUtf8(noms[i]), panneau);
        b->setToolTip(QStringLiteral("Clik gauche => couleur fond\nClik droit => couleur  texte"));
        pastilles[static_cast<size_t>(i)] = b;
        // Two swatches to a row: SO4, with i = 5, lands in row 2, column 1.
        gp->addWidget(b, i / 2, i % 2);
        b->choisit = [this, i](bool droit) {
            // c refers to the option itself, so the assignment below stores the new colour
            // directly. A cancelled dialog returns an invalid colour and leaves the old one.
            QColor& c = droit ? stabler.options.textes[static_cast<size_t>(i)] : stabler.options.fonds[static_cast<size_t>(i)];
            const QColor n = QColorDialog::getColor(c, this);
            if (!n.isValid())
                return;
            c = n;
            // lit_controles does not touch the colours, so the swatches are refreshed from the
            // options here.
            montre_options();
            redessine();
        };
    }
    options->addLayout(gp);
    // The names have a single colour, so an ordinary button and its clicked signal are enough.
    connect(couleur_noms, &QPushButton::clicked, this, [this] {
        const QColor n = QColorDialog::getColor(stabler.options.couleur_noms, this);
        if (n.isValid()) {
            stabler.options.couleur_noms = n;
            montre_options();
            redessine();
        }
    });
    // The swatch caption follows each keystroke, while the diagram waits for Return.
    connect(edit_alcalinite, &QLineEdit::textChanged, this,
            [this](const QString& t) { pastilles[seg_alcalinite]->setText(t); });
    connect(edit_alcalinite, &QLineEdit::returnPressed, this, [this] { redessine(); });
    connect(edit_lieu, &QLineEdit::returnPressed, this, [this] { redessine(); });
    for (QCheckBox* c : {case_titre, case_gras, case_titre2, case_exterieur})
        connect(c, &QCheckBox::toggled, this, [this] { redessine(); });
    for (QComboBox* c : {afficher, format, position, donnees_alcalinite})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { redessine(); });
    for (QSpinBox* s : {hauteur, taille, taille_titre})
        connect(s, &QSpinBox::valueChanged, this, [this] { redessine(); });
    // Gives the swatches and the names button their first colours, taken from the diagram's
    // default options.
    montre_options();
}

void TForm11::remplit_alcalinite()
{
    const grille_texte& t = tableau_principal();
    QStringList l;
    // These headings are offered only if the table has them, and in this order, ahead of the
    // measured columns.
    for (const char* n : {"n", "TDS", "Libellé", "Groupe"})
        if (cherche_colonne(t, QString::fromUtf8(n)) >= 0)
            l << QString::fromUtf8(n);
    const int debut = cherche_colonne(t, QStringLiteral("T°C"));
    // Row 0 holds the headings, so this adds the title of every column from T°C to the last.
    // Without T°C the whole range is left out.
    if (debut >= 0)
        for (int c = debut; c < t.ColCount(); ++c)
            l << t.cellule(c, 0);
    // Added even if the table lacks it, so the list is never empty and lit_controles does not fill
    // it again on each reading.
    if (!l.contains(QStringLiteral("HCO3")))
        l << QStringLiteral("HCO3");
    const QString avant = stabler.options.colonne_alcalinite;
    // clear and addItems change the current index; unblocked, each change would call redessine
    // with the list half filled.
    QSignalBlocker b(donnees_alcalinite);
    donnees_alcalinite->clear();
    donnees_alcalinite->addItems(l);
    // indexOf gives -1 for a column that is gone, which becomes 0, the first choice. With the list
    // n, TDS, HCO3, a stored HCO3 selects index 2.
    donnees_alcalinite->setCurrentIndex(std::max(0, static_cast<int>(l.indexOf(avant))));
}

void TForm11::montre_options()
{
    const options_stabler& o = stabler.options;
    for (int i = 0; i < nb_segments_stabler; ++i)
        peint(pastilles[static_cast<size_t>(i)], o.fonds[static_cast<size_t>(i)], o.textes[static_cast<size_t>(i)]);
    peint(couleur_noms, o.couleur_noms, Qt::white);
}

void TForm11::taille_dessin(int& W, int& H) const
{
    // The longer side sets the scale and taille_page_stiff works out W and H from it. The format
    // is read from the control, so the size does not depend on lit_controles having run.
    const int base = std::max(dessins().W, dessins().H);
    taille_page_stiff(format->currentIndex() == 1, base, W, H);
}

bool TForm11::lit_controles()
{
    options_stabler& o = stabler.options;
    // A list that already has entries is kept; showing new table columns takes another call to
    // remplit_alcalinite.
    if (donnees_alcalinite->count() == 0)
        remplit_alcalinite();
    o.hauteur = hauteur->value();
    o.taille = taille->value();
    o.affichage = afficher->currentIndex();
    o.a4 = format->currentIndex() == 1;
    o.titre = case_titre->isChecked();
    o.lieu = edit_lieu->text();
    o.taille_titre = taille_titre->value();
    o.gras = case_gras->isChecked();
    o.position = position->currentIndex();
    o.titre2 = case_titre2->isChecked();
    o.exterieur = case_exterieur->isChecked();
    o.texte_alcalinite = edit_alcalinite->text();
    // With no current choice, the column already stored in the options stays in force.
    if (!donnees_alcalinite->currentText().isEmpty())
        o.colonne_alcalinite = donnees_alcalinite->currentText();
    o.police = bouton_fonte->text();
    return true;
}

void TForm11::apres_dessin()
{
    // A hidden window leaves the flag unset, so the message still appears at the first drawing
    // made while it is visible.
    if (stabler.sans_emplacement && !m_message_montre && isVisible()) {
        // Set before the message is shown, so a redraw while the message is open does not show it
        // a second time.
        m_message_montre = true;
        affiche_message(816);
    } else if (!stabler.sans_emplacement) {
        // A drawing that finds a slot rearms the message for the next time there is none.
        m_message_montre = false;
    }
}
