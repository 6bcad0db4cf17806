/*
 * Builds and drives the window that plots one table column against another. Widget signals mostly
 * lead to XY_graphe, which copies the controls into xy.options, checks the scales, paints the
 * screen image, then writes the results back to the tables and labels. Because the controls are
 * read again at the start of a drawing, code that changes xy.options directly must first show the
 * change in the controls, through montre_options, remplit_echelles or remplit_droites, or it is
 * lost. m_lecture is true while code fills the widgets, so that their signals do not start a
 * reading or a drawing halfway.
 */
#include "ui/fenetre_xy.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "base/nombre.h"
#include "diagrams/sections/sections_diagrammes.h"
#include "diagrams/xy/sections_xy.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "table/operations_tableau.h"
#include "ui/aides_xy.h"
#include "ui/grille_groupes.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The object name is more than a label: installe_aides and eventFilter look up the help lines with
// it through aide_controle_xy. Renaming a control therefore changes or removes its help.
QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromUtf8(nom));
    return b;
}

// The initial tick is set here, before a caller can connect toggled, so building the panel does
// not set off a drawing.
QCheckBox* case_a_cocher(QWidget* parent, const char* nom, const QString& texte, bool coche = false)
{
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromUtf8(nom));
    c->setChecked(coche);
    return c;
}

// The range is given to champ_entier before the value is set, because a spin box clamps setValue
// to the range it has at that moment.
QSpinBox* champ(QWidget* parent, const char* nom, int min, int max, int valeur)
{
    QSpinBox* s = champ_entier(parent, nom, min, max);
    s->setValue(valeur);
    return s;
}

QLineEdit* ligne_texte(QWidget* parent, const char* nom, const QString& texte)
{
    auto* l = new QLineEdit(texte, parent);
    l->setObjectName(QString::fromUtf8(nom));
    return l;
}

// Writes the numbers of the scale and line tables. lu reads the same cells back at the next
// drawing, so a text written here has to be readable there, and digits dropped from the text are
// dropped from the option too.
QString nombre(double v) { return nombre_en_texte_local(static_cast<long double>(v)); }

// Input while the frequency classes are counted: Esc asks the count to stop, the rest is
// dropped so that nothing re-enters the running loop.
class filtre_comptage : public QObject {
public:
    // Returning true consumes the event before its target sees it. The switch lists input events
    // only, so painting and timers still pass and the windows go on refreshing while the count
    // runs.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            // Esc does not break the loop itself. It sets a flag that the progress callback in
            // frequences() tests after it has let the events run. Other keys are swallowed without
            // effect.
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                etat().arret_demande = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};
// Counterpart of nombre: turns the text of a cell into a double for the options.
double lu(const QString& t) { return static_cast<double>(valeur_nombre(t)); }

}  // namespace

// The order matters: the panel is built first, then the help filters are installed on its widgets,
// then the lists are filled, and montre_options comes last. Until that last call the cells of the
// line table do not exist, and a call to lit_controles would read them as empty texts.
TForm2::TForm2(QWidget* parent) : fenetre_diagramme(QStringLiteral("TForm2"), parent, {true, true, true, true})
{
    // The diagram draws the main window's document.
    xy.table = &tableau_principal();
    // xy holds pointers to the shared table and group options, not copies. A change made in
    // another window is therefore seen at the next drawing, and both objects must outlive this
    // window.
    xy.groupes = &grille_options_groupes();
    // The drawing size is shared through dessins(), so it is worked out here only while its width
    // is still 0. A height of 1080 stands in when there is no primary screen.
    if (dessins().W == 0)
        disposition_fenetre(dessins(), QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 1080);
    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    defilement->setAlignment(Qt::AlignCenter);
    principal->addWidget(defilement, 1);
    panneau_info = cree_panneau_info();

    construit_panneau();
    installe_aides();
    Imprimer->raise();
    Imprimer->hide();
    init_comboBox12_liste1();

    // Registers how this window is saved and loaded. The writer reads the controls first, so that
    // values typed but not yet drawn reach the document. The reader first returns to Ca against
    // HCO3, then lays the sections of the document over that start.
    m_cle_sections = enregistre_sections_fenetre(
        [this](donnees_dia& d) {
            lit_controles();
            sections_depuis_xy(xy, tableau_principal(), d);
        },
        [this](const donnees_dia& d) {
            // This must come before the sections are read: afterwards it would replace the
            // columns, the units and the title that were just loaded.
            init_comboBox12_liste1();
            xy_depuis_sections(d, xy, tableau_principal());
            // Tells the next colonne_choisie to leave the label positions alone, since they came
            // with the document. The flag serves once and is cleared there.
            m_etiquettes_lues = true;
            montre_options();
        });
    montre_options();
}

// The two registered functions capture this window. Without the removal, a later save or load
// would call them on a destroyed object.
TForm2::~TForm2() { retire_sections_fenetre(m_cle_sections); }

