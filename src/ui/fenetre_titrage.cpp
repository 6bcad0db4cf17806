/*
 * Runs the titration simulation window: a square drawing on the left, a panel of parameters on the
 * right. A redraw reads the whole panel through lit_controles, draws into image_ecran, then
 * refreshes the result labels and the displayed image. lit_controles accepts the panel as a whole
 * or returns to derniers_bons, the last set that passed the check. Since the fields are read again
 * at each redraw, code that changes the model directly must call montre_options before redessine.
 * The mouse handlers follow the curve, zoom by dragging and restore the default axes.
 */
#include "ui/fenetre_titrage.h"

#include "base/nombre.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Factor of one press on the arrow buttons: two presses the same way multiply or divide by ten.
constexpr double k_racine_dix = 3.162277660168379332;

QString texte_point(double x)
{
    // Values written back into fields use a point, as the axis grid always did.
    return nombre_en_texte(static_cast<long double>(x));
}

// QColor::name() gives "#rrggbb", so any transparency of the colour is not shown on the button.
void colorie(QPushButton* b, const QColor& c)
{
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}
} // namespace

// The panel is filled from top to bottom, with widgets kept in members when another method needs
// them. The constructor draws no curve: it ends by putting the default options into the fields.
TForm9_pH::TForm9_pH(QWidget* parent)
    : fenetre_diagramme(QStringLiteral("TForm9_pH"), parent, {false, false, false, false})
{
    setWindowTitle(QStringLiteral("Simulation de dosage"));
    // The drawing is square, as tall as the screen allows beside the panel.
    image_ecran = image_ecran_carree(60);
    auto* principal = new QHBoxLayout(this);
    montre_image();
    defilement->setMinimumWidth(400);
    defilement->setWidgetResizable(false);
    principal->addWidget(defilement, 1);

    auto* panneau = new QWidget(this);
    auto* colonne = new QVBoxLayout(panneau);
    colonne->setSpacing(2);
    // e is a reference to the member pointer, so the helper both creates the field and stores it
    // where lit_controles will look for it.
    auto ligne_edit = [&](QGridLayout* g, int r, const QString& texte, QLineEdit*& e) {
        g->addWidget(new QLabel(texte, panneau), r, 0);
        e = new QLineEdit(panneau);
        e->setMaximumWidth(90);
        g->addWidget(e, r, 1);
        connect(e, &QLineEdit::returnPressed, this, [this] { redessine(); });
    };

    grille_axes = new QTableWidget(2, 3, panneau);
    grille_axes->setHorizontalHeaderLabels({QStringLiteral("mini"), QStringLiteral("maxi"), QStringLiteral("pas")});
    grille_axes->setVerticalHeaderLabels({QStringLiteral("v"), QStringLiteral("pH")});
    grille_axes->setFixedHeight(80);
    grille_axes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // With this policy a right click on the table emits a signal instead of opening a menu; here
    // it restores the default axes.
    grille_axes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grille_axes, &QWidget::customContextMenuRequested, this, [this] {
        grille_par_defaut();
        redessine();
    });
    colonne->addWidget(grille_axes);

    auto* echantillon = new QGridLayout;
    ligne_edit(echantillon, 0, QStringLiteral("Volume initial de l'échantillon en mL"), edit_V0);
    ligne_edit(echantillon, 1, QStringLiteral("Concentration de l'échantillon en mol.L-1"), edit_C0);
    ligne_edit(echantillon, 2, QStringLiteral("Réactif  dans la burette mol.L-1"), edit_Cb);
    const QString noms_pka[3] = {QStringLiteral("A <=> B + H  pKa1= "), QStringLiteral("B <=> C + H  pKa2="),
                                 QStringLiteral("C <=> D + H  pKa3=")};
    // Rows 0 to 2 hold the fields above, so the three pKa take rows 3 to 5 and the initial pH row
    // 6. The box and the value are read separately: unticking a pKa keeps its number.
    for (int i = 0; i < 3; ++i) {
        case_pka[static_cast<size_t>(i)] = new QCheckBox(noms_pka[i], panneau);
        echantillon->addWidget(case_pka[static_cast<size_t>(i)], 3 + i, 0);
        edit_pka[static_cast<size_t>(i)] = new QLineEdit(panneau);
        edit_pka[static_cast<size_t>(i)]->setMaximumWidth(90);
        echantillon->addWidget(edit_pka[static_cast<size_t>(i)], 3 + i, 1);
        connect(edit_pka[static_cast<size_t>(i)], &QLineEdit::returnPressed, this, [this] { redessine(); });
    }
    case_ph_initial = new QCheckBox(QStringLiteral("pH initial de l'échantillon ="), panneau);
    echantillon->addWidget(case_ph_initial, 6, 0);
    edit_ph_initial = new QLineEdit(panneau);
    edit_ph_initial->setMaximumWidth(90);
    echantillon->addWidget(edit_ph_initial, 6, 1);
    connect(case_ph_initial, &QCheckBox::clicked, this, [this] { redessine(); });
    colonne->addLayout(echantillon);

    auto* activite = new QHBoxLayout;
    case_activite = new QCheckBox(QStringLiteral("coef. d'activité"), panneau);
    activite->addWidget(case_activite);
    for (size_t i = 0; i < 4; ++i) {
        edit_gamma[i] = new QLineEdit(panneau);
        edit_gamma[i]->setMaximumWidth(40);
        edit_gamma[i]->setToolTip(QString(QChar(u'A' + static_cast<char16_t>(i))));
        activite->addWidget(edit_gamma[i]);
    }
    colonne->addLayout(activite);

    // Each button's id is its place in the list. lit_controles casts these ids to enumerations and
    // montre_options does the reverse, so the order of the texts must follow those types.
    auto groupe_radio = [&](const QString& titre, const QStringList& choix, QButtonGroup*& g) {
        auto* boite = new QGroupBox(titre, panneau);
        auto* l = new QHBoxLayout(boite);
        g = new QButtonGroup(this);
        for (int i = 0; i < choix.size(); ++i) {
            auto* b = new QRadioButton(choix.at(i), boite);
            g->addButton(b, i);
            l->addWidget(b);
        }
        return boite;
    };
    colonne->addWidget(groupe_radio(QStringLiteral("réactif"), {QStringLiteral("acide"), QStringLiteral("basique")}, reactif));
    // idClicked, like clicked on the check boxes, fires only for the user. When montre_options
    // sets the same buttons from code no redraw follows, which lets it run inside lit_controles
    // without looping.
    connect(reactif, &QButtonGroup::idClicked, this, [this] { redessine(); });
    auto* resolution = new QGridLayout;
    ligne_edit(resolution, 0, QStringLiteral("résolution"), edit_resolution);
    colonne->addLayout(resolution);

    auto* courbe = groupe_radio(QStringLiteral("Courbe pH=f(v)"),
                                {QStringLiteral("points"), QStringLiteral("lignes"), QStringLiteral("cercles")}, style_courbe);
    epaisseur_courbe = new QSpinBox(courbe);
    epaisseur_courbe->setRange(1, 20);
    courbe->layout()->addWidget(new QLabel(QStringLiteral("épaisseur"), courbe));
    courbe->layout()->addWidget(epaisseur_courbe);
    colonne->addWidget(courbe);
    auto* especes = groupe_radio(QStringLiteral("% des espèces"),
                                 {QStringLiteral("points"), QStringLiteral("cercles"), QStringLiteral("aucune")}, style_especes);
    epaisseur_especes = new QSpinBox(especes);
    epaisseur_especes->setRange(1, 20);
    especes->layout()->addWidget(new QLabel(QStringLiteral("épaisseur"), especes));
    especes->layout()->addWidget(epaisseur_especes);
    colonne->addWidget(especes);
    connect(style_courbe, &QButtonGroup::idClicked, this, [this] { redessine(); });
    connect(style_especes, &QButtonGroup::idClicked, this, [this] { redessine(); });

    auto* extra = new QHBoxLayout;
    case_derivee = new QCheckBox(QStringLiteral("dérivée seconde"), panneau);
    case_gran = new QCheckBox(QStringLiteral("courbe de Gran"), panneau);
    extra->addWidget(case_derivee);
    extra->addWidget(case_gran);
    connect(case_derivee, &QCheckBox::clicked, this, [this] { redessine(); });
    connect(case_gran, &QCheckBox::clicked, this, [this] { redessine(); });
    colonne->addLayout(extra);
    auto* virages = new QGridLayout;
    ligne_edit(virages, 0, QStringLiteral("pH virage 1"), edit_virage1);
    ligne_edit(virages, 1, QStringLiteral("pH virage 2"), edit_virage2);
    colonne->addLayout(virages);

    auto* titre = new QHBoxLayout;
    case_titre = new QCheckBox(QStringLiteral("Titre"), panneau);
    edit_titre = new QLineEdit(panneau);
    taille_titre = new QSpinBox(panneau);
    taille_titre->setRange(4, 200);
    case_gras = new QCheckBox(QStringLiteral("Gras"), panneau);
    titre->addWidget(case_titre);
    titre->addWidget(edit_titre, 1);
    titre->addWidget(taille_titre);
    titre->addWidget(case_gras);
    colonne->addLayout(titre);

    auto* couleurs = new QHBoxLayout;
    for (size_t k = 0; k < 4; ++k) {
        couleurs_especes[k] = new QPushButton(QString(QChar(u'A' + static_cast<char16_t>(k))), panneau);
        couleurs_especes[k]->setMaximumWidth(40);
        // The colour goes straight into titrage.options. lit_controles starts from a copy of those
        // options and no field holds a colour, so the choice carries over to the redraw.
        connect(couleurs_especes[k], &QPushButton::clicked, this, [this, k] {
            const QColor c = QColorDialog::getColor(titrage.options.couleurs[k], this);
            if (!c.isValid())
                return;
            titrage.options.couleurs[k] = c;
            colorie(couleurs_especes[k], c);
            redessine();
        });
        couleurs->addWidget(couleurs_especes[k]);
    }
    colonne->addLayout(couleurs);

    auto* boutons = new QHBoxLayout;
    // Returns the button so that a caller can add to it, as the two arrows do with their tooltips.
    auto bouton = [&](const QString& texte, auto action) {
        auto* b = new QPushButton(texte, panneau);
        connect(b, &QPushButton::clicked, this, action);
        boutons->addWidget(b);
        return b;
    };
    bouton(QStringLiteral("Redessiner"), [this] { redessine(); });
    bouton(QStringLiteral("par dessus"), [this] { redessine(true); });
    bouton(QStringLiteral("↓"), [this] { change_concentrations(false); })->setToolTip(QStringLiteral("C0 et Cb ÷ √10"));
    bouton(QStringLiteral("↑"), [this] { change_concentrations(true); })->setToolTip(QStringLiteral("C0 et Cb × √10"));
    colonne->addLayout(boutons);
    auto* sorties = new QHBoxLayout;
    auto* presse = new QPushButton(QStringLiteral("Presse papier"), panneau);
    auto* enregistre = new QPushButton(QStringLiteral("Enregistrer l'image"), panneau);
    auto* retour = new QPushButton(QStringLiteral("Tableau"), panneau);
    connect(presse, &QPushButton::clicked, this, [this] {
        // The receiver gets a pointer to a member of this window, not a copy, with the size of the
        // screen image as the size to export.
        emit export_image_demande(&titrage, k_mode_presse_papier, image_ecran.width(), image_ecran.height());
    });
    connect(enregistre, &QPushButton::clicked, this, [this] {
        emit export_image_demande(&titrage, k_mode_fichier, image_ecran.width(), image_ecran.height());
    });
    connect(retour, &QPushButton::clicked, this, [this] {
        // On its own (no table to go back to) the window just closes.
        if (isSignalConnected(QMetaMethod::fromSignal(&fenetre_outil::retour_demande)))
            emit retour_demande();
        else
            close();
    });
    sorties->addWidget(presse);
    sorties->addWidget(enregistre);
    sorties->addWidget(retour);
    colonne->addLayout(sorties);

    etiquette_depart = new QLabel(panneau);
    colonne->addWidget(etiquette_depart);
    // The loop takes references because it fills the array of labels itself.
    for (auto& e : etiquettes_equivalence) {
        e = new QLabel(panneau);
        colonne->addWidget(e);
    }
    etiquette_pointeur = new QLabel(panneau);
    colonne->addWidget(etiquette_pointeur);
    auto* especes_pointeur = new QHBoxLayout;
    for (size_t k = 0; k < 4; ++k) {
        pourcentages[k] = new QLabel(panneau);
        especes_pointeur->addWidget(pourcentages[k]);
    }
    barre_especes = new QLabel(panneau);
    // At 100 pixels wide, the bar gives one pixel to each percent of a species.
    barre_especes->setFixedSize(100, 14);
    especes_pointeur->addWidget(barre_especes);
    colonne->addLayout(especes_pointeur);
    message = new QLabel(panneau);
    message->setStyleSheet(QStringLiteral("color: #b00000"));
    message->setWordWrap(true);
    colonne->addWidget(message);
    colonne->addStretch(1);
    principal->addWidget(panneau);

    // derniers_bons needs a valid set before the first reading, since a refusal copies it back
    // into titrage.options.
    derniers_bons = titrage.options;
    montre_options();
}

