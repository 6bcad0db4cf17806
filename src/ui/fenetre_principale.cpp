#include "ui/fenetre_principale.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "base/fichier_texte.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "io/nature_fichier.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_outil.h"
#include "ui/fenetre_principale_panneaux.h"
#include "ui/grille_analyses.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStorageInfo>
#include <QTableView>
#include <QVBoxLayout>

namespace {
TForm1* g_form1 = nullptr;
} // namespace

void panneau_retrecissable(QPushButton* b)
{
    b->setMinimumWidth(std::min(36, b->minimumSizeHint().width()));
}

TForm1* Form1() { return g_form1; }

// Activation and deactivation of the main window, the help of the controls under the
// pointer, and the input filter of long operations (only Esc and the progress panel
// get through, so nothing re-enters the running loop).
class filtre_fenetre_principale : public QObject {
public:
    explicit filtre_fenetre_principale(TForm1* f) : QObject(f), m_f(f) {}
    bool longue = false;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_f->zone_haut && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished)) {
            // The panels other windows put above the table shrink like the window's own: taken
            // when moved in by the row's layout, or, when built there, once complete.
            if (auto* b = qobject_cast<QPushButton*>(static_cast<QChildEvent*>(e)->child()))
                panneau_retrecissable(b);
        }
        if (o == m_f) {
            if (e->type() == QEvent::WindowActivate)
                m_f->activation();
            else if (e->type() == QEvent::WindowDeactivate)
                m_f->desactivation();
        }
        if (e->type() == QEvent::Enter) {
            if (const QList<int> m = aide_du_controle(o); m.size() == 3) {
                auto texte = [](int n) { return n > 0 ? texte_message(n) : QString(); };
                m_f->affiche_aide(texte(m[0]), texte(m[1]), texte(m[2]));
            } else if (o == m_f->Panel1->parentWidget()) {
                m_f->affiche_aide({}, {}, {});
            } else if (o == m_f->aide_flottante) {
                // The pointer reached the floating panel: out of its way.
                m_f->aide_flottante->hide();
            }
        }
        if (longue && est_entree(e)) {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
                && !QApplication::activeModalWidget()) {
                m_f->f_stop_svp();
                return true;
            }
            auto* w = qobject_cast<QWidget*>(o);
            // Input reaches a top-level window object first, which hands it on to the widget
            // under it: judged there, so a question asked meanwhile still takes its answer.
            if (!w)
                return false;
            if (admis(w, QApplication::activeModalWidget()) || admis(w, m_f->Panel1))
                return false;
            return true;
        }
        return false;
    }

private:
    static bool est_entree(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick: case QEvent::Wheel:
        case QEvent::Shortcut: case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
    static bool admis(QWidget* w, QWidget* zone) { return zone && (w == zone || zone->isAncestorOf(w)); }
    TForm1* m_f;
};

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), table(tableau_principal())
{
    g_form1 = this;
    etat().rep_tmp = QDir::tempPath().left(256);
    init_tableau_standard(table, lire_colonnes_supplementaires());

    menu_fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    menu_edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    menu_calcul = menuBar()->addMenu(QStringLiteral("&Calcul"));
    menu_options = new menu_options_principal(this);
    menu_options->setTitle(QStringLiteral("&Options"));
    menuBar()->addMenu(menu_options);
    menu_langue = new menu_langues(this);
    menu_langue->setTitle(QStringLiteral("&Langue"));
    menuBar()->addMenu(menu_langue);
    menu_aide = menuBar()->addMenu(QStringLiteral("&Aide"));
    enregistre_texte(menu_fichier, 3);
    enregistre_texte(menu_edition, 217);
    enregistre_texte(menu_calcul, 218);
    enregistre_texte(menu_aide, 219);

    construit_cadre();
    construit_tableau();
    repertoire_presse_papier = lire_parametre(QStringLiteral("repertoire_presse_papier"), rep_programme());
    if (!QFileInfo(repertoire_presse_papier).isDir())
        repertoire_presse_papier = rep_programme();

    construit_langue();
    construit_fichiers();
    construit_calcul();
    construit_import();
    construit_menu_calcul();
    construit_boutons_outils();
    // "Quitter" ends the File menu, after the items every section added.
    if (QAction* quitter = findChild<QAction*>(QStringLiteral("MenuItem_quitter"))) {
        menu_fichier->removeAction(quitter);
        menu_fichier->addSeparator();
        menu_fichier->addAction(quitter);
    }

    // The column is as wide as its widest panel, with room for its scroll bar.
    const int barre = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, defile_gauche);
    const int largeur = std::min(400, zone_gauche->sizeHint().width());
    zone_gauche->setMaximumWidth(largeur);
    defile_gauche->setFixedWidth(largeur + barre + 2);

    setWindowTitle(titre_de_base());
    af_nb_analyse();
}

