/*
 * Lets the user give a group to one analysis or to a marked batch, and show or hide the labels of
 * the calling diagram. ouvre stores the request in m_appel, copies the group options into a
 * read-only grid and selects a row; the buttons then act on the table returned by analyses() and
 * close the window. Hiding the window ends the request: hideEvent clears the batch flag and runs
 * the caller's redraw once, after a cancel as well. Grid row 0 holds the headers, so view rows are
 * one lower than grid rows.
 */
#include "ui/fenetre_groupes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "groups/commandes_groupes.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "ui/grille_groupes.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The group window's read copy of the options grid: a row is chosen, nothing is typed, and a
// double click on a row confirms it.
class vue_choix_groupe : public vue_options_groupes {
public:
    vue_choix_groupe(grille_texte& copie, QWidget* parent) : vue_options_groupes(copie, parent)
    {
        copie.editable = false;
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    std::function<void()> sur_double_clic;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // A double click below the last row has no valid index and confirms nothing.
        if (indexAt(e->position().toPoint()).isValid() && sur_double_clic)
            sur_double_clic();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Colours are changed in the diagrams' own grids, not in this copy.
        if (e->button() == Qt::LeftButton)
            QTableView::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // F9 is swallowed: the event stays accepted, so neither the base view nor the parent
        // window acts on it.
        if (e->key() == Qt::Key_F9)
            return;
        QTableView::keyPressEvent(e);
    }
    // Calls QTableView directly, as the other handlers of this class do, so that no handling of
    // vue_options_groupes runs on this copy.
    void focusOutEvent(QFocusEvent* e) override { QTableView::focusOutEvent(e); }
};

namespace {
QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromUtf8(nom));
    // Without autoDefault a focused button does not take Enter; the key reaches
    // TForm7::keyPressEvent, which confirms the group.
    b->setAutoDefault(false);
    return b;
}

QLabel* etiquette(QWidget* parent, const char* nom)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(nom));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}  // namespace

TForm7::TForm7(QWidget* parent) : fenetre_outil(QStringLiteral("TForm7"), parent)
{
    setWindowTitle(QStringLiteral("Choix du groupe et affichage"));
    setWindowFlag(Qt::Tool, true);
    // Application modal, so the user cannot edit the table in another window while m_appel holds a
    // row number of it.
    setWindowModality(Qt::ApplicationModal);
    auto* pile = new QVBoxLayout(this);
    Label_Form = new QLabel(QStringLiteral("Piper"), this);
    Label_Form->setObjectName(QStringLiteral("Label_Form"));
    Label_Form->hide();
    auto* infos = new QGridLayout;
    label_numero = etiquette(this, "Label_numero");
    label_nom = etiquette(this, "Label_nom");
    label_groupe = etiquette(this, "Label_groupe");
    repere_crt = etiquette(this, "repere_crt");
    infos->addWidget(label_numero, 0, 0);
    infos->addWidget(label_nom, 0, 1);
    infos->addWidget(label_groupe, 1, 0);
    infos->addWidget(repere_crt, 1, 1);
    pile->addLayout(infos);

    // The grid gets its structure before the view is built on it; ouvre later replaces its
    // contents.
    init_grille_options(copie_options);
    grille = new vue_choix_groupe(copie_options, this);
    grille->setObjectName(QStringLiteral("grille_options_groupes"));
    grille->setMinimumSize(460, 300);
    grille->sur_double_clic = [this] { valider_groupe(); };
    pile->addWidget(grille, 1);

    auto* ligne1 = new QHBoxLayout;
    bouton_ok = bouton(this, "Button_ok", QStringLiteral("Ok"));
    boutons_annuler[0] = bouton(this, "Button_annuler", QStringLiteral("Annuler"));
    ligne1->addWidget(bouton_ok);
    ligne1->addWidget(boutons_annuler[0]);
    pile->addLayout(ligne1);
    auto* ligne2 = new QHBoxLayout;
    bouton_afficher = bouton(this, "Button_afficher", QStringLiteral("afficher"));
    bouton_effacer = bouton(this, "Button_effacer", QStringLiteral("Effacer"));
    ligne2->addWidget(bouton_afficher);
    ligne2->addWidget(bouton_effacer);
    pile->addLayout(ligne2);
    auto* ligne3 = new QHBoxLayout;
    bouton_tous_effacer = bouton(this, "Button_tous_effacer", QStringLiteral("TOUS les effacer"));
    bouton_tous_afficher = bouton(this, "Button_tous_afficher", QStringLiteral("TOUS les afficher"));
    boutons_annuler[1] = bouton(this, "Button_annuler2", QStringLiteral("Annuler"));
    ligne3->addWidget(bouton_tous_effacer);
    ligne3->addWidget(bouton_tous_afficher);
    ligne3->addWidget(boutons_annuler[1]);
    pile->addLayout(ligne3);

    connect(bouton_ok, &QPushButton::clicked, this, &TForm7::valider_groupe);
    for (QPushButton* b : boutons_annuler)
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    connect(bouton_afficher, &QPushButton::clicked, this, [this] { valider_sigle(true); });
    connect(bouton_effacer, &QPushButton::clicked, this, [this] { valider_sigle(false); });
    connect(bouton_tous_effacer, &QPushButton::clicked, this, [this] { tous_les_sigles(false); });
    connect(bouton_tous_afficher, &QPushButton::clicked, this, [this] { tous_les_sigles(true); });
    resize(500, 480);
}