// Takes the six axis values from a default-constructed model and leaves volumes, concentrations
// and constants alone. The fields must be refreshed here, or the next redraw would read the old
// axes back from the table.
void TForm9_pH::grille_par_defaut()
{
    const modele_titrage d;
    titrage.options.modele.v_mini = d.v_mini;
    titrage.options.modele.v_maxi = d.v_maxi;
    titrage.options.modele.v_pas = d.v_pas;
    titrage.options.modele.ph_mini = d.ph_mini;
    titrage.options.modele.ph_maxi = d.ph_maxi;
    titrage.options.modele.ph_pas = d.ph_pas;
    montre_options();
}

// Rewrites the whole panel from titrage.options. Text typed since the last reading is replaced, so
// a caller that wants to keep it must run lit_controles first, as change_concentrations does.
void TForm9_pH::montre_options()
{
    const options_titrage& o = titrage.options;
    const modele_titrage& m = o.modele;
    const double axes[2][3] = {{m.v_mini, m.v_maxi, m.v_pas}, {m.ph_mini, m.ph_maxi, m.ph_pas}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = grille_axes->item(r, c);
            // The table starts without items; the first call creates them and later ones only
            // change their text.
            if (!item) {
                item = new QTableWidgetItem;
                grille_axes->setItem(r, c, item);
            }
            item->setText(texte_point(axes[r][c]));
        }
    edit_V0->setText(nombre_en_texte_local(m.V0));
    edit_C0->setText(nombre_en_texte_local(m.C0));
    edit_Cb->setText(nombre_en_texte_local(m.Cb));
    for (size_t i = 0; i < 3; ++i) {
        case_pka[i]->setChecked(m.pka_coche[i]);
        edit_pka[i]->setText(nombre_en_texte_local(m.pka[i]));
    }
    case_activite->setChecked(m.activite);
    for (size_t i = 0; i < 4; ++i)
        edit_gamma[i]->setText(nombre_en_texte_local(m.gamma[i]));
    case_ph_initial->setChecked(m.ph_initial_coche);
    edit_ph_initial->setText(nombre_en_texte_local(m.ph_initial));
    // The group is exclusive, so checking one button releases the other. Id 1 is the basic
    // reagent, the same test as in lit_controles.
    reactif->button(m.reactif_basique ? 1 : 0)->setChecked(true);
    edit_resolution->setText(QString::number(m.resolution));
    style_courbe->button(static_cast<int>(o.courbe))->setChecked(true);
    epaisseur_courbe->setValue(o.epaisseur_courbe);
    style_especes->button(static_cast<int>(o.especes))->setChecked(true);
    epaisseur_especes->setValue(o.epaisseur_especes);
    case_derivee->setChecked(o.derivee_seconde);
    case_gran->setChecked(o.gran);
    edit_virage1->setText(nombre_en_texte_local(o.ph_virage1));
    edit_virage2->setText(nombre_en_texte_local(o.ph_virage2));
    case_titre->setChecked(o.titre);
    edit_titre->setText(o.texte_titre);
    taille_titre->setValue(o.taille_titre);
    case_gras->setChecked(o.gras);
    for (size_t k = 0; k < 4; ++k)
        colorie(couleurs_especes[k], o.couleurs[k]);
}