// Creates the command panel from top to bottom and connects it. Handlers that code can set off by
// filling a widget test m_lecture themselves or go through redessine_si_peu, which does. A new
// toggled or cellChanged handler needs the same test, or montre_options will start drawings while
// only part of the widgets are filled.
void TForm2::construit_panneau()
{
    auto* cadre_defilant = new QScrollArea(this);
    cadre_defilant->setObjectName(QStringLiteral("panneau_defilant"));
    cadre_defilant->setWidgetResizable(true);
    cadre_defilant->setFixedWidth(470);
    // Created without a parent because setWidget hands it to the scroll area, which then owns and
    // deletes it.
    auto* panneau = new QWidget;
    panneau->setObjectName(QStringLiteral("panneau_commandes"));
    cadre_defilant->setWidget(panneau);
    layout()->addWidget(cadre_defilant);
    auto* l = new QVBoxLayout(panneau);
    l->setSpacing(3);

    // The lignes_aide labels are shared by three writers: the help shown on hover, the group
    // grid's column help, and the third line, where deplace writes the pointer's coordinates.
    l->addWidget(boite_lignes_aide(panneau, lignes_aide));

    // Commands.
    auto* g = new QGridLayout;
    auto* tableau = bouton(panneau, "Tableau", QStringLiteral("-> Statistiques / Tableau"));
    auto* valider = bouton(panneau, "Valider", QStringLiteral("Valider (F4)"));
    auto* plus = bouton(panneau, "plus", QStringLiteral("+"));
    auto* moins = bouton(panneau, "moins", QStringLiteral("-"));
    auto* presse = bouton(panneau, "Presse_papier", QStringLiteral("Presse-papier"));
    auto* enregistrer = bouton(panneau, "Enregistrer_image", QStringLiteral("Enregistrer"));
    fonte = bouton(panneau, "Fonte", QStringLiteral("Fonte"));
    auto* quitter_b = bouton(panneau, "Quitter", QStringLiteral("Quitter"));
    g->addWidget(tableau, 0, 0, 1, 2);
    g->addWidget(valider, 1, 0);
    g->addWidget(plus, 1, 1);
    g->addWidget(moins, 1, 2);
    g->addWidget(presse, 2, 0);
    g->addWidget(enregistrer, 2, 1);
    g->addWidget(fonte, 2, 2);
    g->addWidget(quitter_b, 0, 2);
    l->addLayout(g);
    // Leaving by this button also returns the mouse to moving the drawing and closes three side
    // panels, so the window comes back without a special mode. The frequency panel is left as it
    // is.
    connect(tableau, &QPushButton::clicked, this, [this] {
        mode_souris = souris_xy_dessin;
        boutons_souris->button(souris_xy_dessin)->setChecked(true);
        panneau_droites->hide();
        panneau_regression->hide();
        panneau_options->hide();
        if (retour_statistiques) {
            // The function is moved out and the member emptied before the call. The return to the
            // statistics thus happens once, and the called function may set a new one without
            // having it erased afterwards.
            const auto retour = std::move(retour_statistiques);
            retour_statistiques = nullptr;
            hide();
            retour();
            return;
        }
        hide();
        emit retour_demande();
    });
    // The lambda drops the bool that clicked sends. Connected directly, it would be converted to
    // char and arrive as the mode parameter of XY_graphe.
    connect(valider, &QPushButton::clicked, this, [this] { XY_graphe(); });
    connect(plus, &QPushButton::clicked, this, &TForm2::agrandit);
    connect(moins, &QPushButton::clicked, this, &TForm2::reduit);
    connect(presse, &QPushButton::clicked, this, [this] { XY_graphe(k_mode_presse_papier); });
    connect(enregistrer, &QPushButton::clicked, this, [this] { XY_graphe(k_mode_fichier); });
    connect(quitter_b, &QPushButton::clicked, this, [this] {
        emit sortie_demandee();
    });
    connect(fonte, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // The dialog starts from the chosen family, or from the default diagram font when none is
        // set. Only the family is kept: the size of 12 serves the dialog, since text sizes have
        // their own fields.
        const QFont f = QFontDialog::getFont(&ok, QFont(xy.options.police.isEmpty() ? police_diagrammes() : xy.options.police, 12), this);
        if (!ok)
            return;
        xy.options.police = f.family();
        XY_graphe();
    });

    auto* souris = new QHBoxLayout;
    boutons_souris = new QButtonGroup(this);
    const char* noms_souris[] = {"Deplacement_dessin", "Deplacement_legende", "Deplacement_etiquettes", "Affectation_lot"};
    const char* textes_souris[] = {"✥", "L", "A", "▦"};
    // The button's index is also its id in the group and becomes mode_souris when clicked. The
    // order of these two arrays must therefore follow the souris_xy_ constants.
    for (int i = 0; i < 4; ++i) {
        auto* b = bouton(panneau, noms_souris[i], QString::fromUtf8(textes_souris[i]));
        b->setCheckable(true);
        boutons_souris->addButton(b, i);
        souris->addWidget(b);
    }
    boutons_souris->button(0)->setChecked(true);
    auto* remet = bouton(panneau, "Remet_etiquettes", QStringLiteral("A↺"));
    souris->addWidget(remet);
    l->addLayout(souris);
    connect(boutons_souris, &QButtonGroup::idClicked, this, [this](int id) {
        mode_souris = id;
        zone->setCursor(id == souris_xy_lot ? Qt::CrossCursor : id == souris_xy_etiquettes ? Qt::DragMoveCursor : Qt::ArrowCursor);
    });
    connect(remet, &QPushButton::clicked, this, [this] {
        // An answer other than 'O' keeps the labels where the user dragged them. After a yes the
        // document counts as modified, because label positions are part of it.
        if (dialogue_message(QString(), QStringLiteral("ON"), texte_message(752)) != u'O')
            return;
        xy.remet_etiquettes();
        etat().donnees_modifiees = true;
        XY_graphe();
    });

    // Columns.
    auto* gc = new QGridLayout;
    liste_x = new QComboBox(panneau);
    liste_x->setObjectName(QStringLiteral("ComboBox_X"));
    liste_y = new QComboBox(panneau);
    liste_y->setObjectName(QStringLiteral("ComboBox_Y"));
    liste_rapide = new QComboBox(panneau);
    liste_rapide->setObjectName(QStringLiteral("liste_rapide"));
    auto* rapide_x = bouton(panneau, "rapide_X", QStringLiteral("X ←"));
    auto* rapide_y = bouton(panneau, "rapide_Y", QStringLiteral("Y ←"));
    titre_x = ligne_texte(panneau, "titre_X", QString());
    titre_y = ligne_texte(panneau, "titre_Y", QString());
    unite_x = new QComboBox(panneau);
    unite_y = new QComboBox(panneau);
    unite_x->setObjectName(QStringLiteral("unite_X"));
    unite_y->setObjectName(QStringLiteral("unite_Y"));
    unite_x->addItems(unites_axes());
    unite_y->addItems(unites_axes());
    gc->addWidget(new QLabel(QStringLiteral("X"), panneau), 0, 0);
    gc->addWidget(liste_x, 0, 1);
    gc->addWidget(titre_x, 0, 2);
    gc->addWidget(unite_x, 0, 3);
    gc->addWidget(new QLabel(QStringLiteral("Y"), panneau), 1, 0);
    gc->addWidget(liste_y, 1, 1);
    gc->addWidget(titre_y, 1, 2);
    gc->addWidget(unite_y, 1, 3);
    gc->addWidget(liste_rapide, 2, 1);
    gc->addWidget(rapide_x, 2, 2);
    gc->addWidget(rapide_y, 2, 3);
    l->addLayout(gc);
    connect(liste_x, &QComboBox::activated, this, [this] { colonne_choisie(false); });
    connect(liste_y, &QComboBox::activated, this, [this] { colonne_choisie(true); });
    // Uses the third list to set an axis column and its unit in one click. Setting the index from
    // code does not emit activated, so colonne_choisie is called by hand. The unit follows from
    // the position in the list and the chosen unit mode, and is set first so that lit_controles
    // picks it up.
    const auto rapide = [this](bool axe_y) {
        const int p = liste_rapide->currentIndex();
        if (p < 0)
            return;
        QComboBox* liste = axe_y ? liste_y : liste_x;
        // The position is held within the target list, so a list of 20 entries never receives more
        // than 19.
        liste->setCurrentIndex(std::min(p, liste->count() - 1));
        (axe_y ? unite_y : unite_x)->setCurrentIndex(unite_selon_position(p, mode_unites->checkedId()));
        colonne_choisie(axe_y);
    };
    connect(rapide_x, &QPushButton::clicked, this, [rapide] { rapide(false); });
    connect(rapide_y, &QPushButton::clicked, this, [rapide] { rapide(true); });
    connect(titre_x, &QLineEdit::editingFinished, this, [this] { redessine_si_peu(); });
    connect(titre_y, &QLineEdit::editingFinished, this, [this] { redessine_si_peu(); });

    auto* lu_ = new QHBoxLayout;
    unites = case_a_cocher(panneau, "Unites", QStringLiteral("Unités"), true);
    lu_->addWidget(unites);
    mode_unites = new QButtonGroup(this);
    const char* modes[] = {"meq/L", "mg/L", "Fact. Conc."};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(modes[i]), panneau);
        r->setObjectName(QStringLiteral("unites_%1").arg(i));
        mode_unites->addButton(r, i);
        lu_->addWidget(r);
    }
    mode_unites->button(0)->setChecked(true);
    l->addLayout(lu_);
    legende_unites = new QLabel(QStringLiteral("meq/L"), panneau);
    legende_unites->setObjectName(QStringLiteral("legende_unites"));
    l->addWidget(legende_unites);
    // The first two ids double as the indexes in both unit lists: 0 selects the first unit, 1 the
    // second. The concentration factor mode leaves these lists alone and explains itself in a
    // message. A change of mode changes the size of the values, so the scales are fitted again
    // instead of just redrawn.
    connect(mode_unites, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_lecture)
            return;
        if (id < 2) {
            unite_x->setCurrentIndex(id);
            unite_y->setCurrentIndex(id);
            legende_unites->setText(id == 0 ? QStringLiteral("meq/L") : QStringLiteral("mg/L"));
        } else {
            legende_unites->setText(QStringLiteral("mmol/L"));
            affiche_information(QStringLiteral(
                "Facteur de Concentration en abscisse (mg/L), concentration en mmol/L en ordonnée.\n\n"
                "Utilisez des échelles logarithmiques et ajustez l'étendue sur FC(Cl) avec « Zoom tout »."));
        }
        zoom_tout();
    });
    connect(unites, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });

    // Scale table.
    tableau_echelles = new QTableWidget(3, 9, panneau);
    tableau_echelles->setObjectName(QStringLiteral("tableau_echelles"));
    tableau_echelles->horizontalHeader()->hide();
    tableau_echelles->verticalHeader()->hide();
    tableau_echelles->horizontalHeader()->setDefaultSectionSize(38);
    tableau_echelles->verticalHeader()->setDefaultSectionSize(20);
    tableau_echelles->setFixedHeight(66);
    const char* entetes[] = {"", "mini", "maxi", "pas", "déb pas", "minLU", "maxLU", "taille", "modulo"};
    for (int c = 0; c < 9; ++c)
        tableau_echelles->setItem(0, c, new QTableWidgetItem(QString::fromUtf8(entetes[c])));
    tableau_echelles->setItem(1, 0, new QTableWidgetItem(QStringLiteral("X")));
    tableau_echelles->setItem(2, 0, new QTableWidgetItem(QStringLiteral("Y")));
    l->addWidget(tableau_echelles);
    // Row 0 holds the headings and is ignored. An edit may first correct the step in the same row,
    // then the labels are placed afresh, because their positions belong to the former scale, and
    // the drawing is made.
    connect(tableau_echelles, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (m_lecture || r < 1)
            return;
        if (c == 2) {
            // The step suggestion after a new "maxi".
            QTableWidgetItem* mini = tableau_echelles->item(r, 1);
            QTableWidgetItem* maxi = tableau_echelles->item(r, 2);
            QTableWidgetItem* pas = tableau_echelles->item(r, 3);
            if (mini && maxi && pas) {
                const double s = suggestion_pas(lu(maxi->text()) - lu(mini->text()), lu(pas->text()));
                // Writing the step emits cellChanged again. The flag stops that nested call, which
                // would otherwise draw with the edit half handled.
                m_lecture = true;
                pas->setText(nombre(s));
                m_lecture = false;
            }
        }
        // A negative step loses its sign, so -5 becomes 5. A step of 0 passes here and is reported
        // by XY_graphe.
        if (c == 3 && tableau_echelles->item(r, 3) && lu(tableau_echelles->item(r, 3)->text()) < 0) {
            m_lecture = true;
            tableau_echelles->item(r, 3)->setText(nombre(std::fabs(lu(tableau_echelles->item(r, 3)->text()))));
            m_lecture = false;
        }
        xy.remet_etiquettes();
        XY_graphe();
    });
    auto* le = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        const QString a = i == 0 ? QStringLiteral("X") : QStringLiteral("Y");
        case_log[static_cast<size_t>(i)] = case_a_cocher(panneau, i == 0 ? "log_X" : "log_Y", QStringLiteral("log ") + a);
        case_absolu[static_cast<size_t>(i)] = case_a_cocher(panneau, i == 0 ? "abs_X" : "abs_Y", QStringLiteral("|") + a + QStringLiteral("|"));
        case_absolu[static_cast<size_t>(i)]->setToolTip(QStringLiteral("Valeur absolue"));
        le->addWidget(case_log[static_cast<size_t>(i)], 0, i * 2);
        le->addWidget(case_absolu[static_cast<size_t>(i)], 0, i * 2 + 1);
        // A logarithmic scale keeps the present bounds, and XY_graphe corrects a minimum that a
        // log axis cannot take. The absolute value below can move points outside the bounds, so
        // that box fits the scales again.
        connect(case_log[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this] {
            if (!m_lecture)
                XY_graphe();
        });
        connect(case_absolu[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this] {
            if (!m_lecture)
                zoom_tout();
        });
    }
    auto* zoom = bouton(panneau, "Zoom_tout", QStringLiteral("Zoom tout"));
    le->addWidget(zoom, 0, 4);
    auto* yn = bouton(panneau, "Y_n", QStringLiteral("Y/n"));
    auto* xn = bouton(panneau, "X_n", QStringLiteral("X/n"));
    auto* yx = bouton(panneau, "Y_X", QStringLiteral("Y/X"));
    auto* durov = bouton(panneau, "Durov", QStringLiteral("Durov"));
    auto* chadha = bouton(panneau, "Chadah", QStringLiteral("Chadah"));
    auto* durov_etendu = bouton(panneau, "Durov_etendu", QStringLiteral("Durov étendu"));
    le->addWidget(yn, 1, 0);
    le->addWidget(xn, 1, 1);
    le->addWidget(yx, 1, 2);
    le->addWidget(durov, 1, 3);
    le->addWidget(chadha, 1, 4);
    le->addWidget(durov_etendu, 2, 3, 1, 2);
    l->addLayout(le);
    connect(zoom, &QPushButton::clicked, this, &TForm2::zoom_tout);
    // Sorts the main table itself, not a copy, so the order of the rows changes for the whole
    // program. A column that is not found leaves the order alone.
    const auto trie_sur = [](const QString& colonne) {
        grille_texte& t = tableau_principal();
        const int c = cherche_colonne(t, colonne);
        if (c >= 0)
            trier(t, QLatin1Char('N'), c);
    };
    // Plots the current Y column against the first entry of the list. The name is read at the
    // start, and the table is sorted on it before the scales are fitted.
    connect(yn, &QPushButton::clicked, this, [this, trie_sur] {
        const QString y = liste_y->currentText();
        liste_x->setCurrentIndex(0);
        colonne_choisie(false);
        trie_sur(y);
        zoom_tout();
    });
    connect(xn, &QPushButton::clicked, this, [this, trie_sur] {
        // The name must be taken before the X list goes back to its first entry, because
        // colonne_choisie(false) then overwrites m_dernier_x. A value of -1 means that no choice
        // has been recorded, and the list's own text is used.
        const QString x = m_dernier_x >= 0 ? liste_x->itemText(m_dernier_x) : liste_x->currentText();
        liste_x->setCurrentIndex(0);
        // If the name is missing from the Y list, findText gives -1 and the call to
        // colonne_choisie(true) returns without changing anything.
        liste_y->setCurrentIndex(liste_y->findText(x));
        colonne_choisie(false);
        colonne_choisie(true);
        trie_sur(x);
        zoom_tout();
    });
    connect(yx, &QPushButton::clicked, this, [this, trie_sur] {
        // An index of -1 means that no column was recorded since the last reset, and the list then
        // stays as it is.
        if (m_dernier_x >= 0)
            liste_x->setCurrentIndex(m_dernier_x);
        if (m_dernier_y >= 0)
            liste_y->setCurrentIndex(m_dernier_y);
        lit_controles();
        trie_sur(QStringLiteral("n"));
        zoom_tout();
    });
    connect(durov, &QPushButton::clicked, this, [this] { lance(lancement_durov); });
    connect(chadha, &QPushButton::clicked, this, [this] { lance(lancement_chadha); });
    connect(durov_etendu, &QPushButton::clicked, this, [this] {
        emit durov_etendu_demande();
    });

    // Isotopes, bisector, line y = a·x + b.
    auto* li = new QHBoxLayout;
    isotopes = new QButtonGroup(this);
    const char* iso[] = {"autres", "18O / 2H", "18O / Cl", "Cl / 18O", "SO4 / 18O"};
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(iso[i]), panneau);
        r->setObjectName(QStringLiteral("isotope_%1").arg(i));
        isotopes->addButton(r, i);
        li->addWidget(r);
    }
    isotopes->button(0)->setChecked(true);
    l->addLayout(li);
    connect(isotopes, &QButtonGroup::idClicked, this, &TForm2::preset_isotopes);
    auto* lb = new QHBoxLayout;
    bissectrice = case_a_cocher(panneau, "bissectrice", QStringLiteral("bissectrice"));
    droite_ab = case_a_cocher(panneau, "y_ax_b", QStringLiteral("y = a.x + b"));
    droite_ab->setToolTip(QStringLiteral("donne accès, entre autres, à la relation TDS = f(Cond)"));
    lb->addWidget(bissectrice);
    lb->addWidget(droite_ab);
    l->addLayout(lb);
    connect(bissectrice, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });

    panneau_ab = new QWidget(panneau);
    panneau_ab->setObjectName(QStringLiteral("panneau_droite_ab"));
    auto* gab = new QGridLayout(panneau_ab);
    affiche_ab = case_a_cocher(panneau_ab, "affiche_ab", QStringLiteral("droite météorique mondiale "), true);
    edit_a = ligne_texte(panneau_ab, "edit_a", QStringLiteral("8"));
    edit_b = ligne_texte(panneau_ab, "edit_b", QStringLiteral("10"));
    edit_bande = ligne_texte(panneau_ab, "edit_bande", QStringLiteral("0"));
    texte_ab = ligne_texte(panneau_ab, "texte_ab", QStringLiteral("droite météorique mondiale"));
    texte_ab->setToolTip(QStringLiteral("Texte associé à la droite"));
    case_texte_ab = case_a_cocher(panneau_ab, "case_texte_ab", QStringLiteral("Texte"), true);
    gab->addWidget(affiche_ab, 0, 0, 1, 4);
    gab->addWidget(new QLabel(QStringLiteral("a"), panneau_ab), 1, 0);
    gab->addWidget(edit_a, 1, 1);
    gab->addWidget(new QLabel(QStringLiteral("b"), panneau_ab), 1, 2);
    gab->addWidget(edit_b, 1, 3);
    gab->addWidget(new QLabel(QStringLiteral("épaisseur bande +-"), panneau_ab), 2, 0, 1, 2);
    gab->addWidget(edit_bande, 2, 2);
    gab->addWidget(case_texte_ab, 3, 0);
    gab->addWidget(texte_ab, 3, 1, 1, 3);
    panneau_ab->hide();
    l->addWidget(panneau_ab);
    // The same panel serves the world meteoric line and a free line y = a.x + b. Unticking
    // restores a = 8 and b = 10, for which x = -5 gives y = -30.
    connect(droite_ab, &QCheckBox::toggled, this, [this](bool c) {
        if (m_lecture)
            return;
        panneau_ab->setVisible(c);
        if (c) {
            affiche_ab->setText(QStringLiteral("afficher la droite"));
            affiche_ab->setChecked(true);
            case_texte_ab->setChecked(false);
            edit_a->setText(format_fixe(15, 2, parametres().coef_085_TDS_EC).trimmed());
            edit_b->setText(QStringLiteral("0"));
            // texte_equation_ab builds its text from the options, so the new a and b have to be
            // read from the fields first.
            lit_controles();
            texte_ab->setText(texte_equation_ab(xy.options, true));
        } else {
            affiche_ab->setText(QStringLiteral("droite météorique mondiale "));
            texte_ab->setText(QStringLiteral("droite météorique mondiale"));
            edit_a->setText(QStringLiteral("8"));
            edit_b->setText(QStringLiteral("10"));
        }
        XY_graphe();
    });
    for (QLineEdit* e : {edit_a, edit_b})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            // The equation text is rebuilt only for the free line. While the box is unticked, the
            // name of the meteoric line stays although a or b changed.
            lit_controles();
            if (droite_ab->isChecked())
                texte_ab->setText(texte_equation_ab(xy.options, false));
            XY_graphe();
        });
    connect(affiche_ab, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });
    connect(case_texte_ab, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });

    // Title and looks.
    auto* lt = new QGridLayout;
    case_titre = case_a_cocher(panneau, "Titre", QStringLiteral("Titre"), true);
    texte_titre = ligne_texte(panneau, "texte_titre", xy.options.texte_titre);
    taille_titre = champ(panneau, "taille_titre", 5, 200, 42);
    gras = case_a_cocher(panneau, "Gras", QStringLiteral("Gras"));
    lt->addWidget(case_titre, 0, 0);
    lt->addWidget(texte_titre, 0, 1, 1, 2);
    lt->addWidget(taille_titre, 0, 3);
    lt->addWidget(gras, 0, 4);
    sigle = new QButtonGroup(this);
    const char* sigles[] = {"rien", "libellé", "nom", "n°"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(sigles[i]), panneau);
        r->setObjectName(QStringLiteral("afficher_%1").arg(i));
        sigle->addButton(r, i);
        lt->addWidget(r, 1, i);
    }
    sigle->button(sigle_xy_numero)->setChecked(true);
    taille_sigle = champ(panneau, "taille_sigle", 1, 200, 25);
    lt->addWidget(taille_sigle, 1, 4);
    angle_sigle = champ(panneau, "angle_sigle", -360, 360, 0);
    legende = case_a_cocher(panneau, "Legende", QStringLiteral("Légende"));
    taille_legende = champ(panneau, "taille_legende", 1, 200, 25);
    histogramme = case_a_cocher(panneau, "Histogramme", QStringLiteral("Histogramme"));
    eviter = case_a_cocher(panneau, "Eviter", QStringLiteral("Eviter les données manquantes"));
    eviter->setChecked(options_xy{}.eviter_manquantes);
    lt->addWidget(angle_sigle, 2, 0);
    lt->addWidget(legende, 2, 1);
    lt->addWidget(taille_legende, 2, 2);
    lt->addWidget(histogramme, 2, 3, 1, 2);
    lt->addWidget(eviter, 3, 0, 1, 3);
    mode_couleur = new QComboBox(panneau);
    mode_couleur->setObjectName(QStringLiteral("mode_couleur"));
    mode_couleur->addItems({QStringLiteral("couleur"), QStringLiteral("noir et blanc"), QStringLiteral("gris"),
                            QStringLiteral("transparent")});
    epaisseur = champ(panneau, "epaisseur", 1, 20, 1);
    lt->addWidget(mode_couleur, 3, 3);
    lt->addWidget(epaisseur, 3, 4);
    l->addLayout(lt);
    // These boxes redraw through redessine_si_peu, so on a table of 50 analyses or more the change
    // waits for "Valider".
    for (QCheckBox* c : {case_titre, gras, histogramme, eviter})
        connect(c, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });
    // Ticking the legend shows it at once, whatever the size of the table.
    connect(legende, &QCheckBox::toggled, this, [this] {
        if (!m_lecture)
            XY_graphe();
    });
    // Labels are drawn for rows marked in the "XY" column. The loop looks for a first non-blank
    // mark from row 1 on, and message 741 appears when there is none or when the column does not
    // exist.
    connect(sigle, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != sigle_xy_rien) {
            const grille_texte& t = tableau_principal();
            const int c = cherche_colonne(t, QStringLiteral("XY"));
            bool marque = false;
            for (int r = 1; c >= 0 && r <= t.nb_analyses && !marque; ++r)
                marque = !t.cellule(c, r).trimmed().isEmpty();
            if (!marque)
                affiche_message(741);
        }
        redessine_si_peu();
    });
    connect(mode_couleur, &QComboBox::activated, this, [this] { redessine_si_peu(); });

    // The panel buttons.
    auto* lp = new QHBoxLayout;
    auto* b_freq = bouton(panneau, "Frequences", QStringLiteral("Fréquences"));
    auto* b_droites = bouton(panneau, "Droites", QStringLiteral("Droites supplémentaires"));
    auto* b_reg = bouton(panneau, "Regressions", QStringLiteral("Régressions linéaires"));
    auto* b_opt = bouton(panneau, "Options", QStringLiteral("Options"));
    for (QPushButton* b : {b_freq, b_droites, b_reg, b_opt})
        lp->addWidget(b);
    l->addLayout(lp);
    etat_points = new QLabel(panneau);
    etat_points->setObjectName(QStringLiteral("etat_points"));
    l->addWidget(etat_points);
    for (int i = 0; i < 2; ++i) {
        etat_vides[i] = new QLabel(panneau);
        etat_vides[i]->setObjectName(QStringLiteral("etat_vides%1").arg(i + 1));
        l->addWidget(etat_vides[i]);
    }

    // Frequencies.
    panneau_frequences = new QWidget(panneau);
    panneau_frequences->setObjectName(QStringLiteral("panneau_frequences"));
    auto* gf = new QGridLayout(panneau_frequences);
    nb_classes = champ(panneau_frequences, "nb_classes", 1, k_classes_max, 8);
    nb_classes->setToolTip(QStringLiteral("255 classes au maximum"));
    cumul = new QButtonGroup(this);
    auto* cumulee = new QRadioButton(QStringLiteral("cumulée"), panneau_frequences);
    auto* non_cumulee = new QRadioButton(QStringLiteral("non cumulée"), panneau_frequences);
    cumul->addButton(cumulee, 0);
    cumul->addButton(non_cumulee, 1);
    cumulee->setChecked(true);
    histogramme_classes = case_a_cocher(panneau_frequences, "histogramme_classes", QStringLiteral("Histogramme"));
    groupe_frequences = case_a_cocher(panneau_frequences, "groupe_frequences", QStringLiteral("Groupe n°"));
    numero_frequences = ligne_texte(panneau_frequences, "numero_frequences", QStringLiteral("1"));
    tous_frequences = case_a_cocher(panneau_frequences, "tous_frequences", QStringLiteral("Tous les groupes"), true);
    auto* calcul = bouton(panneau_frequences, "Calcul", QStringLiteral("Calcul"));
    resultat_frequences = new QLabel(QStringLiteral("n="), panneau_frequences);
    resultat_frequences->setObjectName(QStringLiteral("resultat_frequences"));
    gf->addWidget(new QLabel(QStringLiteral("Nb de classes"), panneau_frequences), 0, 0);
    gf->addWidget(nb_classes, 0, 1);
    gf->addWidget(cumulee, 0, 2);
    gf->addWidget(non_cumulee, 0, 3);
    gf->addWidget(groupe_frequences, 1, 0);
    gf->addWidget(numero_frequences, 1, 1);
    gf->addWidget(tous_frequences, 1, 2);
    gf->addWidget(histogramme_classes, 1, 3);
    gf->addWidget(calcul, 2, 0);
    gf->addWidget(resultat_frequences, 2, 1, 1, 3);
    panneau_frequences->hide();
    l->addWidget(panneau_frequences);
    // clicked is used instead of toggled: it fires for the user but not for setChecked, so the two
    // boxes can set each other without looping.
    connect(groupe_frequences, &QCheckBox::clicked, this, [this](bool c) { tous_frequences->setChecked(!c); });
    connect(tous_frequences, &QCheckBox::clicked, this, [this](bool c) { groupe_frequences->setChecked(!c); });
    connect(calcul, &QPushButton::clicked, this, &TForm2::frequences);
    connect(histogramme_classes, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });

    // Extra lines.
    panneau_droites = new QWidget(panneau);
    panneau_droites->setObjectName(QStringLiteral("panneau_droites"));
    auto* ld = new QVBoxLayout(panneau_droites);
    tableau_droites = new QTableWidget(k_nb_droites + 1, 12, panneau_droites);
    tableau_droites->setObjectName(QStringLiteral("tableau_droites"));
    tableau_droites->horizontalHeader()->hide();
    tableau_droites->verticalHeader()->hide();
    tableau_droites->horizontalHeader()->setDefaultSectionSize(44);
    tableau_droites->verticalHeader()->setDefaultSectionSize(20);
    tableau_droites->setFixedHeight(150);
    ld->addWidget(tableau_droites);
    positionner_ligne = case_a_cocher(panneau_droites, "positionner_ligne", QStringLiteral("Positionner la ligne courante"));
    positionner_textes = case_a_cocher(panneau_droites, "positionner_textes", QStringLiteral("Positionnement des textes"));
    segment = case_a_cocher(panneau_droites, "segment", QStringLiteral("segment suplémentaire (Maj+clik gauche ou droit)"));
    equation_segment = new QLabel(panneau_droites);
    equation_segment->setObjectName(QStringLiteral("equation_segment"));
    for (QWidget* w : std::initializer_list<QWidget*>{positionner_ligne, positionner_textes, segment, equation_segment})
        ld->addWidget(w);
    panneau_droites->hide();
    l->addWidget(panneau_droites);
    // The extra segment and the two positioning boxes compete for the same Shift and Ctrl clicks,
    // so ticking one side releases the other.
    connect(segment, &QCheckBox::clicked, this, [this](bool c) {
        if (c) {
            positionner_ligne->setChecked(false);
            positionner_textes->setChecked(false);
        }
        XY_graphe();
    });
    for (QCheckBox* c : {positionner_ligne, positionner_textes})
        connect(c, &QCheckBox::clicked, this, [this](bool v) {
            if (v)
                segment->setChecked(false);
        });
    connect(tableau_droites, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (r < 1)
            return;
        // Kept as the row number, starting at 1. The mouse methods subtract 1 to find the line in
        // xy.options.droites and ignore values below 1.
        m_ligne_courante = r;
        if (c == 3) {
            QTableWidgetItem* i = tableau_droites->item(r, 3);
            // Column 3 acts as a tick box: a click writes or clears the "x" that lit_droites
            // reads. The change of text emits cellChanged, which draws.
            i->setText(i->text().trimmed() == QLatin1String("x") ? QString() : QStringLiteral("x"));
        }
    });
    connect(tableau_droites, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (r < 1 || c != 1)
            return;
        // The cell holds the colour as an integer. Cancelling the dialog gives an invalid colour,
        // and the cell is then left alone; otherwise the new text starts the drawing, which also
        // repaints the background of the cell.
        const QColor depart = couleur_depuis_entier(static_cast<qint64>(lu(tableau_droites->item(r, 1)->text())));
        const QColor nouvelle = QColorDialog::getColor(depart, this);
        if (nouvelle.isValid())
            tableau_droites->item(r, 1)->setText(QString::number(couleur_en_entier(nouvelle)));
    });
    connect(tableau_droites, &QTableWidget::cellChanged, this, [this] {
        if (!m_lecture)
            XY_graphe();
    });

    // Regression.
    panneau_regression = new QWidget(panneau);
    panneau_regression->setObjectName(QStringLiteral("panneau_regression"));
    auto* gr = new QGridLayout(panneau_regression);
    gr->addWidget(new QLabel(QStringLiteral("( Droite supplémentaire n°5 )"), panneau_regression), 0, 0, 1, 3);
    affiche_regression = case_a_cocher(panneau_regression, "affiche_regression", QStringLiteral("Afficher la droite"));
    groupe_regression = case_a_cocher(panneau_regression, "groupe_regression", QStringLiteral("Groupe n°"));
    numero_regression = ligne_texte(panneau_regression, "numero_regression", QStringLiteral("1"));
    tous_regression = case_a_cocher(panneau_regression, "tous_regression", QStringLiteral("Tous les groupes"), true);
    auto* valider_reg = bouton(panneau_regression, "Valider_choix", QStringLiteral("Valider les choix"));
    resultat_regression = new QLabel(panneau_regression);
    resultat_regression->setObjectName(QStringLiteral("resultat_regression"));
    titre_regression = case_a_cocher(panneau_regression, "titre_regression", QStringLiteral("Titre"), true);
    gr->addWidget(affiche_regression, 1, 0);
    gr->addWidget(groupe_regression, 1, 1);
    gr->addWidget(numero_regression, 1, 2);
    gr->addWidget(tous_regression, 2, 0);
    gr->addWidget(valider_reg, 2, 1);
    gr->addWidget(titre_regression, 2, 2);
    gr->addWidget(resultat_regression, 3, 0, 1, 3);
    panneau_regression->hide();
    l->addWidget(panneau_regression);
    connect(valider_reg, &QPushButton::clicked, this, &TForm2::regression);
    // The two regression boxes run the calculation as soon as they are clicked. "Valider les
    // choix" is needed after a change of the group number, which does not start anything by
    // itself.
    connect(groupe_regression, &QCheckBox::clicked, this, [this] {
        tous_regression->setChecked(false);
        regression();
    });
    connect(tous_regression, &QCheckBox::clicked, this, [this] {
        groupe_regression->setChecked(false);
        regression();
    });
    connect(affiche_regression, &QCheckBox::clicked, this, [this](bool c) {
        xy.options.droites[k_droite_regression - 1].affiche = c;
        // The table must receive the new tick before the drawing, because lit_droites reads the
        // lines back from it and would undo the change.
        remplit_droites();
        XY_graphe();
    });
    connect(titre_regression, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });

    // Options: the group grid, "Lignes", "Ronds".
    panneau_options = new QWidget(panneau);
    panneau_options->setObjectName(QStringLiteral("panneau_options"));
    auto* lo = new QVBoxLayout(panneau_options);
    grille = new vue_options_groupes(grille_options_groupes(), panneau_options);
    grille->setObjectName(QStringLiteral("grille_options_xy"));
    grille->setMinimumHeight(260);
    lo->addWidget(grille);
    auto* ll = new QHBoxLayout;
    lignes = case_a_cocher(panneau_options, "Lignes", QStringLiteral("Lignes"));
    epaisseur_lignes = champ(panneau_options, "epaisseur_lignes", 1, 20, 2);
    ronds = case_a_cocher(panneau_options, "Ronds", QStringLiteral("Ronds"));
    ll->addWidget(lignes);
    ll->addWidget(epaisseur_lignes);
    ll->addWidget(ronds);
    lo->addLayout(ll);
    panneau_options->hide();
    l->addWidget(panneau_options);
    connect(grille, &vue_options_groupes::options_modifiees, this, [this] { redessine_si_peu(); });
    for (QCheckBox* c : {lignes, ronds})
        connect(c, &QCheckBox::toggled, this, [this] { redessine_si_peu(); });
    l->addStretch(1);

    // Connects a button to a panel: a click shows or hides the panel, and bold type marks an open
    // one. The drawing follows because lit_controles takes part of the options from the visibility
    // of the panels.
    const auto bascule = [this](QPushButton* b, QWidget* w) {
        connect(b, &QPushButton::clicked, this, [this, b, w] {
            w->setVisible(!w->isVisible());
            QFont f = b->font();
            f.setBold(w->isVisible());
            b->setFont(f);
            // Closing the frequency panel ends the frequency diagram and returns to the points.
            if (w == panneau_frequences && !w->isVisible())
                xy.options.frequences = false;
            XY_graphe();
        });
    };
    bascule(b_freq, panneau_frequences);
    bascule(b_droites, panneau_droites);
    bascule(b_reg, panneau_regression);
    bascule(b_opt, panneau_options);
}