TForm7::~TForm7() { m_appel = appel_groupes{}; }

// Looked up at each call: the table set by the caller if there is one, otherwise the main table.
grille_texte& TForm7::analyses() const { return table ? *table : tableau_principal(); }

void TForm7::ouvre(const appel_groupes& a)
{
    m_appel = a;
    Label_Form->setText(a.origine);
    const grille_texte& t = analyses();
    // A batch has no single number, name or group to show, so a general message takes their place.
    if (a.lot) {
        label_numero->setText(texte_message(549));
        label_nom->clear();
        label_groupe->clear();
    } else {
        label_numero->setText(t.cellule(cherche_colonne(t, QStringLiteral("n")), a.analyse).trimmed());
        label_nom->setText(t.cellule(cherche_colonne(t, QStringLiteral("Nom")), a.analyse));
        label_groupe->setText(t.cellule(cherche_colonne(t, QStringLiteral("Groupe")), a.analyse).trimmed());
    }
    // The copy of the calling diagram's grid, taken now.
    copie_grille(a.options ? *a.options : grille_options_groupes(), copie_options);
    // Set again after each copy, so the grid stays read-only whatever copie_grille brought over.
    copie_options.editable = false;
    if (a.origine == QLatin1String("Piper"))
        repere_crt->setText(a.lot ? QString()
                                  : a.lettre + QStringLiteral("   ")
                                        + t.cellule(cherche_colonne(t, QStringLiteral("Piper")), a.analyse));
    else
        repere_crt->setText(a.origine);
    // Row 1, the first below the headers, is the fallback for a batch and for an analysis whose
    // group is not in the grid.
    int r = 1;
    if (!a.lot) {
        const int g = ligne_du_groupe(copie_options, t.cellule(cherche_colonne(t, QStringLiteral("Groupe")), a.analyse));
        if (g >= 1)
            r = g;
    }
    choisit_ligne(r);
    // The labels are switched in the diagram's own column; without it there is nothing to switch.
    const bool colonne_sigles = cherche_colonne(t, a.origine) >= 0;
    // The group can still be assigned when the label column is missing; only the four label
    // buttons are disabled.
    for (QPushButton* b : {bouton_afficher, bouton_effacer, bouton_tous_effacer, bouton_tous_afficher})
        b->setEnabled(colonne_sigles);
    // A position in `place` has priority. Otherwise the window goes towards the right edge: with
    // 1920 pixels available and a width of 500, x is 1920 - 750 = 1170, which leaves 250 pixels
    // free on the right. A narrow screen gives x at its left edge.
    if (!place.isNull())
        move(place);
    else if (const QScreen* e = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect z = e->availableGeometry();
        move(z.x() + std::max(0, z.width() - width() * 3 / 2), z.y() + width() / 2);
    }
    show();
    raise();
    activateWindow();
}