// Works on a copy, so titrage.options is never left half updated. Returns false after putting the
// last good set back into both the options and the fields.
bool TForm9_pH::lit_controles()
{
    options_titrage o = titrage.options;
    modele_titrage& m = o.modele;
    bool lisible = true;
    // One unreadable field is enough to clear lisible, but reading goes on to the end; the values
    // collected are then dropped with the copy.
    auto lit = [&](const QString& texte) {
        if (!est_nombre(texte.trimmed()))
            lisible = false;
        return static_cast<double>(valeur_nombre(texte));
    };
    // A cell without an item reads as empty text instead of dereferencing a null pointer.
    auto cellule = [&](int r, int c) { return grille_axes->item(r, c) ? grille_axes->item(r, c)->text() : QString(); };
    m.v_mini = lit(cellule(0, 0));
    m.v_maxi = lit(cellule(0, 1));
    m.v_pas = lit(cellule(0, 2));
    m.ph_mini = lit(cellule(1, 0));
    m.ph_maxi = lit(cellule(1, 1));
    m.ph_pas = lit(cellule(1, 2));
    m.V0 = lit(edit_V0->text());
    m.C0 = lit(edit_C0->text());
    m.Cb = lit(edit_Cb->text());
    for (size_t i = 0; i < 3; ++i) {
        m.pka_coche[i] = case_pka[i]->isChecked();
        // The number is read even when its box is unticked, so a pKa that is not a number refuses
        // the whole panel in either state. The activity coefficients below follow the same rule.
        m.pka[i] = lit(edit_pka[i]->text());
    }
    m.activite = case_activite->isChecked();
    for (size_t i = 0; i < 4; ++i)
        m.gamma[i] = lit(edit_gamma[i]->text());
    m.ph_initial_coche = case_ph_initial->isChecked();
    m.ph_initial = lit(edit_ph_initial->text());
    m.reactif_basique = reactif->checkedId() == 1;
    // The bounds are applied before the cast because converting a double too large for an int is
    // undefined. 1e12 becomes 10000000, -5 becomes -1 and 12.9 becomes 12; the model check then
    // sees the result.
    m.resolution = static_cast<int>(std::clamp(lit(edit_resolution->text()), -1.0, 1e7));
    // The leading :: names the enumeration, which the member of the same name hides here.
    // checkedId() is -1 when no button is checked, and max turns that into the first choice.
    o.courbe = static_cast<::style_courbe>(std::max(0, style_courbe->checkedId()));
    o.epaisseur_courbe = epaisseur_courbe->value();
    o.especes = static_cast<::style_especes>(std::max(0, style_especes->checkedId()));
    o.epaisseur_especes = epaisseur_especes->value();
    o.derivee_seconde = case_derivee->isChecked();
    o.gran = case_gran->isChecked();
    o.ph_virage1 = lit(edit_virage1->text());
    o.ph_virage2 = lit(edit_virage2->text());
    o.titre = case_titre->isChecked();
    o.texte_titre = edit_titre->text();
    o.taille_titre = taille_titre->value();
    o.gras = case_gras->isChecked();
    // The model is checked only once all the numbers are readable, so a typing error is reported
    // as such and not as a fault of the model.
    const QString faute = lisible ? verifie_modele_titrage(m) : QStringLiteral("valeur non numérique");
    if (!faute.isEmpty()) {
        // The fields go back to the last values that could be drawn.
        message->setText(faute);
        titrage.options = derniers_bons;
        montre_options();
        return false;
    }
    message->clear();
    // The options and their fallback change together, only after the check, which keeps
    // derniers_bons equal to a set that was accepted.
    titrage.options = o;
    derniers_bons = o;
    return true;
}

