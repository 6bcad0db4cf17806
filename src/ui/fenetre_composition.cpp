/*
 * Builds the two-part window shared by the composition diagrams and drives the cycle from controls
 * to picture. The launch sizes the drawing, then redessine has the derived window read its own
 * controls, asks it for a size and lets it paint. Buttons, Enter in a field and the font choice
 * come back to that same redraw, while image export and leaving are only signalled to the outside.
 * Mouse handling keeps a small drag state between press and release, and turns movement into
 * scrolling.
 */
#include "ui/fenetre_composition.h"

#include "base/nombre.h"

#include <QApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

void colorie_bouton(QPushButton* b, const QColor& c)
{
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

fenetre_composition::fenetre_composition(const QString& nom, QWidget* parent)
    : fenetre_diagramme(nom, parent, {true, false, false, true})
{
    auto* principal = new QHBoxLayout(this);
    defilement->setWidgetResizable(false);
    defilement->setAlignment(Qt::AlignCenter);
    // The drawing's size never widens the window: the panel keeps its place at the right.
    defilement->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The Ignored policy drops the size hint, so this minimum is what keeps the drawing area from
    // shrinking to nothing.
    defilement->setMinimumSize(200, 200);
    principal->addWidget(defilement, 1);
    auto* defile_panneau = new QScrollArea(this);
    defile_panneau->setWidgetResizable(true);
    defile_panneau->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile_panneau->setFixedWidth(360);
    defile_panneau->setFrameShape(QFrame::NoFrame);
    panneau = new QWidget(defile_panneau);
    auto* colonne = new QVBoxLayout(panneau);
    colonne->setSpacing(2);
    auto* boutons = new QGridLayout;
    // Returns the new button so that the caller can name it or keep the pointer; the action is
    // tied to this window's lifetime through the connect context.
    const auto bouton = [&](const QString& texte, int r, int c, auto action) {
        auto* b = new QPushButton(texte, panneau);
        boutons->addWidget(b, r, c);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    bouton(QStringLiteral("Tableau"), 0, 0, [this] { tableau(); })->setObjectName(QStringLiteral("Tableau"));
    bouton(QStringLiteral("Valider"), 0, 1, [this] { redessine(); })->setObjectName(QStringLiteral("Valider"));
    bouton(QStringLiteral("+"), 1, 0, [this] { agrandit(); });
    bouton(QStringLiteral("-"), 1, 1, [this] { reduit(); });
    bouton(QStringLiteral("Presse papier"), 2, 0, [this] {
        emit export_image_demande(&figure(), k_mode_presse_papier, image_ecran.width(), image_ecran.height());
    });
    bouton(QStringLiteral("Enregistrer l'image"), 2, 1, [this] {
        emit export_image_demande(&figure(), k_mode_fichier, image_ecran.width(), image_ecran.height());
    });
    // The caption doubles as the store of the chosen family: the dialog opens on it and a
    // confirmed choice replaces it. The lambda reads bouton_fonte at click time, when the member
    // is already assigned.
    bouton_fonte = bouton(QStringLiteral("Fonte"), 3, 0, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, QFont(bouton_fonte->text()), this);
        if (!ok)
            return;
        bouton_fonte->setText(f.family());
        redessine();
    });
    bouton_fonte->setText(police_diagrammes());
    bouton(QStringLiteral("Quitter"), 3, 1, [this] {
        emit sortie_demandee();
    });
    colonne->addLayout(boutons);
    // Imprimer may be null; when present it takes row 4, below the rows 0 to 3 filled above.
    if (Imprimer)
        boutons->addWidget(Imprimer, 4, 0);
    message = new QLabel(panneau);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: maroon"));
    colonne->addWidget(message);
    options = new QVBoxLayout;
    colonne->addLayout(options);
    colonne->addStretch(1);
    coordonnees = new QLabel(panneau);
    colonne->addWidget(coordonnees);
    defile_panneau->setWidget(panneau);
    principal->addWidget(defile_panneau);
    // Child of the drawing itself and in no layout, so it floats over the picture and scrolls with
    // it.
    panneau_info = new QLabel(zone);
    panneau_info->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid gray"));
    panneau_info->hide();
}