void TForm7::choisit_ligne(int r)
{
    // Grid row r is view row r - 1, so row 3 of the grid is selected as index 2. The header row
    // and rows past the end are ignored, and the selection stays as it was.
    if (r >= 1 && r < copie_options.RowCount())
        grille->setCurrentIndex(copie_options.index(r - 1, opt_legende));
}

QString TForm7::groupe_choisi() const
{
    const QModelIndex i = grille->currentIndex();
    // Adds back the row taken off in choisit_ligne. With no current row the result is empty, which
    // valider_groupe takes as nothing to assign.
    return i.isValid() ? copie_options.cellule(opt_groupe, i.row() + 1).trimmed() : QString();
}

void TForm7::valider_groupe()
{
    const QString g = groupe_choisi();
    grille_texte& t = analyses();
    // An empty group writes nothing, yet the window still closes and the caller redraws.
    if (!g.isEmpty()) {
        if (m_appel.lot) {
            // The marked analyses are asked for at the moment of confirming, not when the window
            // opens; a request without a zone function gives an empty batch.
            const std::vector<analyse_marquee> z = m_appel.zone ? m_appel.zone() : std::vector<analyse_marquee>{};
            commande_affecte_lot(t, copie_options, z, g);
        } else
            commande_affecte_analyse(t, m_appel.analyse, g);
    }
    m_appel.lot = false;
    close();
}

void TForm7::valider_sigle(bool afficher)
{
    grille_texte& t = analyses();
    const origine_groupes o = origine_depuis_texte(m_appel.origine);
    bool ecrit = false;
    if (m_appel.lot) {
        const std::vector<analyse_marquee> z = m_appel.zone ? m_appel.zone() : std::vector<analyse_marquee>{};
        // The batch call returns a count and the single call a yes or no; both are reduced to
        // whether the table was written.
        ecrit = affecte_lot_sigle(t, o, z, afficher) > 0;
    } else
        ecrit = fixe_sigle(t, o, m_appel.analyse, m_appel.lettre, afficher);
    // The document is marked as modified only when a label was really changed.
    if (ecrit)
        etat().donnees_modifiees = true;
    close();
}

void TForm7::tous_les_sigles(bool afficher)
{
    // Any answer other than 'O' leaves the labels alone, and the window closes either way.
    if (dialogue_message(QString(), QStringLiteral("NO"), texte_message(afficher ? 1127 : 1126)) == u'O') {
        // The leading :: is needed to reach the free function, which the method of the same name
        // would hide. It works on the whole table and ignores the batch and the chosen analysis.
        if (::tous_les_sigles(analyses(), origine_depuis_texte(m_appel.origine), afficher) > 0)
            etat().donnees_modifiees = true;
    }
    close();
}

void TForm7::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_degrade.peint(p, rect());
}

void TForm7::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter does the same as Ok and as a double click on a row.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        valider_groupe();
        return;
    }
    fenetre_outil::keyPressEvent(e);
}

void TForm7::closeEvent(QCloseEvent* e)
{
    // Back to the calling diagram, not to the main window.
    QWidget::closeEvent(e);
}

// The callback is moved out of m_appel before it is called, so a second hide does not redraw
// again, and it stays alive in the local variable even if the redraw replaces m_appel. The batch
// flag is cleared first, so the caller's redraw already finds the request ended.
void TForm7::hideEvent(QHideEvent* e)
{
    fenetre_outil::hideEvent(e);
    m_appel.lot = false;
    // The diagram shows the new groups and labels, and forgets its zone.
    if (const auto redessine = std::exchange(m_appel.redessine, nullptr))
        redessine();
}