// With par_dessus true the new curve is asked to go over the picture already in image_ecran.
void TForm9_pH::redessine(bool par_dessus)
{
    // The result is ignored on purpose of the fallback: after a refusal the options hold the last
    // good set, which is drawn while the message stays visible.
    lit_controles();
    if (image_ecran.isNull())
        image_ecran = image_ecran_carree(60);
    titrage.par_dessus = par_dessus;
    {
        // The inner block ends the painter before montre_image uses the image. traite_canvas takes
        // the height before the width.
        QPainter p(&image_ecran);
        titrage.traite_canvas(p, k_mode_ecran, image_ecran.height(), image_ecran.width());
    }
    // The flag holds for this one drawing; left on, it would also affect later uses of titrage,
    // such as an export.
    titrage.par_dessus = false;
    montre_resultats();
    montre_image();
}

void TForm9_pH::change_concentrations(bool multiplie)
{
    // Reads the fields first so that a concentration just typed is the one scaled. Starting from
    // 0.1, one press up gives about 0.316 and a second about 1.
    lit_controles();
    modele_titrage& m = titrage.options.modele;
    m.C0 = multiplie ? m.C0 * k_racine_dix : m.C0 / k_racine_dix;
    m.Cb = multiplie ? m.Cb * k_racine_dix : m.Cb / k_racine_dix;
    // The scaled values must reach the fields before redessine, which reads them again. Drawing
    // over the old curve then lets the two be compared.
    montre_options();
    redessine(true);
}

