/*
 * Builds the option panel of the Stiff diagram and carries values between its controls and
 * stiff.options. lit_controles copies the controls into the options and falls back on the last
 * accepted scale when a typed one is refused. Colours go the other way: the dialogs write them
 * straight into the options, and montre_options paints them on the buttons. After a drawing,
 * apres_dessin shows the largest value it read, which zoom_tout can turn into a new scale. The
 * window also registers two callbacks that save its options to document sections and load them
 * back, and its destructor withdraws them.
 */
#include "ui/fenetre_stiff.h"

#include "app/dialogue.h"
#include "app/parametres.h"
#include "base/nombre.h"
#include "diagrams/sections/sections_diagrammes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "session/document_principal.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

namespace {
QString en_texte(double v) { return nombre_en_texte_local(static_cast<long double>(v)); }

// The range comes before the value because a new QSpinBox covers 0 to 99 and clamps what it is
// given: a start value of 100 set first would become 99. The box belongs to parent, which deletes
// it.
QSpinBox* compteur(QWidget* parent, int mini, int maxi, int valeur)
{
    auto* s = new QSpinBox(parent);
    s->setRange(mini, maxi);
    s->setValue(valeur);
    return s;
}
}  // namespace

// The counter r numbers the grid rows: when two widgets share a row, the first takes r and the
// last r++, so a line inserted in the middle pushes down those after it. Start values of the boxes
// and lists are set before their signals are connected, so building the panel triggers no redraw
// through them.
TForm5::TForm5(QWidget* parent) : fenetre_composition(QStringLiteral("TForm5"), parent)
{
    // The diagram draws the main window's document.
    stiff.table = &tableau_principal();
    setWindowTitle(QStringLiteral(" S t i f f   "));
    m_carre = false;
    auto* g = new QGridLayout;
    int r = 0;
    edit_max = champ(g, r++, QStringLiteral("Max (meq) "), QStringLiteral("3"));
    edit_pas = champ(g, r++, QStringLiteral("Pas (meq)"), QStringLiteral("0.5"));
    edit_distance = champ(g, r++, QStringLiteral("distance entre polygone"), QStringLiteral("100"));
    g->addWidget(new QLabel(QStringLiteral("valeurs lues"), panneau), r, 0);
    valeurs_lues = new QLabel(panneau);
    g->addWidget(valeurs_lues, r++, 1);
    auto* zoom = new QPushButton(QStringLiteral("Zoom tout"), panneau);
    g->addWidget(zoom, r++, 0, 1, 2);
    connect(zoom, &QPushButton::clicked, this, [this] { zoom_tout(); });
    g->addWidget(new QLabel(QStringLiteral("afficher"), panneau), r, 0);
    afficher = new QComboBox(panneau);
    afficher->addItems({QStringLiteral("rien"), QStringLiteral("libellé"), QStringLiteral("nom"), QStringLiteral("n°"),
                        QStringLiteral("Date")});
    // affiche_nom is used as a list index, and lit_controles stores the index back in o.affichage,
    // so the order of the items must stay in step with those values.
    afficher->setCurrentIndex(affiche_nom);
    g->addWidget(afficher, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Taille des noms"), panneau), r, 0);
    taille_noms = compteur(panneau, 5, 100, 25);
    g->addWidget(taille_noms, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Taille (Na+.."), panneau), r, 0);
    taille_ions = compteur(panneau, 5, 100, 20);
    g->addWidget(taille_ions, r++, 1);
    // This order is also that of couleur1 to couleur4 in the click handler and in montre_options.
    // The buttons fill two rows of two: i = 2 lands in row 1, column 0.
    const char* const noms_pastilles[4] = {"Bord polygone", "Fond polygone", "Cadres Na+...", "Noms"};
    auto* ligne_pastilles = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        pastilles[static_cast<size_t>(i)] = new QPushButton(QString::fromUtf8(noms_pastilles[i]), panneau);
        ligne_pastilles->addWidget(pastilles[static_cast<size_t>(i)], i / 2, i % 2);
        connect(pastilles[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
            QColor* c[4] = {&stiff.options.couleur1, &stiff.options.couleur2, &stiff.options.couleur3,
                            &stiff.options.couleur4};
            const QColor n = QColorDialog::getColor(*c[i], this);
            // A cancelled dialog returns an invalid colour; leaving here keeps the old one and
            // avoids a redraw.
            if (!n.isValid())
                return;
            *c[i] = n;
            colorie_bouton(pastilles[static_cast<size_t>(i)], n);
            redessine();
        });
    }
    couleurs = new QComboBox(panneau);
    couleurs->addItems({QStringLiteral("couleur"), QStringLiteral("noir et blanc"), QStringLiteral("gris"),
                        QStringLiteral("couleur groupe")});
    g->addWidget(couleurs, r++, 0, 1, 2);
    case_transparent = new QCheckBox(QStringLiteral("Transparent"), panneau);
    case_transparent->setChecked(true);
    g->addWidget(case_transparent, r, 0);
    case_polygones = new QCheckBox(QStringLiteral("N'afficher que les polygones"), panneau);
    g->addWidget(case_polygones, r++, 1);
    case_compact = new QCheckBox(QStringLiteral("Stiff compact"), panneau);
    g->addWidget(case_compact, r++, 0);
    g->addWidget(new QLabel(QStringLiteral("épaisseur du trait"), panneau), r, 0);
    epaisseur = compteur(panneau, 1, 50, 6);
    g->addWidget(epaisseur, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("interligne des noms"), panneau), r, 0);
    interligne = compteur(panneau, 1, 200, 36);
    g->addWidget(interligne, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("maximum 1re colonne"), panneau), r, 0);
    maxi_colonne1 = compteur(panneau, 1, 40, 12);
    g->addWidget(maxi_colonne1, r++, 1);
    case_titre = new QCheckBox(QStringLiteral("Titre"), panneau);
    g->addWidget(case_titre, r, 0);
    edit_lieu = new QLineEdit(QStringLiteral("Lieu"), panneau);
    g->addWidget(edit_lieu, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Taille"), panneau), r, 0);
    taille_titre = compteur(panneau, 5, 150, 32);
    g->addWidget(taille_titre, r++, 1);
    case_gras = new QCheckBox(QStringLiteral("Gras"), panneau);
    case_gras->setChecked(true);
    g->addWidget(case_gras, r, 0);
    position = new QComboBox(panneau);
    position->addItems({QStringLiteral("à droite"), QStringLiteral("centré"), QStringLiteral("à gauche")});
    g->addWidget(position, r++, 1);
    case_titre2 = new QCheckBox(QStringLiteral("Stiff"), panneau);
    case_titre2->setChecked(true);
    g->addWidget(case_titre2, r, 0);
    format = new QComboBox(panneau);
    format->addItems({QStringLiteral("carré"), QStringLiteral("A4 ")});
    format->setCurrentIndex(1);
    g->addWidget(format, r++, 1);
    options->addLayout(g);
    options->addLayout(ligne_pastilles);

    auto* bouton_grilles = new QPushButton(QStringLiteral("Grilles"), panneau);
    options->addWidget(bouton_grilles);
    grilles = new QGroupBox(QStringLiteral("Grilles"), panneau);
    auto* gg = new QGridLayout(grilles);
    sorte_grille = new QComboBox(grilles);
    sorte_grille->addItems({QStringLiteral("AXONO horizontale"), QStringLiteral("AXONO verticale"),
                            QStringLiteral("90°,135°,135°"), QStringLiteral("90°,120°,150°"),
                            QStringLiteral("quadrillé (millimétré si..)")});
    gg->addWidget(sorte_grille, 0, 0, 1, 2);
    gg->addWidget(new QLabel(QStringLiteral("épaisseur"), grilles), 1, 0);
    largeur_grille = compteur(grilles, 1, 20, 1);
    gg->addWidget(largeur_grille, 1, 1);
    gg->addWidget(new QLabel(QStringLiteral("Interligne"), grilles), 2, 0);
    interligne_grille = compteur(grilles, 1, 1000, 25);
    gg->addWidget(interligne_grille, 2, 1);
    couleur_grille = new QPushButton(QStringLiteral("couleur"), grilles);
    couleur_gras = new QPushButton(QStringLiteral("gras"), grilles);
    gg->addWidget(couleur_grille, 3, 0);
    gg->addWidget(couleur_gras, 3, 1);
    gg->addWidget(new QLabel(QStringLiteral("multiple (pour 1 mm)"), grilles), 4, 0);
    f_mul = compteur(grilles, 1, 1000, 1);
    gg->addWidget(f_mul, 4, 1);
    gg->addWidget(new QLabel(QStringLiteral("diviseur (selon l'imprimante)"), grilles), 5, 0);
    f_div = compteur(grilles, 1, 1000, 1);
    gg->addWidget(f_div, 5, 1);
    // The visibility of this box is the grid option itself: lit_controles copies isVisible() into
    // o.grille, so the window starts without a grid and the button that opens the box also turns
    // the grid on.
    grilles->hide();
    options->addWidget(grilles);
    connect(bouton_grilles, &QPushButton::clicked, this, [this] {
        grilles->setVisible(!grilles->isVisible());
        redessine();
    });
    for (const auto& paire : {std::pair{couleur_grille, &stiff.options.couleur_grille}, {couleur_gras, &stiff.options.couleur_gras}})
        connect(paire.first, &QPushButton::clicked, this, [this, b = paire.first, c = paire.second] {
            // b and c are copied into the handler because paire lasts only for one turn of the
            // loop. c points into stiff.options, which lives as long as the window that receives
            // the click.
            const QColor n = QColorDialog::getColor(*c, this);
            if (n.isValid()) {
                *c = n;
                colorie_bouton(b, n);
                redessine();
            }
        });
    // "f_mul" and "f_div" live in the settings file.
    const auto lit = [](const char* cle) {
        // Text that is not a whole number, or is below 1, gives 1: "abc", "0" and "-3" all yield
        // 1, while " 5 " yields 5. A stored 2500 passes here and is then brought down to 1000 by
        // the range of the spin box.
        bool ok = false;
        const int v = lire_parametre(QString::fromLatin1(cle), QStringLiteral("1")).trimmed().toInt(&ok);
        return ok && v >= 1 ? v : 1;
    };
    // Both values are set before the connections below, so opening the window does not write the
    // settings back.
    f_mul->setValue(lit("f_mul"));
    f_div->setValue(lit("f_div"));
    connect(f_mul, &QSpinBox::valueChanged, this, [this](int v) {
        ecrire_parametre(QStringLiteral("f_mul"), QString::number(v));
        redessine();
    });
    connect(f_div, &QSpinBox::valueChanged, this, [this](int v) {
        ecrire_parametre(QStringLiteral("f_div"), QString::number(v));
        redessine();
    });

    // Ticking this box clears the transparent one, whose own handler then redraws too if it was
    // ticked. Unticking does not bring transparency back.
    connect(case_polygones, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            case_transparent->setChecked(false);
        redessine();
    });
    for (QCheckBox* c : {case_transparent, case_compact, case_titre, case_gras, case_titre2})
        connect(c, &QCheckBox::toggled, this, [this] { redessine(); });
    for (QComboBox* c : {afficher, couleurs, position, format, sorte_grille})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { redessine(); });
    // f_mul and f_div are absent from this list because their handlers above already redraw, after
    // storing the value.
    for (QSpinBox* s : {taille_noms, taille_ions, epaisseur, interligne, maxi_colonne1, taille_titre, largeur_grille,
                        interligne_grille})
        connect(s, &QSpinBox::valueChanged, this, [this] { redessine(); });
    connect(edit_lieu, &QLineEdit::returnPressed, this, [this] { redessine(); });
    m_cle_sections = enregistre_sections_fenetre(
        [this](donnees_dia& d) {
            // Reading the controls first makes the saved sections match what the panel shows, even
            // if nothing was redrawn since the last change.
            lit_controles();
            // Positions already held are kept. The table is read only when there are none, so a
            // save made before they were loaded can still include them.
            if (stiff.places.ligne.empty())
                stiff.places = lit_emplacements(tableau_principal(), QStringLiteral("Stiff"), k_emplacements_stiff);
            sections_depuis_stiff(stiff.options, stiff.places, d);
        },
        [this](const donnees_dia& d) {
            stiff_depuis_sections(d, stiff.options);
            montre_options();
        });
    montre_options();
}