TForm1::~TForm1()
{
    // The filter watches this window too: left in place, the base class destructor would hand
    // it the last deactivation and it would read the half-destroyed window.
    delete filtre_longue;
    filtre_longue = nullptr;
    // The grid outlives this part of the window for a moment; its reactions call back here.
    grille->sur_courante_changee = nullptr;
    grille->sur_survol_colonne = nullptr;
    delete aide_flottante;
    aide_flottante = nullptr;
    if (g_form1 == this)
        g_form1 = nullptr;
}

void TForm1::construit_cadre()
{
    auto* filtre = new filtre_fenetre_principale(this);
    filtre_longue = filtre;
    installEventFilter(filtre);
    qApp->installEventFilter(filtre);

    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("centre"));
    auto* principal = new QHBoxLayout(centre);
    // The tool panels keep to a column; the table takes the rest of the width. The column
    // scrolls when its panels (the text-file panel after an import, the summary after a
    // pass) are taller than the screen, so the window itself never outgrows it.
    defile_gauche = new QScrollArea(centre);
    defile_gauche->setObjectName(QStringLiteral("defilement_panneaux"));
    defile_gauche->setFrameShape(QFrame::NoFrame);
    defile_gauche->setWidgetResizable(true);
    defile_gauche->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile_gauche->setStyleSheet(QStringLiteral("QScrollArea#defilement_panneaux { background: transparent; }"));
    defile_gauche->viewport()->setAutoFillBackground(false);
    zone_gauche = new QWidget;
    colonne_panneaux = new QVBoxLayout(zone_gauche);
    colonne_panneaux->setAlignment(Qt::AlignTop);
    colonne_panneaux->setContentsMargins(0, 0, 0, 0);
    zone_gauche->setMaximumWidth(400);
    defile_gauche->setWidget(zone_gauche);
    // The scroll area fills its widget's background; the window's gradient must show through.
    zone_gauche->setAutoFillBackground(false);
    principal->addWidget(defile_gauche);

    auto* droite = new QVBoxLayout;
    zone_haut = new QWidget(centre);
    zone_haut->installEventFilter(filtre);
    // Two rows: the panels that open the other windows, then navigation and search. One row
    // for both clipped every caption once the diagram windows had added their panels.
    auto* rangees = new QVBoxLayout(zone_haut);
    rangees->setContentsMargins(0, 0, 0, 0);
    rangees->setSpacing(2);
    ligne_panneaux = new QHBoxLayout;
    ligne_panneaux->setContentsMargins(0, 0, 0, 0);
    ligne_recherche = new QHBoxLayout;
    ligne_recherche->setContentsMargins(0, 0, 0, 0);
    rangees->addLayout(ligne_panneaux);
    rangees->addLayout(ligne_recherche);
    droite->addWidget(zone_haut);

    pile_tableau = new QStackedWidget(centre);
    grille = new grille_analyses(table, pile_tableau);
    StringGrid1 = grille->vue;
    memo_attente = new QPlainTextEdit(pile_tableau);
    memo_attente->setReadOnly(true);
    memo_attente->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(184,252,240); }"));
    pile_tableau->addWidget(grille);
    pile_tableau->addWidget(memo_attente);
    droite->addWidget(pile_tableau, 1);

    zone_saisie = new QWidget(centre);
    droite->addWidget(zone_saisie);

    zone_aide = new QWidget(centre);
    auto* aide = new QHBoxLayout(zone_aide);
    aide->setContentsMargins(0, 0, 0, 0);
    auto* lignes = new QVBoxLayout;
    for (QLabel*& l : lignes_aide) {
        l = new QLabel(zone_aide);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lignes->addWidget(l);
    }
    aide->addLayout(lignes, 1);
    case_aide_flottante = new QCheckBox(zone_aide);
    case_aide_flottante->setObjectName(QStringLiteral("aide_flottante"));
    enregistre_texte(case_aide_flottante, 204);
    enregistre_aide(case_aide_flottante, 238);
    aide->addWidget(case_aide_flottante, 0, Qt::AlignTop);
    droite->addWidget(zone_aide);

    label_dedicace = new QLabel(centre);
    label_dedicace->setObjectName(QStringLiteral("dedicace"));
    droite->addWidget(label_dedicace);
    lit_dedicace();
    label_statut = new QLabel(centre);
    label_fichier = new QLabel(centre);
    droite->addWidget(label_fichier);
    droite->addWidget(label_statut);
    principal->addLayout(droite, 1);
    const QScreen* ecran = QGuiApplication::primaryScreen();
    if (ecran && ecran->geometry().height() <= 660) {
        // Small screens scroll the content over the height it was laid out for.
        auto* defile = new QScrollArea(this);
        defile->setWidgetResizable(true);
        defile->setFrameShape(QFrame::NoFrame);
        centre->setMinimumHeight(660);
        defile->setWidget(centre);
        setCentralWidget(defile);
    } else {
        setCentralWidget(centre);
    }
    centre->installEventFilter(filtre);

    // The progress panel floats above the table while a long loop runs.
    Panel1 = new QFrame(centre);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: rgb(255,255,210); border: 2px solid rgb(21,95,185); }"));
    auto* lp = new QVBoxLayout(Panel1);
    for (QLabel*& l : lignes_progression) {
        l = new QLabel(Panel1);
        lp->addWidget(l);
    }
    enregistre_texte(lignes_progression[0], 50);
    Panel1->hide();

    aide_flottante = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    aide_flottante->setMargin(4);
    aide_flottante->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,255,225); border: 1px solid gray; }"));

    // Menus of the frame.
    auto* quitter = menu_fichier->addAction(QString());
    quitter->setObjectName(QStringLiteral("MenuItem_quitter"));
    enregistre_texte(quitter, 213);
    connect(quitter, &QAction::triggered, this, &TForm1::sortie);
    menu_aide_flottante = menu_options->addAction(QString());
    menu_aide_flottante->setCheckable(true);
    enregistre_texte(menu_aide_flottante, 205);
    connect(menu_aide_flottante, &QAction::toggled, case_aide_flottante, &QCheckBox::setChecked);
    connect(case_aide_flottante, &QCheckBox::toggled, menu_aide_flottante, &QAction::setChecked);
    connect(case_aide_flottante, &QCheckBox::toggled, this, [this](bool oui) {
        if (!oui)
            aide_flottante->hide();
    });
    menu_quitter_sans_confirmation = menu_options->addAction(QString());
    menu_quitter_sans_confirmation->setCheckable(true);
    enregistre_texte(menu_quitter_sans_confirmation, 207);
    auto* propos = menu_aide->addAction(QString());
    enregistre_texte(propos, 206);
    connect(propos, &QAction::triggered, this, [this] { a_propos(); });
}