void TForm9_pH::montre_resultats()
{
    const courbe_titrage& c = titrage.courbe;
    etiquette_depart->setText(c.etiquette_depart);
    // Three labels serve a list that may be shorter. With one equivalence the first shows "pHeq 1"
    // and the others are emptied, so no value from an earlier curve remains.
    for (size_t k = 0; k < 3; ++k)
        etiquettes_equivalence[k]->setText(
            k < c.equivalences.size()
                ? QStringLiteral("pHeq %1 : ").arg(k + 1) + etiquette_ph(c.equivalences[k].v, c.equivalences[k].ph)
                : QString());
}

// Takes a point in image pixels and compares two pH values at its volume: the one under the
// pointer and the one the curve gives. The species shares are computed from the curve's pH.
void TForm9_pH::suit_pointeur(QPoint q)
{
    const int W = image_ecran.width();
    if (W <= 0)
        return;
    const modele_titrage& m = titrage.options.modele;
    const axes_titrage a = axes_effectifs(m);
    // Pixels are converted to a drawing of 1000 units: on an image 800 pixels wide, x = 400
    // becomes 500. The width also scales y, which relies on the image being square.
    const double v = volume_en_x(a, q.x() * 1000.0 / W);
    const double ph_pointeur = ph_en_y(a, q.y() * 1000.0 / W);
    const double ph = ph_au_volume(m, titrage.courbe, v);
    etiquette_pointeur->setText(QStringLiteral("(") + format_fixe(5, 2, v) + QStringLiteral(" ; ")
                                + format_fixe(5, 2, ph_pointeur) + QStringLiteral(") pH(") + format_fixe(5, 2, v)
                                + QStringLiteral(")=") + format_fixe(5, 3, ph) + QStringLiteral(" "));
    const auto e = especes(m, constantes_acidite(m), ph);
    QImage barre(barre_especes->size(), QImage::Format_RGB32);
    barre.fill(Qt::white);
    QPainter p(&barre);
    double x = 0;
    for (size_t k = 0; k < 4; ++k) {
        // Dividing by C0 turns a species' concentration into its share: 0.025 out of 0.1 gives
        // 0.25, shown as 25.0 and drawn 25 pixels wide. With C0 at zero, the share is 0 instead of
        // a division by zero.
        const double f = m.C0 > 0 ? e[k] / m.C0 : 0;
        pourcentages[k]->setText(QString(QChar(u'A' + static_cast<char16_t>(k))) + QStringLiteral("%") + format_fixe(5, 1, f * 100));
        const double l = f * barre.width();
        p.fillRect(QRectF(x, 0, l, barre.height()), titrage.options.couleurs[k]);
        x += l;
    }
    // The painter has to finish before the image it draws on is converted to a pixmap.
    p.end();
    barre_especes->setPixmap(QPixmap::fromImage(barre));
    // The marker keeps the pointer's x but takes its y from the curve, converted back to pixels:
    // 500 units on an 800-pixel image give 400. marques draws it at the next repaint.
    m_marque = QPoint(q.x(), static_cast<int>(y_ph(a, ph) * W / 1000.0));
}

