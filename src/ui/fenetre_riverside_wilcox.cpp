/*
 * Builds the side panel of an irrigation diagram window and keeps its controls, the options in
 * irrigation and the drawn image in step. A change in a control leads to redessine, which copies
 * the controls into irrigation.options, paints image_ecran and shows it. In the other direction
 * montre_options fills the controls from the options, with m_lecture raised so that the signals
 * this triggers do not start a redraw. Mouse presses and moves pass through presse and deplace,
 * which paint a zone, open the group window, place the legend or pick the nearest point.
 */
#include "ui/fenetre_riverside_wilcox.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "base/nombre.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/grille_groupes.h"
#include "session/document_principal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The panel's width, and the width that shows every column of the group options grid.
constexpr int k_largeur_panneau = 330, k_largeur_options = 620;
}  // namespace

// The panel is built top to bottom, and montre_options comes last because it writes to nearly
// every control created before it. The handlers are connected by then, so its m_lecture guard is
// what keeps this first fill from drawing.
TForm10::TForm10(QWidget* parent) : fenetre_diagramme(QStringLiteral("TForm10"), parent, {false, false, false, false})
{
    // The diagram draws the main window's document.
    irrigation.table = &tableau_principal();
    // This same grid object is handed to the grille view below, whose options_modifiees signal
    // triggers a redraw. Both addresses are kept as plain pointers, so the table and the grid must
    // outlive this window's drawing.
    irrigation.groupes = &grille_options_groupes();
    setWindowTitle(QStringLiteral("Graph_divers"));
    QHBoxLayout* principal = place_image_carree(80);

    panneau = new QWidget(this);
    panneau->setFixedWidth(k_largeur_panneau);
    auto* c = new QVBoxLayout(panneau);
    c->setSpacing(3);
    const auto liste = [&](const char* nom, const QStringList& elements) {
        auto* b = new QComboBox(panneau);
        b->setObjectName(QString::fromUtf8(nom));
        b->addItems(elements);
        c->addWidget(b);
        // The activated signal fires on a user's choice and not on setCurrentIndex, so
        // montre_options can move these lists without causing a redraw.
        connect(b, &QComboBox::activated, this, [this] { redessine(); });
        return b;
    };
    const auto coche = [&](const char* nom, const QString& texte) {
        auto* b = new QCheckBox(texte, panneau);
        b->setObjectName(QString::fromUtf8(nom));
        // Checked before the connection is made, so this initial state does not call redessine
        // while later controls are still missing.
        b->setChecked(true);
        connect(b, &QCheckBox::toggled, this, [this] { redessine(); });
        return b;
    };
    c->addWidget(new QLabel(QStringLiteral("Titre 2"), panneau));
    type = liste("type", {nom_disposition(0), nom_disposition(1), nom_disposition(2)});
    c->addWidget(new QLabel(QStringLiteral("conductivité"), panneau));
    conductivite = liste("conductivite", {QStringLiteral("mesurée"), QStringLiteral("calculée")});
    c->addWidget(new QLabel(QStringLiteral("[meq/L]"), panneau));
    ordonnee = liste("ordonnee", {nom_ordonnee(0), nom_ordonnee(1), nom_ordonnee(2)});
    case_titre = coche("case_titre", QStringLiteral("Titre"));
    edit_titre = new QLineEdit(panneau);
    edit_titre->setObjectName(QStringLiteral("edit_titre"));
    c->addWidget(case_titre);
    c->addWidget(edit_titre);
    // Enter applies the title at once. Text typed without Enter is still picked up by the next
    // redraw or export, since both call lit_controles.
    connect(edit_titre, &QLineEdit::returnPressed, this, [this] { redessine(); });
    case_titre2 = coche("case_titre2", QStringLiteral("Titre 2"));
    case_legende = coche("case_legende", QStringLiteral("Légende"));
    case_quadrillage = coche("case_quadrillage", QStringLiteral("quadrillage"));
    case_zones = coche("case_zones", QStringLiteral("=> afficher"));
    for (QCheckBox* b : {case_titre2, case_legende, case_quadrillage, case_zones})
        c->addWidget(b);
    c->addWidget(new QLabel(QStringLiteral("afficher"), panneau));
    // The position in the list is the value stored in options.sigle, from 0 for "rien" to 3 for
    // "n°", so reordering the entries would change what saved indexes mean.
    afficher = liste("afficher", {QStringLiteral("rien"), QStringLiteral("libellé"), QStringLiteral("nom"), QStringLiteral("n°")});
    mode_couleur = liste("mode_couleur", {QStringLiteral("couleur"), QStringLiteral("n && b"), QStringLiteral("gris")});

    qualificatifs = new QTableWidget(5, 4, panneau);
    qualificatifs->setObjectName(QStringLiteral("StringGrid_wilcox"));
    qualificatifs->setHorizontalHeaderLabels({QStringLiteral("n"), QStringLiteral("qualificatif"), QStringLiteral("X"), QStringLiteral("Y")});
    qualificatifs->verticalHeader()->hide();
    const int largeurs[] = {20, 75, 50, 50};
    for (int k = 0; k < 4; ++k)
        qualificatifs->setColumnWidth(k, largeurs[k] + 20);
    qualificatifs->setFixedHeight(170);
    c->addWidget(qualificatifs);
    // Enter in a cell (the edit committed) redraws.
    connect(qualificatifs, &QTableWidget::cellChanged, this, [this] {
        // montre_options replaces the cells one by one and each setItem emits cellChanged. Without
        // this test, a redraw would read a half-filled table back into the options.
        if (!m_lecture)
            redessine();
    });

    auto* ligne_options = new QHBoxLayout;
    options_groupes = new QPushButton(texte_message(749), panneau);
    options_groupes->setObjectName(QStringLiteral("Options_groupes"));
    options_groupes->setToolTip(texte_message(355) + QLatin1Char(' ') + texte_message(356));
    connect(options_groupes, &QPushButton::clicked, this, &TForm10::bascule_options);
    mode_legende = new QPushButton(QStringLiteral("Placer la légende"), panneau);
    mode_legende->setObjectName(QStringLiteral("Deplacement_legende"));
    mode_legende->setCheckable(true);
    mode_legende->setToolTip(QStringLiteral("Clic sur le dessin (ou Alt + clic) : la légende y est placée"));
    ligne_options->addWidget(options_groupes);
    ligne_options->addWidget(mode_legende);
    c->addLayout(ligne_options);
    grille = new vue_options_groupes(grille_options_groupes(), panneau);
    grille->setObjectName(QStringLiteral("grille_options_groupes"));
    grille->setMinimumHeight(180);
    c->addWidget(grille, 1);
    connect(grille, &vue_options_groupes::options_modifiees, this, [this] { redessine(); });

    auto* lot = new QCheckBox(texte_message(549), panneau);
    lot->setObjectName(QStringLiteral("Affectation_lot"));
    lot->setToolTip(texte_message(786));
    c->addWidget(lot);
    connect(lot, &QCheckBox::toggled, this, [this](bool oui) { affectation_par_lot = oui; });

    etat_pointeur = new QLabel(panneau);
    etat_pointeur->setWordWrap(true);
    c->addWidget(etat_pointeur);
    // Two rows, so that no caption is cut in the narrow panel.
    auto* boutons = new QGridLayout;
    int rang_bouton = 0;
    const auto bouton = [&](const char* nom, const QString& texte, auto action) {
        auto* b = new QPushButton(texte, panneau);
        b->setObjectName(QString::fromUtf8(nom));
        // Fills two columns row by row: the third button has rank 2 and lands in row 1, column 0.
        boutons->addWidget(b, rang_bouton / 2, rang_bouton % 2);
        ++rang_bouton;
        connect(b, &QPushButton::clicked, this, action);
    };
    bouton("Enregistrer_image", QStringLiteral("Enregistrer l'image"), [this] {
        // Takes in edits not yet drawn, such as a title typed without Enter. The receiver gets a
        // pointer to the live irrigation member, not a copy, so it must not keep it beyond the
        // window's life.
        lit_controles();
        emit export_image_demande(&irrigation, k_mode_fichier, image_ecran.width(), image_ecran.height());
    });
    bouton("Presse_papier", QStringLiteral("Presse papier"), [this] {
        lit_controles();
        emit export_image_demande(&irrigation, k_mode_presse_papier, image_ecran.width(), image_ecran.height());
    });
    bouton("Tableau", QStringLiteral("Tableau"), [this] {
        emit retour_demande();
    });
    bouton("Quitter", QStringLiteral("Quitter"), [this] {
        emit sortie_demandee();
    });
    c->addLayout(boutons);
    principal->addWidget(panneau);

    // The liste helper has already connected this signal to redessine, and Qt runs slots in
    // connection order, so lit_controles has stored the new index before this handler starts. Here
    // montre_options must precede redessine, which reads the controls back and would otherwise
    // overwrite what choisit_disposition changed with the old control values.
    connect(type, &QComboBox::activated, this, [this](int i) {
        choisit_disposition(irrigation.options, i);
        montre_options();
        redessine();
    });
    connect(ordonnee, &QComboBox::activated, this, [this](int i) {
        choisit_ordonnee(irrigation.options, i);
        montre_options();
        redessine();
    });
    montre_options();
}