namespace {
// The version the title has always shown; the program sets the same one from the build.
const QString k_version = QStringLiteral("9.40");
QString version()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? k_version : v;
}
} // namespace

QString TForm1::titre_de_base() const
{
    return QStringLiteral("   V  a  d  r  o  l  i  n  e  s     ( v ") + version() + QStringLiteral(" )    ");
}

void TForm1::lit_dedicace()
{
    // A dedication file is recognised by "di" at its third character.
    const QStringList lignes = lire_lignes(chemin_programme(QStringLiteral("vadrolines.~ded")));
    const bool valable = !lignes.isEmpty() && lignes[0].indexOf(QLatin1String("di")) == 2;
    label_dedicace->setText(valable ? lignes.mid(0, 3).join(QLatin1Char('\n')) : QString());
    label_dedicace->setVisible(valable);
}

int TForm1::ligne_courante() const { return grille->ligne_courante(); }
int TForm1::colonne_courante() const { return grille->colonne_courante(); }
void TForm1::fixe_cellule_courante(int col, int ligne) { grille->fixe_courante(col, ligne); }

void TForm1::af_nb_analyse()
{
    const int l = ligne_courante();
    label_statut->setText(QString::number(table.nb_analyses) + QLatin1Char(' ') + texte_message(97)
                          + QStringLiteral("    (\"") + texte_message(345) + QStringLiteral("\" ") + texte_message(47)
                          + QLatin1Char(' ') + texte_message(48) + QStringLiteral(" L")
                          + (l == 0 ? QStringLiteral("-") : QString::number(l)) + QLatin1Char(')'));
}