// Puts the start choice in the options first, since maj_comboBox selects in the lists whatever
// columns the options name. It runs at construction and again before a document is loaded, and
// also forgets the last chosen columns.
void TForm2::init_comboBox12_liste1()
{
    xy.options.colonne_x = xy.options.titre_x = QStringLiteral("Ca");
    xy.options.colonne_y = xy.options.titre_y = QStringLiteral("HCO3");
    xy.options.unite_x = xy.options.unite_y = 0;
    xy.options.texte_titre = titre_xy(xy.options);
    maj_comboBox();
    m_dernier_x = m_dernier_y = -1;
    unite_x->setCurrentIndex(0);
    unite_y->setCurrentIndex(0);
}

// Refills the three lists after the table's columns may have changed, and must run before a column
// is searched in them. The former value of m_lecture is put back, so the method can be called
// while another fill is under way.
void TForm2::maj_comboBox()
{
    const QStringList liste = liste_colonnes_xy(tableau_principal());
    const bool avant = m_lecture;
    m_lecture = true;
    for (QComboBox* c : {liste_x, liste_y, liste_rapide}) {
        c->clear();
        c->addItems(liste);
    }
    // The choices are the diagram's columns, whatever the refill selected.
    liste_x->setCurrentIndex(liste_x->findText(xy.options.colonne_x));
    liste_y->setCurrentIndex(liste_y->findText(xy.options.colonne_y));
    m_lecture = avant;
}

