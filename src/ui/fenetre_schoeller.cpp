/*
 * Builds the options panel of the Schoeller-Berkaloff window and carries values between its
 * controls and schoeller.options. lit_controles reads the controls into the options, while
 * montre_options writes the slot table and the place name back from them. After a drawing,
 * apres_dessin shows what the diagram found, and clic and marques work on the slot chosen from
 * that result. Slots count from 1 in the diagram's arrays but from 0 in the table's rows, hence
 * the k - 1 and row + 1 conversions. The sections registered in the constructor use the same two
 * methods to save and restore the window's settings.
 */
#include "ui/fenetre_schoeller.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "base/nombre.h"
#include "diagrams/sections/sections_diagrammes.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "session/document_principal.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {
QString en_texte(double v) { return nombre_en_texte_local(static_cast<long double>(v)); }
// The values read, to four significant digits.
QString lu(double v) { return nombre_en_texte_local(static_cast<long double>(QString::number(v, 'g', 4).toDouble())); }
}  // namespace

TForm4::TForm4(QWidget* parent) : fenetre_composition(QStringLiteral("TForm4"), parent)
{
    // The diagram draws the main window's document.
    schoeller.table = &tableau_principal();
    setWindowTitle(QStringLiteral(" Schoeller-Berkaloff  "));
    auto* g = new QGridLayout;
    // r is the layout row: a plain r keeps a label beside its field, and r++ on the last widget of
    // the row moves on to the next.
    int r = 0;
    edit_max = champ(g, r++, QStringLiteral("Max."), QStringLiteral("300"));
    edit_min = champ(g, r++, QStringLiteral("Min."), QStringLiteral("0,001"));
    g->addWidget(new QLabel(QStringLiteral("valeurs lues"), panneau), r, 0);
    valeurs_lues = new QLabel(panneau);
    g->addWidget(valeurs_lues, r++, 1);
    case_vide = new QCheckBox(QStringLiteral("cellule vide (meq) ="), panneau);
    g->addWidget(case_vide, r, 0);
    edit_vide = new QLineEdit(QStringLiteral("0.001"), panneau);
    edit_vide->setMaximumWidth(80);
    g->addWidget(edit_vide, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("afficher"), panneau), r, 0);
    afficher = new QComboBox(panneau);
    // The order of the items matters: lit_controles stores the index itself in options.affichage,
    // and affiche_nom selects by index just below.
    afficher->addItems({QStringLiteral("rien"), QStringLiteral("libellé"), QStringLiteral("nom"), QStringLiteral("n°"),
                        QStringLiteral("Date")});
    afficher->setCurrentIndex(affiche_nom);
    g->addWidget(afficher, r++, 1);
    case_tirets = new QCheckBox(QStringLiteral("tirets"), panneau);
    edit_ecart = champ(g, r++, QString(), QStringLiteral("15"));
    auto* tirets = new QHBoxLayout;
    tirets->addWidget(case_tirets);
    tirets->addStretch(1);
    tirets->addWidget(new QLabel(QStringLiteral("écart"), panneau));
    // champ has already moved r on, so r - 1 puts the check box and the "écart" label in column 0
    // of the row that holds edit_ecart.
    g->addLayout(tirets, r - 1, 0);
    couleurs = new QComboBox(panneau);
    couleurs->addItems({QStringLiteral("couleur"), QStringLiteral("noir et blanc"), QStringLiteral("gris")});
    g->addWidget(couleurs, r++, 0, 1, 2);
    case_titre = new QCheckBox(QStringLiteral("Titre"), panneau);
    case_titre->setChecked(true);
    g->addWidget(case_titre, r, 0);
    edit_lieu = new QLineEdit(QStringLiteral("Lieu"), panneau);
    g->addWidget(edit_lieu, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Taille"), panneau), r, 0);
    taille = new QSpinBox(panneau);
    taille->setRange(5, 100);
    taille->setValue(22);
    g->addWidget(taille, r++, 1);
    case_gras = new QCheckBox(QStringLiteral("Gras"), panneau);
    case_gras->setChecked(true);
    g->addWidget(case_gras, r, 0);
    case_titre2 = new QCheckBox(QStringLiteral("Schöeller-Berkaloff"), panneau);
    case_titre2->setChecked(true);
    g->addWidget(case_titre2, r++, 1);
    options->addLayout(g);
    // Connected after the starting values are set, so ticking the boxes above does not start a
    // drawing on a half-built panel.
    for (QCheckBox* c : {case_vide, case_tirets, case_titre, case_gras, case_titre2})
        connect(c, &QCheckBox::toggled, this, [this] { redessine(); });
    for (QComboBox* c : {afficher, couleurs})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { redessine(); });
    connect(taille, &QSpinBox::valueChanged, this, [this] { redessine(); });
    // The two text fields wait for Return, so a half-typed number does not redraw.
    connect(edit_vide, &QLineEdit::returnPressed, this, [this] { redessine(); });
    connect(edit_lieu, &QLineEdit::returnPressed, this, [this] { redessine(); });

    // Column 0 keeps the colour as an integer in its text, 1 the table row drawn in the slot, 2
    // the dash style, 3 the line width. The table has no items until montre_options creates them.
    StringGrid1 = new QTableWidget(k_emplacements_schoeller, 4, panneau);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setToolTip(QStringLiteral("Click droit -> style tirets  et   F9 = recopie"));
    StringGrid1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("n"), QStringLiteral("style tirets"), QStringLiteral("épaisseur")});
    const int largeurs[4] = {20, 23, 55, 50};
    for (int c = 0; c < 4; ++c)
        StringGrid1->setColumnWidth(c, largeurs[c] + 10);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    StringGrid1->installEventFilter(this);
    options->addWidget(StringGrid1, 1);
    styles = new QListWidget(panneau);
    // Styles count from 1 and list rows from 0: the solid line sits in row 9 and is style 10,
    // which is what the click handler below writes.
    for (int s = 1; s <= 14; ++s) {
        static const char* const motifs[14] = {"▪ ▪ ▪ ▪", "○ ○ ○ ○", "+ + + +", "■ ■ ■ ■", "▪ ○ ▪ ○",
                                               "▪ + ▪ +", "▪ ■ ▪ ■", "▼ ■ ▼ ■", "+ ○ + ○", "────",
                                               "─ ─ ─ ─", "· · · · ·", "─ · ─ ·", "─ · · ─"};
        styles->addItem(QStringLiteral("%1  %2").arg(s).arg(QString::fromUtf8(motifs[s - 1])));
    }
    styles->setMaximumHeight(140);
    styles->hide();
    options->addWidget(styles);
    connect(styles, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        if (StringGrid1->currentColumn() == 2 && StringGrid1->currentRow() >= 0) {
            // Only the cell's text changes here; options.styles receives it when lit_controles
            // reads the table.
            StringGrid1->item(StringGrid1->currentRow(), 2)->setText(QString::number(styles->row(i) + 1));
            redessine();
        }
    });
    // The first click of a double click has already written the style through itemClicked, so this
    // only has to close the list.
    connect(styles, &QListWidget::itemDoubleClicked, styles, &QWidget::hide);
    connect(StringGrid1, &QTableWidget::customContextMenuRequested, this, [this](QPoint q) {
        const QModelIndex i = StringGrid1->indexAt(q);
        if (!i.isValid())
            return;
        // The style list writes into the current cell, so the cell under the pointer must become
        // current before the list is shown.
        StringGrid1->setCurrentCell(i.row(), i.column());
        if (i.column() == 0) {
            const QColor c = QColorDialog::getColor(schoeller.options.couleurs[static_cast<size_t>(i.row() + 1)], this);
            if (c.isValid()) {
                // Setting the text is enough: the itemChanged handler recolours the cell and
                // lit_controles turns the integer back into a colour.
                StringGrid1->item(i.row(), 0)->setText(QString::number(couleur_en_entier(c)));
                redessine();
            }
        } else if (i.column() == 2) {
            styles->setVisible(!styles->isVisible());
        } else {
            styles->hide();
        }
    });
    m_cle_sections = enregistre_sections_fenetre(
        [this](donnees_dia& d) {
            // Values typed but not yet drawn have to reach the options before the sections are
            // built from the diagram.
            lit_controles();
            sections_depuis_schoeller(schoeller, d);
        },
        [this](const donnees_dia& d) {
            schoeller_depuis_sections(d, schoeller);
            montre_options();
        });
    // Creates the items of every row. lit_controles and apres_dessin use item() without a null
    // test, so this has to come before the first drawing.
    montre_options();
    // The number is painted in its own background colour, so the cell looks like a plain swatch.
    // setBackground and setForeground raise itemChanged again, but setting an unchanged value
    // raises nothing, so the recursion ends.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [](QTableWidgetItem* i) {
        if (i->column() == 0) {
            const QColor c = couleur_depuis_entier(i->text().toInt());
            i->setBackground(c);
            i->setForeground(c);
        }
    });
}