QRect TForm1::geometrie_initiale(const QRect& ecran, const QRect& zone_travail)
{
    QRect r(ecran.left(), ecran.top(), ecran.width(), zone_travail.height());
    if (ecran.width() > 1920) {
        r.setWidth(1920);
        r.moveLeft(ecran.left() + (ecran.width() - 1920) / 2);
    }
    if (ecran.height() > 1080) {
        r.setHeight(1080);
        r.moveTop(ecran.top() + (ecran.height() - 1080) / 2);
    }
    return r;
}

void TForm1::garde_dans_l_ecran()
{
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QRect zone = s->availableGeometry();
    // The frame the window manager adds around the client area counts against the screen.
    const QSize cadre = frameGeometry().size() - geometry().size();
    const QSize permis(zone.width() - cadre.width(), zone.height() - cadre.height());
    QRect g = geometry();
    if (g.width() <= permis.width() && g.height() <= permis.height() && zone.contains(frameGeometry()))
        return;
    g.setSize(g.size().boundedTo(permis));
    g.moveLeft(std::clamp(g.left(), zone.left(), zone.right() + 1 - g.width() - cadre.width()));
    g.moveTop(std::clamp(g.top(), zone.top() + cadre.height(), zone.bottom() + 1 - g.height()));
    setGeometry(g);
}

void TForm1::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    // 256 bands from the top colour to the bottom one.
    QPainter p(this);
    const QColor haut(133, 242, 248), bas(21, 95, 185);
    const int h = height();
    for (int i = 0; i < 256; ++i) {
        const int y0 = static_cast<int>(std::lround(i * h / 256.0));
        const int y1 = static_cast<int>(std::lround((i + 1) * h / 256.0));
        auto canal = [i](int a, int b) { return static_cast<int>(std::lround(a + i * (b - a) / 255.0)); };
        p.fillRect(0, y0, width(), y1 - y0,
                   QColor(canal(haut.red(), bas.red()), canal(haut.green(), bas.green()), canal(haut.blue(), bas.blue())));
    }
}

// ---- help ----

namespace {
const char* const k_propriete_aide = "vadrolines_aide";
}

void enregistre_aide(QWidget* controle, int m1, int m2, int m3)
{
    controle->setProperty(k_propriete_aide, QVariant::fromValue(QList<int>{m1, m2, m3}));
}

QList<int> aide_du_controle(const QObject* controle)
{
    const QVariant v = controle ? controle->property(k_propriete_aide) : QVariant();
    return v.isValid() ? v.value<QList<int>>() : QList<int>{};
}