// Common path for a new column, from the lists, the quick buttons and "Y/n" or "X/n". The axis
// title is replaced by the column name before lit_controles, which reads both. A call with no
// selected entry does nothing.
void TForm2::colonne_choisie(bool axe_y)
{
    QComboBox* liste = axe_y ? liste_y : liste_x;
    if (liste->currentIndex() < 0)
        return;
    (axe_y ? m_dernier_y : m_dernier_x) = liste->currentIndex();
    (axe_y ? titre_y : titre_x)->setText(liste->currentText());
    lit_controles();
    // In a frequency diagram the title is left as it is, since it would otherwise be rebuilt from
    // the two columns.
    if (!xy.options.frequences) {
        xy.options.texte_titre = titre_xy(xy.options);
        texte_titre->setText(xy.options.texte_titre);
    }
    // Moved labels belong to the former columns, so they go back to their default places, except
    // just after a document was loaded.
    if (!m_etiquettes_lues)
        xy.remet_etiquettes();
    m_etiquettes_lues = false;
    // New columns get bounds that hold their points at any size of table (one pass over the
    // two columns); only the drawing waits for "Tracer" on a large one.
    if (tableau_principal().nb_analyses < 50)
        zoom_tout();
    else
        ajuste_echelles();
}

// The part of zoom_tout that does not draw: it computes the bounds and writes them in the table.
// The caller must have read the controls already, because this method does not.
void TForm2::ajuste_echelles()
{
    xy.zoom_tout();
    const bool avant = m_lecture;
    m_lecture = true;
    remplit_echelles();
    m_lecture = avant;
}