void TForm10::montre_options()
{
    m_lecture = true;
    const options_riverside& o = irrigation.options;
    type->setCurrentIndex(o.disposition);
    conductivite->setCurrentIndex(o.conductivite);
    ordonnee->setCurrentIndex(o.ordonnee);
    case_titre->setChecked(o.titre);
    edit_titre->setText(o.texte_titre);
    case_titre2->setChecked(o.titre2);
    case_legende->setChecked(o.legende);
    afficher->setCurrentIndex(o.sigle);
    case_quadrillage->setChecked(o.quadrillage);
    case_zones->setChecked(o.zones);
    // A stored value outside 0 to 2 is brought to the nearest entry: 5 shows as the last one, and
    // the next lit_controles then writes 2 back into the options.
    mode_couleur->setCurrentIndex(std::clamp(o.mode_couleur, 0, 2));
    for (int r = 0; r < 5; ++r) {
        const qualificatif_zone& z = o.qualificatifs[static_cast<size_t>(r)];
        const QString cellules[] = {QString::number(r + 1), z.texte, nombre_en_texte(z.x), nombre_en_texte(z.y)};
        // The table owns its items, and setItem deletes the one it replaces, so refilling the
        // cells does not leak.
        for (int k = 0; k < 4; ++k)
            qualificatifs->setItem(r, k, new QTableWidgetItem(cellules[k]));
    }
    const bool wilcox = o.disposition == disposition_wilcox;
    // The table and the zones box are hidden, not removed: lit_controles goes on reading them, so
    // their contents stay in the options under the other layouts.
    qualificatifs->setVisible(wilcox);
    case_zones->setVisible(wilcox);
    m_lecture = false;
}