// The two corners may come in any order, and pH rises while y falls, so both pairs are sorted
// after conversion.
void TForm9_pH::zoom_rectangle(QPoint d, QPoint f)
{
    const int W = image_ecran.width();
    if (W <= 0)
        return;
    const axes_titrage a = axes_effectifs(titrage.options.modele);
    double v1 = volume_en_x(a, d.x() * 1000.0 / W), v2 = volume_en_x(a, f.x() * 1000.0 / W);
    double p1 = ph_en_y(a, d.y() * 1000.0 / W), p2 = ph_en_y(a, f.y() * 1000.0 / W);
    if (v1 > v2)
        std::swap(v1, v2);
    if (p1 > p2)
        std::swap(p1, p2);
    // A drag covering less than 0.1 on the volume axis counts as a click and restores the default
    // axes, whatever its height.
    if (v2 - v1 < 0.1) {
        grille_par_defaut();
    } else {
        modele_titrage& m = titrage.options.modele;
        m.v_mini = v1;
        m.v_maxi = v2;
        m.ph_mini = p1;
        m.ph_maxi = p2;
        // Steps that keep about ten ticks, so the new window is readable at once.
        m.v_pas = (v2 - v1) / 10;
        // A drag from pH 4 to 9 gives a step of 0.5. A perfectly flat one gives 0, and the new
        // axes still go through the model check when redessine reads them.
        m.ph_pas = p2 > p1 ? (p2 - p1) / 10 : 0;
        montre_options();
    }
    redessine();
}

