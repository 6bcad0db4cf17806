/*
 * Shows a diagram in a scrolling area beside an option panel and redraws it when fields, zoom or
 * font change. A redraw first lets lit_controles accept the panel's fields, then paints the
 * diagram into image_ecran; the drawing widget copies that picture and lays the marks over it, and
 * sends drags to defile and clicks to clic. The drawing size is shared state in dessins(), which
 * launch, zoom, resize and the return to the table all change. The callbacks for export, table and
 * quitting may be unset and are tested before use.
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

// Replaces the button's whole style sheet. QColor::name() gives #rrggbb, so any transparency of
// the colour is dropped.
void colorie_bouton(QPushButton* b, const QColor& c)
{
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

// The screen image: drag scrolls, every move shows the per-mille position, a click picks.
class zone_composition : public QWidget {
public:
    // Without tracking, moves would arrive only while a button is held and the coordinates would
    // not follow the pointer.
    explicit zone_composition(fenetre_composition* f) : QWidget(f), m_f(f) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The picture is drawn unscaled at the corner, so a widget pixel is an image pixel. The
        // marks go onto the widget, and image_ecran stays free of them.
        p.drawImage(0, 0, m_f->image_ecran);
        m_f->marques(p);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Global coordinates are needed because scrolling moves this widget under the pointer;
        // local ones would shift with it and make the drag jump.
        m_dernier = e->globalPosition().toPoint();
        if (e->button() == Qt::LeftButton) {
            m_glisse = true;
            setCursor(Qt::ClosedHandCursor);
        }
        // Called on press for any button, before it is known whether a drag follows.
        m_f->clic(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint q = e->position().toPoint();
        const int W = m_f->image_ecran.width();
        if (m_f->coordonnees)
            m_f->coordonnees->setText(QStringLiteral("X, Y (1/1000) : %1, %2").arg(mid(q.x(), W)).arg(mid(q.y(), W)));
        if (m_glisse) {
            const QPoint g = e->globalPosition().toPoint();
            const QPoint d = g - m_dernier;
            m_dernier = g;
            // The sign is reversed so the drawing follows the pointer: a move of 10 pixels to the
            // right lowers the scroll bar by 10.
            m_f->defile(-d.x(), -d.y());
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        m_glisse = false;
        unsetCursor();
    }

private:
    fenetre_composition* m_f;
    bool m_glisse = false;
    QPoint m_dernier;
};

fenetre_composition::fenetre_composition(const QString& nom, QWidget* parent) : fenetre_outil(nom, parent)
{
    ajoute_bouton_imprimer();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(186, 184, 135));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* principal = new QHBoxLayout(this);
    m_defile = new QScrollArea(this);
    m_zone = new zone_composition(this);
    m_defile->setWidget(m_zone);
    // The zone keeps the fixed size redessine gives it, and scroll bars appear when it exceeds the
    // view.
    m_defile->setWidgetResizable(false);
    m_defile->setAlignment(Qt::AlignCenter);
    // The drawing's size never widens the window: the panel keeps its place at the right.
    m_defile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_defile->setMinimumSize(200, 200);
    principal->addWidget(m_defile, 1);
    auto* defile_panneau = new QScrollArea(this);
    defile_panneau->setWidgetResizable(true);
    defile_panneau->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile_panneau->setFixedWidth(360);
    defile_panneau->setFrameShape(QFrame::NoFrame);
    panneau = new QWidget(defile_panneau);
    auto* colonne = new QVBoxLayout(panneau);
    colonne->setSpacing(2);
    auto* boutons = new QGridLayout;
    const auto bouton = [&](const QString& texte, int r, int c, auto action) {
        auto* b = new QPushButton(texte, panneau);
        boutons->addWidget(b, r, c);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    bouton(QStringLiteral("Tableau"), 0, 0, [this] { tableau(); })->setObjectName(QStringLiteral("Tableau"));
    bouton(QStringLiteral("Valider"), 0, 1, [this] { redessine(); })->setObjectName(QStringLiteral("Valider"));
    bouton(QStringLiteral("+"), 1, 0, [this] { zoom(true); });
    bouton(QStringLiteral("-"), 1, 1, [this] { zoom(false); });
    bouton(QStringLiteral("Presse papier"), 2, 0, [this] {
        // The exporter receives the diagram itself and the size of the last screen drawing, not
        // its pixels.
        if (exporter_image)
            exporter_image(&figure(), k_mode_presse_papier, image_ecran.width(), image_ecran.height());
    });
    bouton(QStringLiteral("Enregistrer l'image"), 2, 1, [this] {
        if (exporter_image)
            exporter_image(&figure(), k_mode_fichier, image_ecran.width(), image_ecran.height());
    });
    bouton_fonte = bouton(QStringLiteral("Fonte"), 3, 0, [this] {
        bool ok = false;
        // The caption of this button stores the font family. Size and style chosen in the dialog
        // are dropped, and cancelling changes nothing.
        const QFont f = QFontDialog::getFont(&ok, QFont(bouton_fonte->text()), this);
        if (!ok)
            return;
        bouton_fonte->setText(f.family());
        redessine();
    });
    bouton_fonte->setText(police_diagrammes());
    bouton(QStringLiteral("Quitter"), 3, 1, [this] {
        if (quitter)
            quitter();
    });
    colonne->addLayout(boutons);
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
    // A child of the zone, so it scrolls with the drawing.
    panneau_info = new QLabel(m_zone);
    panneau_info->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid gray"));
    panneau_info->hide();
}

// An empty text leaves column 0 bare, but the field still goes into column 1 so the fields stay
// aligned.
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

// Writes v only on success. "1,5" is read as 1.5; "1,234.5" becomes "1.234.5" and is refused, as
// are an empty field, "inf" and "nan".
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
    disposition_fenetre(dessins(), e ? e->geometry().height() : 1080);
    // The smaller side wins: 900 x 600 becomes 600 x 600.
    if (carre)
        dessins().W = dessins().H = std::min(dessins().W, dessins().H);
    redessine();
}

void fenetre_composition::redessine()
{
    // Cleared before lit_controles so that a reason it writes there stays visible. A refusal
    // leaves the previous picture in place.
    message->clear();
    if (!lit_controles())
        return;
    int W = 0, H = 0;
    taille_dessin(W, H);
    // A zero or negative size would give a null image that cannot be painted.
    W = std::max(W, 10);
    H = std::max(H, 10);
    image_ecran = QImage(W, H, QImage::Format_RGB32);
    // A page the diagram leaves unpainted shows white, as on paper.
    image_ecran.fill(Qt::white);
    {
        QPainter p(&image_ecran);
        dessin_ecran(p, H, W);
    }
    m_zone->setFixedSize(W, H);
    apres_dessin();
    // Needed even after setFixedSize, since an unchanged size triggers no repaint.
    m_zone->update();
}

void fenetre_composition::zoom(bool plus)
{
    taille_dessins& t = dessins();
    // The zoom functions change the size in place; when they refuse, a beep replaces the redraw.
    if (!(plus ? zoom_plus(t.W, t.H) : zoom_moins(t.W, t.H))) {
        QApplication::beep();
        return;
    }
    redessine();
}

void fenetre_composition::tableau()
{
    unsetCursor();
    // The zoom is undone before leaving, so the next use of these sizes starts from W0 and H0.
    dessins().W = dessins().W0;
    dessins().H = dessins().H0;
    if (retour_tableau)
        retour_tableau();
}

void fenetre_composition::defile(int dx, int dy)
{
    // QScrollBar clamps the value to its range, so no bounds test is needed here.
    m_defile->horizontalScrollBar()->setValue(m_defile->horizontalScrollBar()->value() + dx);
    m_defile->verticalScrollBar()->setValue(m_defile->verticalScrollBar()->value() + dy);
}

void fenetre_composition::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: tableau(); return;
    case Qt::Key_PageUp: zoom(false); return;
    case Qt::Key_PageDown: zoom(true); return;
    case Qt::Key_F4: redessine(); return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (defile_par_fleche(m_defile, e))
            return;
        break;
    default: break;
    }
    fenetre_outil::keyPressEvent(e);
}

void fenetre_composition::resizeEvent(QResizeEvent* e)
{
    fenetre_outil::resizeEvent(e);
    // A smaller window zooms the drawing out until it fits; the next drawing takes the size.
    if (!isVisible())
        return;
    taille_dessins& t = dessins();
    // A window 640 high shrinks the drawing until its height is at most 600, or until zoom_moins
    // refuses. Windows of 200 or less are left out.
    while (height() > 200 && t.H > height() - 40 && zoom_moins(t.W, t.H)) {
    }
}