// The registered callbacks capture this, so they have to be withdrawn before the window's members
// go.
TForm4::~TForm4() { retire_sections_fenetre(m_cle_sections); }

void TForm4::montre_options()
{
    const options_schoeller& o = schoeller.options;
    // With signals blocked the itemChanged handler does not run, which is why the colours of
    // column 0 are set by hand below.
    QSignalBlocker b1(StringGrid1);
    for (int k = 1; k <= k_emplacements_schoeller; ++k) {
        const size_t ks = static_cast<size_t>(k);
        // The second entry stays empty: the row number belongs to the drawing and is filled in by
        // apres_dessin.
        const QString t[4] = {QString::number(couleur_en_entier(o.couleurs[ks])), QString(), o.styles[ks],
                              o.epaisseurs[ks]};
        for (int c = 0; c < 4; ++c) {
            auto* it = StringGrid1->item(k - 1, c);
            if (!it) {
                it = new QTableWidgetItem;
                StringGrid1->setItem(k - 1, c, it);
            }
            it->setText(t[c]);
        }
        StringGrid1->item(k - 1, 0)->setBackground(o.couleurs[ks]);
        StringGrid1->item(k - 1, 0)->setForeground(o.couleurs[ks]);
    }
    edit_lieu->setText(o.lieu);
}