// Writes both scales into rows 1 and 2 and creates missing cells on the way. The writes emit
// cellChanged and toggled, so callers must hold m_lecture true around it.
void TForm2::remplit_echelles()
{
    for (int i = 0; i < 2; ++i) {
        const echelle_xy& e = xy.options.echelles[static_cast<size_t>(i)];
        const QString v[] = {nombre(e.axe.mini), nombre(e.axe.maxi), nombre(e.axe.pas), nombre(e.axe.deb_pas),
                             nombre(e.min_lu), nombre(e.max_lu), QString::number(e.taille), QString::number(e.modulo)};
        for (int c = 0; c < 8; ++c) {
            QTableWidgetItem* it = tableau_echelles->item(i + 1, c + 1);
            if (!it)
                tableau_echelles->setItem(i + 1, c + 1, it = new QTableWidgetItem);
            it->setText(v[c]);
        }
        case_log[static_cast<size_t>(i)]->setChecked(e.axe.log);
        case_absolu[static_cast<size_t>(i)]->setChecked(e.absolu);
    }
}

// Reads the scales back, but not columns 5 and 6: these show the lowest and highest values read,
// which are results, so text typed there has no effect.
void TForm2::lit_echelles()
{
    for (int i = 0; i < 2; ++i) {
        echelle_xy& e = xy.options.echelles[static_cast<size_t>(i)];
        const auto cell = [&](int c) {
            const QTableWidgetItem* it = tableau_echelles->item(i + 1, c);
            return it ? it->text() : QString();
        };
        e.axe.mini = lu(cell(1));
        e.axe.maxi = lu(cell(2));
        e.axe.pas = lu(cell(3));
        e.axe.deb_pas = lu(cell(4));
        // The size is held between 1 and 200, so 350 becomes 200. The modulo on the next line is
        // at least 1, so 0 becomes 1.
        e.taille = std::clamp(static_cast<int>(lu(cell(7))), 1, 200);
        e.modulo = std::max(1, static_cast<int>(lu(cell(8))));
        e.axe.log = case_log[static_cast<size_t>(i)]->isChecked();
        e.absolu = case_absolu[static_cast<size_t>(i)]->isChecked();
    }
}

// Brings the table in line with the options. It must follow a direct change to a line, such as a
// mouse placement or a regression, and come before XY_graphe, whose lit_droites would otherwise
// put the old cells back.
void TForm2::remplit_droites()
{
    // Called both inside and outside a fill, so the former value of m_lecture is restored at the
    // end instead of being set to false.
    const bool avant = m_lecture;
    m_lecture = true;
    const char* entetes[] = {"n°", "", "ep", "?", "texte", "at", "x1", "y1", "x2", "y2", "xt", "yt"};
    for (int c = 0; c < 12; ++c) {
        if (!tableau_droites->item(0, c))
            tableau_droites->setItem(0, c, new QTableWidgetItem(QString::fromUtf8(entetes[c])));
    }
    for (int r = 1; r <= k_nb_droites; ++r) {
        const droite_xy& d = xy.options.droites[static_cast<size_t>(r - 1)];
        const QString v[] = {QString::number(r), QString::number(couleur_en_entier(d.couleur)), QString::number(d.epaisseur),
                             d.affiche ? QStringLiteral("x") : QString(), d.texte, QString::number(d.angle),
                             nombre(d.x1), nombre(d.y1), nombre(d.x2), nombre(d.y2), QString::number(d.xt),
                             QString::number(d.yt)};
        for (int c = 0; c < 12; ++c) {
            QTableWidgetItem* it = tableau_droites->item(r, c);
            if (!it)
                tableau_droites->setItem(r, c, it = new QTableWidgetItem);
            it->setText(v[c]);
            if (c == 1)
                it->setBackground(d.couleur);
        }
    }
    m_lecture = avant;
}

// Reads the lines from the table. The row number and the angle in column 5 are shown but not read,
// so typing an angle does not change it. A line is displayed only if column 3 holds exactly "x",
// ignoring spaces around it.
void TForm2::lit_droites()
{
    for (int r = 1; r <= k_nb_droites; ++r) {
        droite_xy& d = xy.options.droites[static_cast<size_t>(r - 1)];
        const auto cell = [&](int c) {
            const QTableWidgetItem* it = tableau_droites->item(r, c);
            return it ? it->text() : QString();
        };
        d.couleur = couleur_depuis_entier(static_cast<qint64>(lu(cell(1))));
        d.epaisseur = std::clamp(static_cast<int>(lu(cell(2))), 0, 100);
        d.affiche = cell(3).trimmed() == QLatin1String("x");
        d.texte = cell(4);
        d.x1 = lu(cell(6));
        d.y1 = lu(cell(7));
        d.x2 = lu(cell(8));
        d.y2 = lu(cell(9));
        d.xt = static_cast<int>(lu(cell(10)));
        d.yt = static_cast<int>(lu(cell(11)));
    }
}