void TForm1::affiche_aide(const QString& a, const QString& b, const QString& c)
{
    const QString textes[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        lignes_aide[i]->setText(textes[i]);
    const bool vide = a.isEmpty() && b.isEmpty() && c.isEmpty();
    if (!case_aide_flottante->isChecked() || vide) {
        aide_flottante->hide();
        return;
    }
    QStringList lignes;
    for (const QString& t : textes)
        lignes.append(t);
    // Empty last lines would only make the panel taller.
    while (lignes.last().isEmpty())
        lignes.removeLast();
    aide_flottante->setText(lignes.join(QLatin1Char('\n')));
    const QFontMetrics fm(aide_flottante->font());
    int largeur = 0;
    for (const QString& t : textes)
        largeur = std::max(largeur, fm.horizontalAdvance(t));
    largeur = std::max(10, largeur + 2 * aide_flottante->margin() + 4);
    aide_flottante->setFixedWidth(largeur);
    aide_flottante->adjustSize();
    const QPoint souris = QCursor::pos();
    const QScreen* s = QGuiApplication::screenAt(souris);
    const int largeur_ecran = s ? s->geometry().right() + 1 : 1920;
    // Below the pointer, not over it: a panel under the pointer takes the click meant for
    // the control it explains (the desktop gives clicks to the topmost window).
    aide_flottante->move(std::max(0, std::min(souris.x(), largeur_ecran - largeur)), souris.y() + 20);
    aide_flottante->show();
}

// ---- long operations ----

bool TForm1::operation_en_cours() const { return !Panel1->isHidden(); }

void TForm1::debut_operation_longue(const QString& fichier_lu)
{
    etat().arret_demande = false;
    memo_attente->clear();
    if (!fichier_lu.isEmpty()) {
        // Where the file comes from, so a slow network drive explains itself.
        const QFileInfo fi(fichier_lu);
        const QStorageInfo volume(fi.absolutePath());
        const QString marge(20, QLatin1Char(' '));
        const QString nom_volume = volume.isValid() && volume.isReady()
                                       ? (volume.name().isEmpty() ? volume.displayName() : volume.name())
                                       : QStringLiteral("nom invalide");
        memo_attente->setPlainText(QStringLiteral("\n") + marge + nom_volume + QStringLiteral(" (") + volume.rootPath()
                                   + QStringLiteral(")\n\n") + marge + fi.absolutePath() + QStringLiteral("\n\n") + marge
                                   + fi.fileName());
    }
    pile_tableau->setCurrentWidget(memo_attente);
    Panel1->adjustSize();
    Panel1->setMinimumWidth(360);
    Panel1->adjustSize();
    QWidget* centre = Panel1->parentWidget();
    const QPoint haut_recherche = zone_haut->mapTo(centre, QPoint(0, 0));
    Panel1->move((centre->width() - Panel1->width()) / 2, std::max(0, haut_recherche.y() + zone_haut->height()));
    Panel1->show();
    Panel1->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    static_cast<filtre_fenetre_principale*>(filtre_longue)->longue = true;
}

void TForm1::fin_operation_longue()
{
    static_cast<filtre_fenetre_principale*>(filtre_longue)->longue = false;
    if (Panel1->isHidden())
        return;
    Panel1->hide();
    pile_tableau->setCurrentWidget(grille);
    QApplication::restoreOverrideCursor();
}

progression TForm1::progression_longue()
{
    progression p;
    p.avance = [](int, int) {
        QCoreApplication::processEvents();
        return !etat().arret_demande;
    };
    return p;
}

void TForm1::f_stop_svp()
{
    if (!operation_en_cours())
        return;
    if (dialogue_message(QString(), QStringLiteral("ON"), texte_message(1026)) != QLatin1Char('O'))
        return;
    etat().arret_demande = true;
    fin_operation_longue();
}

// ---- activation ----

void TForm1::activation()
{
    // The spreadsheet question is asked once per run: its own dialog closing re-activates
    // this window, and asking again each time would never let the user go on.
    if (!tableur_verifie) {
        tableur_verifie = true;
        emit premiere_activation();
    }
    grille->fixe_nb_figees(saisie_globale() ? 0 : 2);
    if (table.RowCount() > 2 && memo_ligne >= 1) {
        grille->fixe_courante(memo_colonne, std::min(memo_ligne, table.RowCount() - 1));
        grille->montre_colonne_en_premier(memo_gauche);
    }
    memo_ligne = 0;
    grille->setVisible(true);
}

void TForm1::desactivation()
{
    if (aide_flottante)
        aide_flottante->hide();
    // A question of this window (insertion, deletion, exit...) takes the activation while
    // the operation that asked it moves the current row: the place remembered then would
    // send the next keys to a stale cell, so only another window's turn is remembered.
    if (QApplication::activeModalWidget()) {
        memo_ligne = 0;
        return;
    }
    memo_gauche = grille->premiere_colonne_visible();
    memo_colonne = std::max(0, colonne_courante());
    memo_ligne = ligne_courante();
}

// ---- tool windows, about box ----

namespace {
class fermeture_sur_desactivation : public QObject {
public:
    explicit fermeture_sur_desactivation(QDialog* d) : QObject(d), m_d(d) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_d && e->type() == QEvent::WindowActivate)
            m_active = true;
        else if (o == m_d && e->type() == QEvent::WindowDeactivate && m_active)
            m_d->reject();
        return false;
    }

private:
    QDialog* m_d;
    bool m_active = false;
};
} // namespace

void TForm1::ouvre_fenetre_outil(QWidget* fenetre)
{
    setEnabled(false);
    if (sauvegarde_auto)
        sauvegarde_auto(QStringLiteral("sauvegarde"));
    if (!fenetre)
        return;
    fenetre->setGeometry(geometry());
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
}