// The legend position has no control here and is left untouched, which lets clic set it just
// before a redraw. The first table column is not read either, so text typed over a row number has
// no effect on the options.
void TForm10::lit_controles()
{
    options_riverside& o = irrigation.options;
    o.disposition = type->currentIndex();
    o.conductivite = conductivite->currentIndex();
    // Goes through choisit_ordonnee instead of a plain assignment, so the value kept may differ
    // from the one selected; redessine checks for that.
    choisit_ordonnee(o, ordonnee->currentIndex());
    o.titre = case_titre->isChecked();
    o.texte_titre = edit_titre->text();
    o.titre2 = case_titre2->isChecked();
    o.legende = case_legende->isChecked();
    o.sigle = afficher->currentIndex();
    o.quadrillage = case_quadrillage->isChecked();
    o.zones = case_zones->isChecked();
    o.mode_couleur = mode_couleur->currentIndex();
    for (int r = 0; r < 5; ++r) {
        qualificatif_zone& z = o.qualificatifs[static_cast<size_t>(r)];
        // A cell without an item reads as empty text, which clears the label but leaves X and Y as
        // they were.
        const auto cellule = [&](int k) { return qualificatifs->item(r, k) ? qualificatifs->item(r, k)->text() : QString(); };
        z.texte = cellule(1);
        // A position that is not a number keeps the last good one.
        long double v = 0;
        if (lit_nombre_entier_texte(cellule(2).trimmed(), v))
            z.x = static_cast<double>(v);
        if (lit_nombre_entier_texte(cellule(3).trimmed(), v))
            z.y = static_cast<double>(v);
    }
}