// Returns true in every case, since each refused number is replaced by a value accepted earlier.
bool TForm4::lit_controles()
{
    options_schoeller& o = schoeller.options;
    double mini = 0, maxi = 0;
    // The bounds are judged as a pair, so one bad field puts both back. In a new window a refusal
    // gives 0.001 and 300, the starting values of m_min and m_max.
    if (!nombre_de(edit_min, mini) || !nombre_de(edit_max, maxi) || !bornes_schoeller_valides(mini, maxi)) {
        // Refused bounds: the last good ones come back.
        edit_min->setText(en_texte(m_min));
        edit_max->setText(en_texte(m_max));
        message->setText(QStringLiteral("Min. > 0 et Min. < Max."));
        mini = m_min;
        maxi = m_max;
    }
    m_min = o.mini = mini;
    m_max = o.maxi = maxi;
    // Unreadable text, zero or a negative number leaves the previous replacement value in force.
    double vide = o.valeur_vide;
    if (nombre_de(edit_vide, vide) && vide > 0)
        o.valeur_vide = vide;
    o.cellule_vide = case_vide->isChecked();
    o.affichage = afficher->currentIndex();
    o.tirets = case_tirets->isChecked();
    double ecart = o.ecart;
    // The cast drops the decimals: 15.7 gives 15. Outside 1 to 1000 the earlier gap is kept.
    if (nombre_de(edit_ecart, ecart) && ecart >= 1 && ecart <= 1000)
        o.ecart = static_cast<int>(ecart);
    o.mode_couleur = couleurs->currentIndex();
    o.titre = case_titre->isChecked();
    o.lieu = edit_lieu->text();
    o.taille = taille->value();
    o.gras = case_gras->isChecked();
    o.titre2 = case_titre2->isChecked();
    o.police = bouton_fonte->text();
    // Column 1 is not read back because it is output only. A colour text that is not an integer
    // counts as 0.
    for (int k = 1; k <= k_emplacements_schoeller; ++k) {
        const size_t ks = static_cast<size_t>(k);
        o.couleurs[ks] = couleur_depuis_entier(StringGrid1->item(k - 1, 0)->text().toInt());
        o.styles[ks] = StringGrid1->item(k - 1, 2)->text();
        o.epaisseurs[ks] = StringGrid1->item(k - 1, 3)->text();
    }
    return true;
}