int TForm1::a_propos()
{
    auto* d = new QDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(titre_de_base().trimmed());
    // Wide enough for the two lines of the box to read without wrapping mid-phrase.
    d->setMinimumWidth(460);
    auto* l = new QVBoxLayout(d);
    auto* numero = new QLabel(texte_message(1146) + QLatin1Char(' ') + version(), d);
    numero->setObjectName(QStringLiteral("a_propos_version"));
    auto* programme = new QLabel(QStringLiteral("rep. programme = ") + rep_programme(), d);
    programme->setObjectName(QStringLiteral("a_propos_programme"));
    programme->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* tmp = new QLabel(QStringLiteral("rep. tmp = ") + etat().rep_tmp, d);
    auto* m1 = new QLabel(d);
    auto* m2 = new QLabel(d);
    enregistre_texte(m1, 1139);
    enregistre_texte(m2, 1140);
    for (QLabel* x : {numero, programme, tmp, m1, m2}) {
        x->setWordWrap(true);
        l->addWidget(x);
    }
    auto* fermer = new QPushButton(d);
    enregistre_texte(fermer, 211);
    connect(fermer, &QPushButton::clicked, d, &QDialog::accept);
    l->addWidget(fermer, 0, Qt::AlignRight);
    // The box goes as soon as another window takes the focus from it. Focus moves inside the
    // main window while the menu closes are not that: only a deactivation after activation is.
    d->installEventFilter(new fermeture_sur_desactivation(d));
    return d->exec();
}

// ---- start and end ----

void TForm1::Traite_parametre()
{
    // The diagram windows print through their picture export, not through a button of their own.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* outil = qobject_cast<fenetre_outil*>(w); outil && outil->Imprimer)
            outil->Imprimer->hide();
    etat().donnees_modifiees = false;
    QString& f = etat().fichier_a_ouvrir;
    if (f == QLatin1String("z_exe.dia")) {
        f.clear();
        return;
    }
    if (f.isEmpty()) {
        if (sauvegarde_auto)
            sauvegarde_auto(QStringLiteral("entrée"));
        return;
    }
    // The kind of file is told by its name, whatever its folders are called.
    const QString nom = QFileInfo(f).fileName();
    if (est_fichier_dia(nom)) {
        if (ouvrir_fichier_donnees)
            ouvrir_fichier_donnees(f);
    } else if (nom.contains(QLatin1String(".xls"), Qt::CaseInsensitive)
               || nom.endsWith(QLatin1String(".ods"), Qt::CaseInsensitive)) {
        if (ouvrir_classeur)
            ouvrir_classeur(f);
    }
}

void TForm1::termine_application()
{
    liste_messages().clear();
    if (fenetre_export_image)
        if (QWidget* w = fenetre_export_image())
            w->hide();
    termine = true;
    QCoreApplication::exit(0);
}

void TForm1::ecrit_parametres()
{
    parametres().quit_direct = menu_quitter_sans_confirmation->isChecked();
    parametres().aide_flottante = case_aide_flottante->isChecked();
    ecrire_variables_fichier_parametre();
}

void TForm1::sortie()
{
    if (const QScreen* s = screen())
        QCursor::setPos(s->geometry().width() / 2 - 150, s->geometry().height() / 2);
    if (etat().donnees_modifiees && table.nb_analyses > 0 && !menu_quitter_sans_confirmation->isChecked()) {
        const QChar r = dialogue_message(texte_message(98), QStringLiteral("ONE"), QStringLiteral("\r\r") + texte_message(99),
                                         texte_message(101), texte_message(100));
        if (r == QLatin1Char('O')) {
            if (enregistrer_sous)
                enregistrer_sous();
        } else if (r == QLatin1Char('N')) {
            if (sauvegarde_auto)
                sauvegarde_auto(QStringLiteral("sortie"));
            termine_application();
            return;
        }
    }
    ecrit_parametres();
    if (menu_quitter_sans_confirmation->isChecked()) {
        termine_application();
        return;
    }
    if (dialogue_message(texte_message(102), QStringLiteral("ON"), texte_message(101), texte_message(287),
                         texte_message(101))
        == QLatin1Char('O')) {
        if (sauvegarde_auto)
            sauvegarde_auto(QStringLiteral("sortie"));
        termine_application();
    }
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // Closing the window asks the exit questions; only their answer ends the process.
    e->ignore();
    sortie();
}