// Makes the options follow the controls. It does nothing while m_lecture is true, because part of
// the widgets would still hold old values and would overwrite the options being shown.
void TForm2::lit_controles()
{
    if (m_lecture)
        return;
    options_xy& o = xy.options;
    // With no entry selected, the column already in the options is kept. Y differs: it falls back
    // on the second entry of its list when there is one.
    if (liste_x->currentIndex() >= 0)
        o.colonne_x = liste_x->currentText();
    if (liste_y->currentIndex() < 0 && liste_y->count() > 1)
        liste_y->setCurrentIndex(1);
    if (liste_y->currentIndex() >= 0)
        o.colonne_y = liste_y->currentText();
    o.titre_x = titre_x->text();
    o.titre_y = titre_y->text();
    o.unite_x = unite_x->currentIndex();
    o.unite_y = unite_y->currentIndex();
    o.unites = unites->isChecked();
    // checkedId gives -1 when no button of the group is ticked; max turns that into the first
    // choice. The label and isotope groups below are read in the same way.
    o.mode_unites = std::max(0, mode_unites->checkedId());
    lit_echelles();
    o.titre = case_titre->isChecked();
    o.texte_titre = texte_titre->text();
    o.taille_titre = taille_titre->value();
    o.gras = gras->isChecked();
    o.sigle = std::max(0, sigle->checkedId());
    o.taille_sigle = taille_sigle->value();
    o.angle_sigle = angle_sigle->value();
    o.legende = legende->isChecked();
    o.taille_legende = taille_legende->value();
    o.histogramme = histogramme->isChecked();
    o.eviter_manquantes = eviter->isChecked();
    o.mode_couleur = mode_couleur->currentIndex();
    o.epaisseur = epaisseur->value();
    o.isotope = std::max(0, isotopes->checkedId());
    o.bissectrice = bissectrice->isChecked();
    o.droite_ab = droite_ab->isChecked();
    // The line panel counts as open from three signs: its visibility, the y = a.x + b box, or the
    // 18O / 2H choice. The box and the choice also count while the window is hidden, when
    // isVisible is false.
    o.panneau_droite = panneau_ab->isVisible() || droite_ab->isChecked() || o.isotope == iso_18O_2H;
    o.a = edit_a->text();
    o.b = edit_b->text();
    o.bande = edit_bande->text();
    o.texte_droite = case_texte_ab->isChecked();
    o.texte_equation = texte_ab->text();
    o.panneau_regression = panneau_regression->isVisible();
    o.titre_regression = titre_regression->isChecked();
    // This reading can end the frequency mode but not start it: frequences() sets it after a
    // complete count, and hiding the panel or the window clears it at the next reading.
    o.frequences = o.frequences && panneau_frequences->isVisible();
    o.nb_classes = nb_classes->value();
    o.cumulee = cumul->checkedId() == 0;
    o.histogramme_classes = histogramme_classes->isChecked();
    o.segment = segment->isChecked();
    o.lignes = lignes->isChecked();
    o.epaisseur_lignes = epaisseur_lignes->value();
    o.ronds = ronds->isChecked();
    // Must come before the line driven by the panel is set, since it reloads the whole table and
    // would replace that line with its old cells.
    lit_droites();
    // Row 6 follows the line panel while the meteoric line or y = a·x + b is active.
    if (o.isotope == iso_18O_2H || o.droite_ab) {
        droite_xy& d6 = o.droites[k_droite_ab - 1];
        d6.affiche = affiche_ab->isChecked();
        d6.texte = o.texte_droite ? o.texte_equation : QString();
        place_droite_ab(o);
        // The tick is applied again after place_droite_ab, so an unticked box hides the line
        // whatever the placement has left in affiche.
        if (!affiche_ab->isChecked())
            d6.affiche = false;
    }
}

// The way back from options to controls. Code that fills xy.options directly calls this before
// XY_graphe, or the drawing would read the old controls again. It ends with m_lecture false
// whatever it was before, so it must not be called in the middle of another fill.
void TForm2::montre_options()
{
    m_lecture = true;
    const options_xy& o = xy.options;
    liste_x->setCurrentIndex(liste_x->findText(o.colonne_x));
    liste_y->setCurrentIndex(liste_y->findText(o.colonne_y));
    titre_x->setText(o.titre_x);
    titre_y->setText(o.titre_y);
    unite_x->setCurrentIndex(o.unite_x);
    unite_y->setCurrentIndex(o.unite_y);
    unites->setChecked(o.unites);
    // button() gives null for a number without a button, for example from a loaded document; the
    // present choice then stays ticked.
    if (QAbstractButton* b = mode_unites->button(o.mode_unites))
        b->setChecked(true);
    remplit_echelles();
    case_titre->setChecked(o.titre);
    texte_titre->setText(o.texte_titre);
    taille_titre->setValue(o.taille_titre);
    gras->setChecked(o.gras);
    if (QAbstractButton* b = sigle->button(o.sigle))
        b->setChecked(true);
    taille_sigle->setValue(o.taille_sigle);
    legende->setChecked(o.legende);
    eviter->setChecked(o.eviter_manquantes);
    histogramme->setChecked(o.histogramme);
    mode_couleur->setCurrentIndex(o.mode_couleur);
    if (QAbstractButton* b = isotopes->button(o.isotope))
        b->setChecked(true);
    bissectrice->setChecked(o.bissectrice);
    edit_a->setText(o.a);
    edit_b->setText(o.b);
    panneau_ab->setVisible(o.panneau_droite || o.droite_ab);
    remplit_droites();
    m_lecture = false;
}

// Redraws at once below 50 analyses: 49 draw, 50 wait. On a larger table the changed control
// simply keeps its value until "Valider" or another full drawing reads it.
void TForm2::redessine_si_peu()
{
    if (m_lecture)
        return;
    if (tableau_principal().nb_analyses < 50)
        XY_graphe();
}

// Reports how many analyses were drawn, using the counts that the last drawing left in xy, so it
// must run after the painting.
void TForm2::etat_du_dessin()
{
    const QString nx = xy.options.colonne_x, ny = xy.options.colonne_y;
    // Gives an empty text for no missing value, and separate wordings for one and for several.
    const auto vides = [](int n, const QString& nom) {
        if (n == 0)
            return QString();
        if (n == 1)
            return QStringLiteral("1 ") + texte_message(847) + QLatin1Char(' ') + nom + QLatin1Char(' ') + texte_message(842);
        return QString::number(n) + QLatin1Char(' ') + texte_message(843) + QLatin1Char(' ') + nom + QLatin1Char(' ')
            + texte_message(844);
    };
    if (xy.nb_dessines == xy.nb_analyses) {
        etat_points->setText(QString::number(xy.nb_dessines) + texte_message(729));
        etat_vides[0]->clear();
        etat_vides[1]->clear();
    } else {
        etat_points->setText(QString::number(xy.nb_dessines) + texte_message(729) + texte_message(846) + QLatin1Char(' ')
                             + QString::number(xy.nb_analyses));
        const QString tx = vides(xy.vides_x, nx), ty = vides(xy.vides_y, ny);
        // The first label is filled first: with 0 blanks in X and 5 in Y, the sentence about Y
        // goes there and the second label stays empty.
        etat_vides[0]->setText(tx.isEmpty() ? ty : tx);
        etat_vides[1]->setText(tx.isEmpty() ? QString() : ty);
    }
}

// The full drawing cycle: read the controls, check the scales, paint, then show the results. The
// mode adds an export to the clipboard or to a file after the screen drawing, so the exported
// diagram has the options just read.
void TForm2::XY_graphe(char mode)
{
    lit_controles();
    // The scale check, once: a corrected log axis is written back and drawn at once.
    QString corriges, pas_nul;
    // Copied before the check because verifie_echelles changes the scales. The message below can
    // then quote the minimum that was refused instead of its replacement.
    const std::array<echelle_xy, 2> avant = xy.options.echelles;
    const bool dessinable = xy.verifie_echelles(corriges, pas_nul);
    if (!corriges.isEmpty()) {
        for (QChar a : corriges) {
            const int i = a == QLatin1Char('X') ? 0 : 1;
            affiche_information(texte_message(1067) + QLatin1Char(' ') + a + QStringLiteral(" ! ")
                                + nombre(avant[static_cast<size_t>(i)].axe.mini) + QStringLiteral("\n\n") + texte_message(1068));
        }
        // The corrected bounds go back into the table, or the next reading would bring the refused
        // minimum back and repeat the message. The flag keeps these writes from starting another
        // drawing.
        m_lecture = true;
        remplit_echelles();
        m_lecture = false;
    }
    if (!dessinable)
        for (QChar a : pas_nul) {
            const int i = a == QLatin1Char('X') ? 0 : 1;
            affiche_information(texte_message(1069) + QLatin1Char(' ') + a + QLatin1Char(' ') + texte_message(1070)
                                + QStringLiteral("  ") + nombre(xy.options.echelles[static_cast<size_t>(i)].axe.pas)
                                + QStringLiteral("\n\n") + texte_message(1068));
        }
    // Held at 1 or more, so that an image still without a size does not ask for zero pixels.
    const int W = std::max(1, dessins().W), H = std::max(1, dessins().H);
    peint_image(W, H, [&](QPainter& p) { xy.dessine_ecran(p, H, W); });
    if (apres_dessin)
        apres_dessin();
    // Shows the lowest and highest values of each axis and the lines as the drawing left them.
    // Without the flag, each changed cell would call XY_graphe again without end.
    m_lecture = true;
    for (int i = 0; i < 2; ++i) {
        const echelle_xy& e = xy.options.echelles[static_cast<size_t>(i)];
        if (QTableWidgetItem* it = tableau_echelles->item(i + 1, 5))
            it->setText(nombre(e.min_lu));
        if (QTableWidgetItem* it = tableau_echelles->item(i + 1, 6))
            it->setText(nombre(e.max_lu));
    }
    remplit_droites();
    m_lecture = false;
    etat_du_dessin();
    // The message about an empty diagram is kept for a visible window, and affichage_avance is
    // tested for being set before it is called. A frequency diagram draws classes, so zero points
    // is normal there.
    if (xy.nb_dessines == 0 && !xy.options.frequences && isVisible() && affichage_avance && affichage_avance())
        affiche_information(xy.options.colonne_x + QStringLiteral(" / ") + xy.options.colonne_y + QStringLiteral("   ")
                            + texte_message(728));
    if (mode == k_mode_presse_papier || mode == k_mode_fichier)
        emit export_image_demande(&xy, mode, W, H);
}

// Fits the scales to the data. The controls are read first because the bounds depend on the
// columns and options chosen there. The new bounds must then reach the table, since XY_graphe
// reads it again and would bring the old ones back.
void TForm2::zoom_tout()
{
    lit_controles();
    xy.zoom_tout();
    m_lecture = true;
    remplit_echelles();
    m_lecture = false;
    XY_graphe();
}