QLineEdit* fenetre_composition::champ(QGridLayout* g, int r, const QString& texte, const QString& valeur)
{
    if (!texte.isEmpty())
        g->addWidget(new QLabel(texte, panneau), r, 0);
    auto* e = new QLineEdit(valeur, panneau);
    e->setMaximumWidth(80);
    g->addWidget(e, r, 1);
    connect(e, &QLineEdit::returnPressed, this, [this] { redessine(); });
    return e;
}

bool fenetre_composition::nombre_de(QLineEdit* e, double& v)
{
    QString t = e->text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return false;
    v = x;
    return true;
}

void fenetre_composition::taille_dessin(int& W, int& H) const
{
    W = dessins().W;
    H = dessins().H;
}

void fenetre_composition::lance(bool carre)
{
    m_carre = carre;
    const QScreen* e = QGuiApplication::primaryScreen();
    // Without a primary screen a height of 1080 is assumed. In the square case the smaller side
    // wins: 1200 by 800 becomes 800 by 800.
    disposition_fenetre(dessins(), e ? e->geometry().height() : 1080);
    if (carre)
        dessins().W = dessins().H = std::min(dessins().W, dessins().H);
    redessine();
}

void fenetre_composition::redessine()
{
    // Cleared before the controls are read, so that a message left by lit_controles stays visible
    // after the early return.
    message->clear();
    if (!lit_controles())
        return;
    int W = 0, H = 0;
    taille_dessin(W, H);
    W = std::max(W, 10);
    H = std::max(H, 10);
    peint_image(W, H, [&](QPainter& p) { dessin_ecran(p, H, W); });
    apres_dessin();
    zone->update();
}

// The initial size W0, H0 is put back before the signal, so listeners already see the drawing
// without its zoom.
void fenetre_composition::tableau()
{
    unsetCursor();
    dessins().W = dessins().W0;
    dessins().H = dessins().H0;
    emit retour_demande();
}

void fenetre_composition::souris_pressee(QMouseEvent* e)
{
    m_dernier = e->globalPosition().toPoint();
    if (e->button() == Qt::LeftButton) {
        m_glisse = true;
        zone->setCursor(Qt::ClosedHandCursor);
    }
    clic(e->position().toPoint());
}

void fenetre_composition::souris_deplacee(QMouseEvent* e)
{
    // Every move shows the per-mille position; a left drag scrolls.
    const QPoint q = e->position().toPoint();
    const int W = image_ecran.width();
    if (coordonnees)
        coordonnees->setText(QStringLiteral("X, Y (1/1000) : %1, %2").arg(mid(q.x(), W)).arg(mid(q.y(), W)));
    if (m_glisse) {
        // Global coordinates are required here: scrolling moves the drawing under the pointer,
        // which would distort a difference of local positions.
        const QPoint g = e->globalPosition().toPoint();
        const QPoint d = g - m_dernier;
        m_dernier = g;
        // The sign is reversed so the picture follows the hand: 5 pixels to the right lower the
        // horizontal bar by 5.
        defile(-d.x(), -d.y());
    }
}

void fenetre_composition::souris_relachee(QMouseEvent*)
{
    m_glisse = false;
    zone->unsetCursor();
}

// The scroll bars clamp the value to their range, so a drag past an edge needs no test.
void fenetre_composition::defile(int dx, int dy)
{
    defilement->horizontalScrollBar()->setValue(defilement->horizontalScrollBar()->value() + dx);
    defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->value() + dy);
}

void fenetre_composition::resizeEvent(QResizeEvent* e)
{
    fenetre_outil::resizeEvent(e);
    ajuste_a_la_hauteur(200);
}