void TForm10::redessine()
{
    if (m_lecture)
        return;
    lit_controles();
    // The choice was not kept as selected, so the controls are refreshed to show the value that
    // will be drawn.
    if (ordonnee->currentIndex() != irrigation.options.ordonnee)
        montre_options();
    {
        // The inner block destroys the painter, and so ends painting on image_ecran, before
        // montre_image uses the image. Note that dessine_ecran takes the height before the width.
        QPainter p(&image_ecran);
        irrigation.dessine_ecran(p, image_ecran.height(), image_ecran.width());
    }
    montre_image();
    if (apres_dessin)
        apres_dessin();
    // Reported last, once the image is shown and the apres_dessin hook has run.
    if (!irrigation.erreur.isEmpty())
        affiche_information(irrigation.erreur);
}

void TForm10::bascule_options()
{
    // The current width serves as the state: at 330 the panel widens to 620 and the button turns
    // bold, and the next click undoes both.
    const bool large = panneau->width() < k_largeur_options;
    panneau->setFixedWidth(large ? k_largeur_options : k_largeur_panneau);
    QFont f = options_groupes->font();
    f.setBold(large);
    options_groupes->setFont(f);
}

void TForm10::clic(QPoint p, Qt::KeyboardModifiers m)
{
    if ((m & Qt::AltModifier) || mode_legende->isChecked()) {
        const int W = image_ecran.width();
        const int x = mid(p.x(), W), y = mid(p.y(), W);
        // The bounds are exclusive, so a converted coordinate of 0 or 1000 is refused. The click
        // is then used up without selecting a point, and the placing mode stays on for another
        // try. A successful placement switches the mode off.
        if (x > 0 && x < 1000 && y > 0 && y < 1000) {
            irrigation.options.legende_x = x;
            irrigation.options.legende_y = y;
            irrigation.options.legende_deplacee = true;
            mode_legende->setChecked(false);
            redessine();
        }
        return;
    }
    const int ligne = irrigation.point_le_plus_proche(p.x(), p.y());
    // Rows count from 1 here, so a smaller result means no point was found; the label is cleared
    // and nothing is emitted.
    if (ligne < 1) {
        etat_pointeur->clear();
        return;
    }
    const grille_texte& t = tableau_principal();
    // A negative index means the table has no "Nom" column, and the label then shows the row
    // number alone.
    const int c_nom = cherche_colonne(t, QStringLiteral("Nom"));
    etat_pointeur->setText(QStringLiteral("n° ") + QString::number(ligne)
                           + (c_nom >= 0 ? QStringLiteral("  ") + t.cellule(c_nom, ligne) : QString()));
    emit ligne_choisie(ligne);
    if (ouvre_fenetre_groupes)
        ouvre_fenetre_groupes(ligne, false);
}

// The order of the tests sets the priority: Ctrl with any button starts painting, even when Alt is
// also held. In batch mode a plain left press paints too, while a right press still reaches the
// zone test below.
void TForm10::presse(QPoint p, Qt::MouseButton bouton, Qt::KeyboardModifiers m)
{
    if ((m & Qt::ControlModifier) || (affectation_par_lot && bouton == Qt::LeftButton)) {
        m_peinture = true;
        // The second argument is true for the press that starts a stroke and false for the moves
        // that extend it.
        if (peinture_lot)
            peinture_lot(p, true);
        return;
    }
    // After a painted zone, a right click opens the group window for the whole zone.
    if (bouton == Qt::RightButton && zone_peinte && zone_peinte()) {
        if (ouvre_fenetre_groupes)
            ouvre_fenetre_groupes(0, true);
        return;
    }
    clic(p, m);
}

// Releasing the button does not end the stroke here; the flag drops at the next move received with
// neither left nor right held.
void TForm10::deplace(QPoint p, Qt::MouseButtons boutons)
{
    if (m_peinture && (boutons & (Qt::LeftButton | Qt::RightButton))) {
        if (peinture_lot)
            peinture_lot(p, false);
    } else
        m_peinture = false;
}

void TForm10::retour()
{
    emit retour_demande();
}

void TForm10::souris_pressee(QMouseEvent* e) { presse(e->position().toPoint(), e->button(), e->modifiers()); }

// Uses buttons(), the set of buttons held down, because button() reports none for a move event.
void TForm10::souris_deplacee(QMouseEvent* e) { deplace(e->position().toPoint(), e->buttons()); }