// Entry point for showing the diagram, plain or as a preset. The present controls are read first,
// then the preset changes the options, and montre_options writes the result back before the
// drawing reads it.
void TForm2::lance(int comment)
{
    // Cuts the window to the part of the screen that is free, so that no edge stays out of reach.
    if (const QScreen* e = screen())
        setGeometry(geometry().intersected(e->availableGeometry()));
    taille_dessins& t = dessins();
    // Makes the drawing square on its longer side: 900 by 700 becomes 900 by 900. The mouse
    // methods rely on this, as they convert x and y with the image width alone.
    t.W = t.H = std::max(t.W, t.H);
    maj_comboBox();
    lit_controles();
    if (comment == lancement_durov)
        prepare_durov(xy.options);
    else if (comment == lancement_chadha)
        prepare_chadha(xy.options);
    else if (!m_deja_ouvert) {
        // First opening: no labels, Ca against HCO3, both in the unit of the default mode.
        xy.options.sigle = sigle_xy_rien;
        // Ca and HCO3 are used only if one of the lists has no selection, so a pair chosen or
        // loaded earlier is kept.
        if (liste_x->currentIndex() < 0 || liste_y->currentIndex() < 0) {
            xy.options.colonne_x = xy.options.titre_x = QStringLiteral("Ca");
            xy.options.colonne_y = xy.options.titre_y = QStringLiteral("HCO3");
        }
        xy.options.unite_x = xy.options.unite_y = xy.options.mode_unites == unites_mg ? 1 : 0;
        xy.options.texte_titre = titre_xy(xy.options);
        // The first view shows the points, unless a data file gave the scales.
        if (xy.options.echelles_initiales())
            xy.zoom_tout();
    }
    // Set for presets too: a window first opened as Durov or Chadha does not go through the
    // first-opening defaults later.
    m_deja_ouvert = true;
    // A preset changes the meaning of the axes, so it rebuilds the title and drops the moved label
    // positions; a plain opening keeps both.
    if (comment != lancement_normal) {
        xy.options.texte_titre = titre_xy(xy.options);
        xy.remet_etiquettes();
    }
    montre_options();
    XY_graphe();
}

// Opens the window on two named columns. Lists and titles are set together before lit_controles,
// which reads both. If x is not in the list, the former X column stays while its title still
// becomes x.
void TForm2::ouvre_paire(const QString& x, const QString& y)
{
    maj_comboBox();
    liste_x->setCurrentIndex(liste_x->findText(x));
    liste_y->setCurrentIndex(liste_y->findText(y));
    titre_x->setText(x);
    titre_y->setText(y);
    lit_controles();
    xy.options.texte_titre = titre_xy(xy.options);
    texte_titre->setText(xy.options.texte_titre);
    xy.remet_etiquettes();
    // Shown before the drawing, since XY_graphe reports an empty diagram only when the window is
    // visible.
    show();
    raise();
    activateWindow();
    zoom_tout();
}

// Reads the controls before applying the preset, because montre_options then rewrites the widgets
// and would wipe values typed but not yet read. The line panel is shown for 18O / 2H alone, after
// montre_options, which sets its visibility too.
void TForm2::preset_isotopes(int choix)
{
    lit_controles();
    prepare_isotopes(xy.options, choix);
    if (choix == iso_18O_2H) {
        affiche_ab->setChecked(true);
        xy.options.droites[k_droite_ab - 1].texte = texte_ab->text();
    }
    montre_options();
    panneau_ab->setVisible(choix == iso_18O_2H);
    XY_graphe();
}

// Computes the regression on the chosen groups and attaches it to its reserved extra line. Below 2
// analyses in the table it stops after ticking the display box, since no line can be drawn through
// fewer points.
void TForm2::regression()
{
    affiche_regression->setChecked(true);
    if (tableau_principal().nb_analyses < 2)
        return;
    lit_controles();
    const regression_xy r = xy.calcule_regression(tous_regression->isChecked(), groupe_regression->isChecked(),
                                                  numero_regression->text());
    const auto g = [](double v) { return nombre_en_texte_local(static_cast<long double>(v)); };
    QString texte = QStringLiteral("n = ") + QString::number(r.n) + QLatin1Char('\n') + xy.options.titre_x
        + QStringLiteral(" / ") + xy.options.titre_y + QLatin1Char('\n');
    // The sign is written apart from the absolute value, so b = -2 gives "- 2" and not "+ -2".
    // With no line, the text gives the cause: fewer than 2 usable analyses, or Sxx = 0, when the X
    // values are all equal and no slope exists.
    if (r.droite)
        texte += QStringLiteral("Y = ") + g(r.a) + QStringLiteral(" . x ") + (r.b >= 0 ? QStringLiteral(" + ") : QStringLiteral(" - "))
            + g(std::fabs(r.b)) + QLatin1Char('\n') + QStringLiteral("R² = ") + g(r.r2);
    else
        texte += r.n < 2 ? QStringLiteral("< 2 analyses") : QStringLiteral("Sxx = 0");
    resultat_regression->setText(texte);
    droite_xy& d = xy.options.droites[k_droite_regression - 1];
    d.texte = QStringLiteral("y = a . x + b");
    // Prepares the next action: with the regression as current line and text positioning ticked, a
    // Ctrl+click places its text. The segment box is cleared because it excludes text positioning.
    positionner_textes->setChecked(true);
    segment->setChecked(false);
    m_ligne_courante = k_droite_regression;
    tableau_droites->setCurrentCell(k_droite_regression, 5);
    remplit_droites();
    XY_graphe();
}

// Counts the X values in classes of equal width and switches the diagram to frequencies. The
// options are changed first, and the controls follow only after a complete count.
void TForm2::frequences()
{
    lit_controles();
    options_xy& o = xy.options;
    const int n = nb_classes->value();
    // The classes run from 0 to the X maximum, so a maximum of 0 or less would give them no width.
    if (n <= 0 || !(o.echelles[0].axe.maxi > 0)) {
        affiche_information(QStringLiteral("Nb de classes > 0 et X maxi > 0"));
        return;
    }
    echelle_xy& ex = o.echelles[0];
    echelle_xy& ey = o.echelles[1];
    ex.axe.mini = 0;
    // The step equals the class width, so the graduations fall on the class limits: a maximum of
    // 400 with 8 classes gives 50.
    ex.axe.pas = ex.axe.maxi / n;
    ex.axe.log = false;
    ey.axe = axe_xy{0, 100, 10, 0, false};
    o.titre_y = o.cumulee ? QStringLiteral("Fréq. cumulée") : QStringLiteral("Fréquence");
    QString erreur;
    bool interrompu = false;
    bool compte = false;
    {
        // The count lets events run after each analysis; only Esc gets through, to stop it.
        filtre_comptage filtre;
        // The filter sits on the whole application, so other windows are covered too. It is a
        // local object and is removed before the end of the block.
        qApp->installEventFilter(&filtre);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Cleared before the count, or an earlier stop request would end this one at its first
        // analysis. It is cleared again afterwards so that the request does not reach another
        // task.
        etat().arret_demande = false;
        progression p;
        p.avance = [](int, int) {
            // The events must run before the flag is read, since Esc sets it through the filter
            // during this call. Returning false asks the count to stop.
            QCoreApplication::processEvents();
            return !etat().arret_demande;
        };
        compte = xy.calcule_classes(tous_frequences->isChecked(), groupe_frequences->isChecked(), numero_frequences->text(),
                                    erreur, p, &interrompu);
        etat().arret_demande = false;
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(&filtre);
    }
    if (!compte) {
        // Stopped: the controls still hold the scale of before, which the next drawing reads.
        if (interrompu)
            resultat_frequences->setText(erreur);
        else
            affiche_information(erreur);
        return;
    }
    // Set only after a complete count, so a refused or interrupted one does not switch the diagram
    // to frequencies.
    o.frequences = true;
    const classes_frequence& c = xy.classes;
    QString t = QString::number(c.nb_classes) + QStringLiteral(" classes [") + nombre(c.largeur) + QStringLiteral("]  n=")
        + QString::number(c.total);
    // Values outside the classes are shown apart: those below 0 and those above the X maximum.
    if (c.dessous > 0 || c.dessus > 0)
        t += QStringLiteral("  (< 0 : ") + QString::number(c.dessous) + QStringLiteral(", > ") + nombre(ex.axe.maxi)
            + QStringLiteral(" : ") + QString::number(c.dessus) + QLatin1Char(')');
    resultat_frequences->setText(t);
    // Needed before the drawing: XY_graphe reads the controls again and would otherwise replace
    // the new scales and Y title with the old ones.
    montre_options();
    XY_graphe();
}

void TForm2::souris_pressee(QMouseEvent* e)
{
    const QPoint q = e->position().toPoint();
    // The middle button does the same as the right one; the others are handled as a left press.
    if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton)
        clic_droit(q, e->modifiers());
    else
        presse_gauche(q, e->modifiers());
}

void TForm2::souris_deplacee(QMouseEvent* e) { deplace(e->position().toPoint(), e->buttons()); }

void TForm2::souris_relachee(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        relache_gauche(e->position().toPoint(), e->modifiers());
}

// With Shift, sets the end of the segment and, when line positioning is ticked, the second end of
// the current line. Without Shift, selects the nearest point, shows its details beside the pointer
// and opens the groups window if a function was supplied.
void TForm2::clic_droit(QPoint q, Qt::KeyboardModifiers m)
{
    const int W = image_ecran.width();
    // Pixels become diagram units with the width for both directions, so distances and positions
    // have the same scale in x and y.
    const QPoint pm(mid(q.x(), W), mid(q.y(), W));
    if (m & Qt::ShiftModifier) {
        xy.options.segment_fin = pm;
        if (positionner_ligne->isChecked() && m_ligne_courante >= 1) {
            droite_xy& d = xy.options.droites[static_cast<size_t>(m_ligne_courante - 1)];
            // The line keeps axis values rather than positions, so it stays on the same data when
            // the scales change. The segment end above is kept as a position on the drawing.
            d.x2 = valeur_x(xy.options.echelles[0].axe, pm.x());
            d.y2 = valeur_y(xy.options.echelles[1].axe, pm.y());
            d.affiche = true;
            remplit_droites();
        }
        XY_graphe();
        return;
    }
    const int i = xy.point_le_plus_proche(pm.x(), pm.y());
    // Rows of analyses start at 1, so a result below 1 means that no point was found.
    if (i < 1)
        return;
    emit ligne_choisie(i);
    const grille_texte& t = tableau_principal();
    panneau_info->setText(t.cellule(cherche_colonne(t, QStringLiteral("n")), i).trimmed() + QStringLiteral(" : ")
                          + t.cellule(cherche_colonne(t, QStringLiteral("Nom")), i) + QLatin1Char(' ')
                          + t.cellule(cherche_colonne(t, QStringLiteral("Balance")), i).trimmed());
    panneau_info->adjustSize();
    panneau_info->move(q + QPoint(12, 12));
    panneau_info->show();
    panneau_info->raise();
    if (ouvre_fenetre_groupes)
        ouvre_fenetre_groupes(i, mode_souris == souris_xy_lot);
}