// Both callbacks capture this, so they must be withdrawn here; otherwise a later save or load
// would call into a destroyed window.
TForm5::~TForm5() { retire_sections_fenetre(m_cle_sections); }

// Covers the values that can change without their control being touched: six colours and the place
// text, after a load or at construction. Setting the text emits no returnPressed, so nothing is
// redrawn from here.
void TForm5::montre_options()
{
    const options_stiff& o = stiff.options;
    const QColor c[4] = {o.couleur1, o.couleur2, o.couleur3, o.couleur4};
    for (int i = 0; i < 4; ++i)
        colorie_bouton(pastilles[static_cast<size_t>(i)], c[i]);
    colorie_bouton(couleur_grille, o.couleur_grille);
    colorie_bouton(couleur_gras, o.couleur_gras);
    edit_lieu->setText(o.lieu);
}

void TForm5::taille_dessin(int& W, int& H) const
{
    // The page format from the current zoom of the reference size.
    const int base = std::max(dessins().W, dessins().H);
    // Index 1 of the list is A4 and index 0 the square. The longer side serves as base for both: a
    // reference size of 800 by 600 gives 800.
    taille_page_stiff(format->currentIndex() == 1, base, W, H);
}

// Returns true in every case, because a refused entry is replaced by the last good value instead
// of stopping the drawing. On return the options therefore hold a scale that was accepted or kept
// from before.
bool TForm5::lit_controles()
{
    options_stiff& o = stiff.options;
    double maxi = 0, pas = 0;
    // Max and step are judged as a pair and restored as a pair: if Max is unreadable and the step
    // is 0.5, both fields return to m_max and m_pas. The accepted pair is then remembered for the
    // next refusal.
    if (!nombre_de(edit_max, maxi) || !nombre_de(edit_pas, pas) || !echelle_stiff_valide(maxi, pas)) {
        edit_max->setText(en_texte(m_max));
        edit_pas->setText(en_texte(m_pas));
        message->setText(QStringLiteral("Max > 0 et Pas > 0"));
        maxi = m_max;
        pas = m_pas;
    }
    m_max = o.maxi = maxi;
    m_pas = o.pas = pas;
    double d = o.distance;
    // Accepts 1 to 2000 and drops the fraction, so 150.7 is stored as 150. Outside that range the
    // option keeps its value and the field is rewritten from it.
    if (nombre_de(edit_distance, d) && d >= 1 && d <= 2000)
        o.distance = static_cast<int>(d);
    else
        edit_distance->setText(QString::number(o.distance));
    // From here on, lists are stored by index, so reordering the items of a combo box changes the
    // meaning of the stored option.
    o.taille_noms = taille_noms->value();
    o.affichage = afficher->currentIndex();
    o.taille_ions = taille_ions->value();
    o.mode_couleur = couleurs->currentIndex();
    o.transparent = case_transparent->isChecked();
    o.polygones_seuls = case_polygones->isChecked();
    o.compact = case_compact->isChecked();
    o.epaisseur = epaisseur->value();
    o.interligne = interligne->value();
    o.maxi_colonne1 = maxi_colonne1->value();
    o.titre = case_titre->isChecked();
    o.lieu = edit_lieu->text();
    o.taille_titre = taille_titre->value();
    o.gras = case_gras->isChecked();
    o.position = position->currentIndex();
    o.titre2 = case_titre2->isChecked();
    o.a4 = format->currentIndex() == 1;
    o.police = bouton_fonte->text();
    o.grille = grilles->isVisible();
    o.sorte = sorte_grille->currentIndex();
    o.largeur_grille = largeur_grille->value();
    o.interligne_grille = interligne_grille->value();
    o.f_mul = f_mul->value();
    o.f_div = f_div->value();
    return true;
}