void TForm9_pH::keyPressEvent(QKeyEvent* e)
{
    // Serves Enter when the focused widget leaves the key unhandled, as with the initial pH field,
    // which has no connection of its own.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        redessine();
        return;
    }
    fenetre_diagramme::keyPressEvent(e);
}

void TForm9_pH::marques(QPainter& p)
{
    // A negative x means there is no marker to draw.
    if (m_marque.x() >= 0) {
        // The marker that follows the curve, in exclusive-or as the screen image allows.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // Exclusive-or keeps the ring visible on light and dark areas: this cyan turns white into
        // red (255, 0, 0) and leaves cyan on black.
        p.setPen(QPen(QColor(0, 255, 255), 2));
        p.drawEllipse(m_marque, 6, 6);
        // Normal drawing must come back before the rectangle, or its red would be combined with
        // the picture too.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The rubber rectangle of a zoom under way.
    if (m_glisse) {
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::NoBrush);
        // normalized() swaps the corners when the drag goes up or left, where the width or height
        // would be negative.
        p.drawRect(QRect(m_depart, m_courant).normalized());
    }
}

void TForm9_pH::souris_pressee(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        grille_par_defaut();
        redessine();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // Both ends start at the press, so the first rectangle is empty instead of stretching to
        // an earlier pointer position.
        m_depart = m_courant = e->position().toPoint();
        m_glisse = true;
    }
}

// Runs for moves with or without a button held: the readout follows the pointer in both cases, and
// during a drag m_courant is also the moving corner. The update request makes the marker and
// rectangle appear at their new places.
void TForm9_pH::souris_deplacee(QMouseEvent* e)
{
    m_courant = e->position().toPoint();
    suit_pointeur(m_courant);
    zone->update();
}

void TForm9_pH::souris_relachee(QMouseEvent* e)
{
    // Ignores a release whose press did not start a drag, since m_depart would then belong to an
    // earlier one.
    if (e->button() != Qt::LeftButton || !m_glisse)
        return;
    // The drag ends before the zoom redraws, so the rectangle is no longer painted over the new
    // picture.
    m_glisse = false;
    zoom_rectangle(m_depart, e->position().toPoint());
    zone->update();
}