// Decides what a left press means, in this order: Shift sets the start of the segment or line,
// Ctrl places a text or paints groups, and without either the mouse mode applies. The legend mode
// does nothing here, as its position is taken on release.
void TForm2::presse_gauche(QPoint q, Qt::KeyboardModifiers m)
{
    m_dernier = q;
    const int W = image_ecran.width();
    const QPoint pm(mid(q.x(), W), mid(q.y(), W));
    const axe_xy& ax = xy.options.echelles[0].axe;
    const axe_xy& ay = xy.options.echelles[1].axe;
    if (m & Qt::ShiftModifier) {
        xy.options.segment_debut = pm;
        if (positionner_ligne->isChecked() && m_ligne_courante >= 1) {
            droite_xy& d = xy.options.droites[static_cast<size_t>(m_ligne_courante - 1)];
            d.x1 = valeur_x(ax, pm.x());
            d.y1 = valeur_y(ay, pm.y());
            d.affiche = true;
            remplit_droites();
        }
        if (xy.options.segment_debut != xy.options.segment_fin) {
            // The segment's equation from the true values at its ends.
            const double x1 = valeur_x(ax, xy.options.segment_debut.x()), y1 = valeur_y(ay, xy.options.segment_debut.y());
            const double x2 = valeur_x(ax, xy.options.segment_fin.x()), y2 = valeur_y(ay, xy.options.segment_fin.y());
            // A vertical segment has no slope, and the division would be by zero. Otherwise a
            // segment from (1, 2) to (3, 8) gives a = 6 / 2 = 3 and b = 2 - 3 = -1, shown as "y =
            // 3 . x - 1".
            if (x2 != x1) {
                const double a = (y2 - y1) / (x2 - x1), b = y1 - a * x1;
                equation_segment->setText(QStringLiteral("y = ") + format_nombre(QStringLiteral("0.###"), a)
                                          + QStringLiteral(" . x ") + (b >= 0 ? QStringLiteral("+ ") : QStringLiteral("- "))
                                          + format_nombre(QStringLiteral("0.###"), std::fabs(b)));
            }
        }
        XY_graphe();
        return;
    }
    if (m & Qt::ControlModifier) {
        // The order sets the priority for Ctrl: the text of the current line, then that of the
        // segment, then that of the y = a.x + b line while its panel is open, and finally group
        // painting when none of them applies.
        if (positionner_textes->isChecked() && m_ligne_courante >= 1) {
            droite_xy& d = xy.options.droites[static_cast<size_t>(m_ligne_courante - 1)];
            d.xt = pm.x();
            d.yt = pm.y();
            remplit_droites();
        } else if (segment->isChecked())
            xy.options.segment_texte = pm;
        else if (panneau_ab->isVisible() && case_texte_ab->isChecked()) {
            droite_xy& d = xy.options.droites[k_droite_ab - 1];
            d.xt = pm.x();
            d.yt = pm.y();
            remplit_droites();
        } else {
            // Tells deplace to pass the next moves to peinture_lot. The true in the call marks the
            // start of a stroke; the moves that follow send false.
            m_peinture = true;
            if (peinture_lot)
                peinture_lot(q, true);
            return;
        }
        XY_graphe();
        return;
    }
    if (mode_souris == souris_xy_lot) {
        m_peinture = true;
        if (peinture_lot)
            peinture_lot(q, true);
        return;
    }
    if (mode_souris == souris_xy_etiquettes) {
        // Remembers the label to move; relache_gauche gives it its new place. The information
        // panel names the analysis meanwhile, so the user can see which label was caught.
        m_etiquette = xy.etiquette_la_plus_proche(pm.x(), pm.y());
        if (m_etiquette > 0) {
            const grille_texte& t = tableau_principal();
            panneau_info->setText(t.cellule(cherche_colonne(t, QStringLiteral("n")), m_etiquette).trimmed() + QLatin1Char(' ')
                                  + t.cellule(cherche_colonne(t, QStringLiteral("Nom")), m_etiquette));
            panneau_info->adjustSize();
            panneau_info->move(q + QPoint(12, 12));
            panneau_info->show();
        }
        return;
    }
    if (mode_souris == souris_xy_dessin) {
        m_glisse = true;
        zone->setCursor(Qt::ClosedHandCursor);
    }
}

void TForm2::deplace(QPoint q, Qt::MouseButtons b)
{
    const int W = image_ecran.width();
    // Painting goes on only while a button is held. If the release was missed, the first move
    // without a button falls through and clears the flag.
    if (m_peinture && (b & (Qt::LeftButton | Qt::RightButton))) {
        if (peinture_lot)
            peinture_lot(q, false);
        return;
    }
    m_peinture = false;
    const int x = mid(q.x(), W), y = mid(q.y(), W);
    lignes_aide[2]->setText(QStringLiteral("X=") + format_nombre(QStringLiteral("0.###"), valeur_x(xy.options.echelles[0].axe, x))
                            + QStringLiteral("  Y=") + format_nombre(QStringLiteral("0.###"), valeur_y(xy.options.echelles[1].axe, y)));
    if (m_glisse) {
        // m_dernier stays at the pressed point during a drag, because the return below skips its
        // update. The distance is thus measured from the press.
        const QPoint d = q - m_dernier;
        // The scroll bar moves against the pointer, by two thirds of the converted distance: 30
        // units give 20. The division is on integers, so a single unit gives 0.
        defilement->horizontalScrollBar()->setValue(defilement->horizontalScrollBar()->value() - mid(d.x(), W) * 2 / 3);
        defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->value() - mid(d.y(), W) * 2 / 3);
        return;
    }
    m_dernier = q;
}

// Ends whatever the press began. The legend comes first, so Alt places it in the other mouse modes
// too, after dropping a drag that the press may have started.
void TForm2::relache_gauche(QPoint q, Qt::KeyboardModifiers m)
{
    const int W = image_ecran.width();
    m_peinture = false;
    const int x = mid(q.x(), W), y = mid(q.y(), W);
    if ((m & Qt::AltModifier) || mode_souris == souris_xy_legende) {
        m_glisse = false;
        // A release on or outside the edges of the 0 to 1000 range leaves the legend where it was,
        // so it cannot be lost out of view.
        if (x > 0 && x < 1000 && y > 0 && y < 1000) {
            xy.options.legende_x = x;
            xy.options.legende_y = y;
            XY_graphe();
        }
        return;
    }
    if (m_glisse) {
        m_glisse = false;
        zone->setCursor(Qt::ArrowCursor);
        return;
    }
    // The index is checked against the present size of reperes, which may have changed since the
    // press. Label 0 is not accepted, as the labels follow the row numbers, which start at 1.
    if (mode_souris == souris_xy_etiquettes && m_etiquette > 0 && m_etiquette < xy.reperes.size()) {
        repere& e = xy.reperes[m_etiquette];
        e.lx = x;
        e.ly = y - 4;
        // Marks the position as chosen by the user. The document is flagged as modified because
        // the place of the label is saved with it.
        e.deplace = true;
        etat().donnees_modifiees = true;
        m_etiquette = -1;
        panneau_info->hide();
        XY_graphe();
    }
}

// Must run after construit_panneau, as findChildren sees only the widgets that exist at that time.
// A control added later gets no help lines.
void TForm2::installe_aides()
{
    // The group options grid says what each of its columns holds.
    grille->aide = [this](const QString& a, const QString& b, const QString& c) {
        lignes_aide[0]->setText(a);
        lignes_aide[1]->setText(b);
        lignes_aide[2]->setText(c);
    };
    for (QWidget* w : findChildren<QWidget*>())
        if (!aide_controle_xy(w->objectName()).isEmpty()) {
            w->installEventFilter(this);
            // Asks Qt to send hover events to the widget; eventFilter accepts them as well as
            // plain Enter events.
            w->setAttribute(Qt::WA_Hover);
        }
}

// Shows the help of the control under the pointer. The event is passed on to the base class
// instead of being consumed, so the control still reacts normally.
bool TForm2::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter) {
        const QStringList l = aide_controle_xy(o->objectName());
        // A name without help gives a list of another size, and the lines then keep their text.
        if (l.size() == 3)
            for (int i = 0; i < 3; ++i)
                lignes_aide[i]->setText(l[i]);
    }
    return fenetre_outil::eventFilter(o, e);
}

// Goes back to the statistics if they opened this window, or else to the main window. As with the
// "Tableau" button, the stored function is emptied before it is called so that it serves once; the
// panels and the mouse mode are left alone here.
void TForm2::retour()
{
    hide();
    if (retour_statistiques) {
        const auto suite = std::move(retour_statistiques);
        retour_statistiques = nullptr;
        suite();
    } else emit retour_demande();
}

void TForm2::changeEvent(QEvent* e)
{
    // "Zoom tout" no longer runs on every activation (each group-window click would cost two
    // full drawings): it runs when the columns change or on request.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Leaving the window is the moment when changes made in the group grid are copied to the
        // legends, so another window finds them up to date.
        copie_options_vers_legendes(grille_options_groupes());
        // The release of the button may go to another window, and the drawing would then keep
        // following the pointer on return.
        m_glisse = false;
    }
    fenetre_outil::changeEvent(e);
}