void TForm4::apres_dessin()
{
    // Largest value first, each cut to four significant digits: 12.3456 reads as 12.35. The label
    // is empty when lu_maxi is not positive.
    valeurs_lues->setText(schoeller.lu_maxi > 0 ? lu(schoeller.lu_maxi) + QStringLiteral(" / ")
                                                      + lu(schoeller.lu_mini)
                                                : QString());
    QSignalBlocker b(StringGrid1);
    for (int k = 1; k <= k_emplacements_schoeller; ++k) {
        const int r = schoeller.places.ligne[static_cast<size_t>(k)];
        StringGrid1->item(k - 1, 1)->setText(r > 0 ? QString::number(r) : QString());
    }
    // Row 0 means an empty slot. A choice left on a slot the new drawing emptied would mark a
    // curve that is no longer there.
    if (emplacement_choisi > 0 && schoeller.places.ligne[static_cast<size_t>(emplacement_choisi)] == 0)
        emplacement_choisi = 0;
}

void TForm4::clic(QPoint q)
{
    // The image width goes with the point so that the diagram can match screen pixels to its own
    // scale; 0 means no slot was hit.
    emplacement_choisi = schoeller.emplacement_au_point(q.x(), q.y(), image_ecran.width());
    if (emplacement_choisi == 0) {
        panneau_info->hide();
        update();
        return;
    }
    const grille_texte& t = tableau_principal();
    const int r = schoeller.places.ligne[static_cast<size_t>(emplacement_choisi)];
    // A missing column gives a negative index and leaves its part blank. Row 3 named "Puits" with
    // a balance of 2 reads "3 : Puits 2".
    const int c_nom = cherche_colonne(t, QStringLiteral("Nom")), c_bal = cherche_colonne(t, QStringLiteral("Balance"));
    panneau_info->setText(QString::number(r) + QStringLiteral(" : ") + (c_nom >= 0 ? t.cellule(c_nom, r) : QString())
                          + QStringLiteral(" ") + (c_bal >= 0 ? t.cellule(c_bal, r) : QString()));
    panneau_info->adjustSize();
    // An 800 by 600 image puts the panel at 500, 560; the lower limit of 0 keeps it inside an
    // image narrower than 300 or shorter than 40 pixels.
    panneau_info->move(std::max(0, image_ecran.width() - 300), std::max(0, image_ecran.height() - 40));
    panneau_info->show();
    panneau_info->parentWidget()->update();
}

void TForm4::marques(QPainter& p)
{
    const int k = emplacement_choisi;
    // The bounds test guards the slot arrays indexed below; 0 means that nothing is chosen.
    if (k <= 0 || k > k_emplacements_schoeller)
        return;
    const int W = image_ecran.width();
    // Exclusive-or with yellow flips red and green and leaves blue alone, so white turns blue and
    // black turns yellow: the mark shows on either.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPolygon l;
    // A negative y stands for a point that is not drawn; it is skipped and the line joins its
    // neighbours directly.
    for (const QPoint& q : schoeller.points[static_cast<size_t>(k)])
        if (q.y() >= 0)
            l << q;
    p.setPen(QPen(QColor(255, 255, 0), std::max(1, dim(9, W)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(l);
    // y_legende is already in pixels, so only the offset is scaled. Being 20 units thick and
    // centred 10 lower, the bar covers y_legende to y_legende + 20.
    const int y = schoeller.y_legende[static_cast<size_t>(k)] + dim(10, W);
    p.setPen(QPen(QColor(255, 255, 0), std::max(1, dim(20, W)), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(dim(k_schoeller_legende + 20, W), y, dim(k_schoeller_legende - 10, W), y);
    // Later drawing with the same painter needs the normal mode back.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TForm4::recopie_vers_le_bas()
{
    const QList<QTableWidgetItem*> choix = StringGrid1->selectedItems();
    // With several cells selected, or none, there is no single source to copy, so nothing happens.
    if (choix.size() != 1)
        return;
    const QTableWidgetItem* i = choix.first();
    // An empty cell can be copied too; the question then shows "< > " in place of its text.
    const QString texte = i->text().isEmpty() ? QStringLiteral("< > ") : i->text();
    if (dialogue_message(QStringLiteral("Schoeller"), QStringLiteral("NO"), texte + texte_message(303)) != QLatin1Char('O'))
        return;
    // Rows above the source keep their values. In column 0 each setText also recolours its cell
    // through itemChanged.
    for (int r = i->row() + 1; r < StringGrid1->rowCount(); ++r)
        StringGrid1->item(r, i->column())->setText(i->text());
    redessine();
}

bool TForm4::eventFilter(QObject* o, QEvent* e)
{
    if (o == StringGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F9) {
        recopie_vers_le_bas();
        // Returning true keeps F9 from the table itself; other events go on to the base class.
        return true;
    }
    return fenetre_composition::eventFilter(o, e);
}