void TForm5::apres_dessin()
{
    // Rounds to four significant digits by way of text: 12345.6 becomes "1.235e+04", then 12350.
    // Going back to a number lets the local format write it. stiff.lu_maxi itself keeps its full
    // precision for zoom_tout.
    valeurs_lues->setText(nombre_en_texte_local(static_cast<long double>(QString::number(stiff.lu_maxi, 'g', 4).toDouble())));
    // Message 819 once, when the drawing first finds no slot, not on every redraw.
    if (stiff.sans_emplacement && !m_message_montre && isVisible()) {
        // The flag is raised before the message is shown, so a redraw while it is up would not
        // show it again. A drawing made while the window is hidden leaves the flag down, and the
        // message waits for a visible one.
        m_message_montre = true;
        affiche_message(819);
    } else if (!stiff.sans_emplacement) {
        // Finding a slot again rearms the message for the next time none is found.
        m_message_montre = false;
    }
}

void TForm5::zoom_tout()
{
    double maxi = 0, pas = 0;
    // Works from the maximum read by the last drawing; when no scale can be drawn from it, the
    // fields stay as they are.
    if (!zoom_tout_stiff(stiff.lu_maxi, maxi, pas))
        return;
    // The new scale goes into the fields, not the options, because lit_controles takes Max and
    // step from the fields and would overwrite anything set directly in the options.
    edit_max->setText(en_texte(maxi));
    edit_pas->setText(en_texte(pas));
    redessine();
}
