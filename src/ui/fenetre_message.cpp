/*
 * Asks questions and shows notices in a modal window, and turns the way it closes into a
 * one-letter answer. execute sets the captions, lets dispose measure and place everything for this
 * question, then blocks in exec until a button or key calls done, or the window is closed. One
 * shared window serves the process; the callbacks installed at the end build a temporary one when
 * en_cours says the shared one is busy. Number fields must be shown before execute, because
 * dispose lays out only what is visible, and execute hides them again when it ends.
 */
#include "ui/fenetre_message.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "ui/textes_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <memory>

namespace {
const QColor k_haut(0, 0, 140);
const QColor k_bas(28, 205, 208);
constexpr int k_rayon = 40;
constexpr int k_hauteur_bouton = 30;
constexpr int k_largeur_min = 465;
constexpr int k_marge_largeur = 52;

// The system's texts separate lines with CR, CR LF or LF.
QString lignes_affichees(const QString& texte)
{
    // CR LF has to go first: if lone CRs were replaced before it, "a\r\nb" would become two line
    // ends and show a blank line.
    QString t = texte;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QFont police(int taille, bool gras = false)
{
    QFont f(QStringLiteral("Liberation Sans"), taille);
    f.setBold(gras);
    return f;
}

// Draws the question mark badge in code. A new pixmap has undefined contents, hence the
// transparent fill, which also lets the gradient show round the disc. With its 3-pixel pen the
// circle spans 1.5 to 54.5, inside the 56 pixels.
QPixmap image_quitter()
{
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(28, 28, 115), 3));
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QRectF(3, 3, 50, 50));
    p.setFont(police(26, true));
    p.drawText(QRect(0, 0, 56, 56), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}

QPushButton* nouveau_bouton(QWidget* parent)
{
    auto* b = new QPushButton(parent);
    // Keys go to the window (Enter is always Yes), never to a focused button.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(28,28,115); color: yellow;"
                                    " border: 1px solid rgb(120,120,200); border-radius: 4px;"
                                    " padding: 2px 10px; }"
                                    "QPushButton:focus { border: 2px solid yellow; }"));
    return b;
}

// Plain text keeps a message holding "<" or "&" as it is written; automatic detection could take
// it for markup.
QLabel* nouvelle_etiquette(QWidget* parent, const QColor& couleur, const QFont& f)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, couleur);
    l->setPalette(pal);
    return l;
}

// Recolours an existing label: the shared window's text changes colour from one question to the
// next.
void colore(QLabel* l, const QColor& c)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

// Becomes null by itself when the window is destroyed, so Form9 builds a new one instead of
// returning a dangling pointer.
QPointer<TForm9> g_form9;
} // namespace

TForm9::TForm9(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_degrade(k_haut, k_bas)
{
    // The first one created (at start, in the window order) is the one of the process.
    if (!g_form9)
        g_form9 = this;
    setModal(true);
    Label_titre = nouvelle_etiquette(this, Qt::white, police(12, true));
    Label_texte = nouvelle_etiquette(this, Qt::white, police(11));
    Image1 = new QLabel(this);
    Image1->setPixmap(image_quitter());
    Image1->resize(56, 56);
    Image1->hide();

    Label_modulo = nouvelle_etiquette(this, Qt::white, police(10));
    Edit_modulo = new QLineEdit(QStringLiteral("20"), this);
    Label_sur = nouvelle_etiquette(this, Qt::white, police(10));
    Edit_caracteres = new QLineEdit(this);
    Label_caracteres = nouvelle_etiquette(this, Qt::white, police(10));
    for (QLineEdit* e : {Edit_modulo, Edit_caracteres})
        e->setFixedWidth(56);
    affiche_champs_nombres(false, false);

    Button_non = nouveau_bouton(this);
    Button_oui = nouveau_bouton(this);
    Button_annuler = nouveau_bouton(this);
    Button_ok = nouveau_bouton(this);
    // The dialog ends on mouse-down, not on release.
    connect(Button_oui, &QPushButton::pressed, this, [this] { done(rep_oui); });
    connect(Button_non, &QPushButton::pressed, this, [this] { done(rep_non); });
    connect(Button_annuler, &QPushButton::pressed, this, [this] { done(rep_annuler); });
    connect(Button_ok, &QPushButton::pressed, this, [this] { done(rep_ok); });
    // A focused button would take Space as a click; every key answers by the window's rules.
    for (QPushButton* b : {Button_non, Button_oui, Button_annuler, Button_ok})
        b->installEventFilter(this);

    // Yes and No are not registered here because execute gives them a caption for every question.
    enregistre_texte(Button_annuler, 399);
    enregistre_texte(Button_ok, 400);
    enregistre_texte(Label_modulo, 401);
    enregistre_texte(Label_sur, 402);
    enregistre_texte(Label_caracteres, 403);
    resize(k_largeur_min, 170);
}

// The last two labels belong to the second field, so asking for a single number shows only
// Label_modulo and Edit_modulo.
void TForm9::affiche_champs_nombres(bool premier, bool second)
{
    Label_modulo->setVisible(premier);
    Edit_modulo->setVisible(premier);
    Label_sur->setVisible(second);
    Edit_caracteres->setVisible(second);
    Label_caracteres->setVisible(second);
}

// The test i > 0 covers both a missing "&" (-1) and one in first place, which has no character
// before it. For "ab&c" the index is 2 and the answer is 'b'; for "&c" it is null.
QChar TForm9::touche_oui()
{
    const QString m9 = texte_message(9);
    const qsizetype i = m9.indexOf(QLatin1Char('&'));
    return i > 0 ? m9.at(i - 1) : QChar();
}

// The captions are set before dispose, which sizes the buttons from them. OK, Cancel and a plain
// close (result 0) all come back as 'E', so a caller cannot tell them apart.
QChar TForm9::execute(const QString& titre, const QString& mode, const QString& texte,
                      const QString& legende_non, const QString& legende_oui)
{
    Button_non->setText(legende_non.isEmpty() ? texte_message(287) : legende_non);
    Button_oui->setText(legende_oui.isEmpty() ? texte_message(286) : legende_oui);
    dispose(titre, mode, texte);
    // Set around exec, whose nested event loop may raise another question; the callbacks read this
    // flag to avoid reusing a window that is still waiting.
    m_en_cours = true;
    const int r = exec();
    m_en_cours = false;
    affiche_champs_nombres(false, false);
    if (r == rep_oui)
        return QLatin1Char('O');
    if (r == rep_non)
        return QLatin1Char('N');
    return QLatin1Char('E');
}

// Places every widget by hand, in an order that matters: the width comes first from texts and
// buttons, then wrapping fixes the label heights, then the number row is placed below them, and
// only then are the final size and the button positions known. The window is reused, so whatever
// one question changes must be set again for the next.
void TForm9::dispose(const QString& titre, const QString& mode, const QString& texte)
{
    const QString m9 = texte_message(9);
    const QString quitter = QString(m9).remove(QLatin1Char('&')).trimmed();
    // A quit question is recognised by its text containing message 9 without its "&". The empty
    // test is needed because every text contains the empty string.
    const bool question_quitter = !quitter.isEmpty() && texte.contains(quitter);
    Label_titre->setText(titre);
    Label_texte->setText(lignes_affichees(texte));
    // When the text is exactly message 9, "&" included, neither the title nor the text label is
    // shown.
    const bool etiquettes = texte != m9;
    Label_titre->setVisible(etiquettes);
    Label_texte->setVisible(etiquettes);

    // Width: the widest of the minimum, the title and every line of the text, plus margins.
    const QFontMetrics mt(Label_titre->font());
    const QFontMetrics mx(Label_texte->font());
    const QStringList lignes = Label_texte->text().split(QLatin1Char('\n'));
    int plus_large = 0;
    for (const QString& l : lignes)
        plus_large = std::max(plus_large, mx.horizontalAdvance(l));
    int largeur = std::max({k_largeur_min, mt.horizontalAdvance(titre) + k_marge_largeur,
                            plus_large + k_marge_largeur});

    // Buttons named by the mode, left to right in the window's order: No, Yes, Cancel, OK.
    std::vector<QPushButton*> boutons;
    // The order of this table, not that of the mode letters, gives the order on screen: "ON" and
    // "NO" both put No left of Yes.
    const std::pair<QChar, QPushButton*> par_lettre[] = {{QLatin1Char('N'), Button_non},
                                                         {QLatin1Char('O'), Button_oui},
                                                         {QLatin1Char('E'), Button_annuler},
                                                         {QLatin1Char('K'), Button_ok}};
    int rangee = 0;
    for (const auto& [lettre, bouton] : par_lettre) {
        const bool visible = mode.contains(lettre);
        bouton->setVisible(visible);
        if (!visible)
            continue;
        // One size for every caption; a long one makes its button wider, not its text smaller.
        bouton->setFont(police(11, true));
        // A caption 60 pixels wide gives 88, raised to 96; one of 100 gives 128. Side by side they
        // take 96 + 14 + 128 = 238, the gap being counted only from the second button on.
        const int l = std::max(96, QFontMetrics(bouton->font()).horizontalAdvance(bouton->text()) + 28);
        bouton->resize(l, k_hauteur_bouton);
        rangee += l + (boutons.empty() ? 0 : 14);
        boutons.push_back(bouton);
    }
    largeur = std::max(largeur, rangee + 48);

    // A text wider than the screen (a long path) wraps instead of leaving it.
    const QScreen* ecran = QGuiApplication::primaryScreen();
    // Keeps 20 pixels free on each side of the screen. The width is then cut to this limit, but
    // never below k_largeur_min, even on a very narrow screen.
    const int limite = ecran ? ecran->availableGeometry().width() - 40 : 1880;
    const bool replie = largeur > limite;
    largeur = std::min(largeur, std::max(limite, k_largeur_min));
    for (QLabel* l : {Label_titre, Label_texte}) {
        l->setWordWrap(replie);
        if (replie) {
            l->setFixedWidth(largeur - 48);
            // Word wrap must already be on here, since heightForWidth depends on it.
            l->setFixedHeight(l->heightForWidth(largeur - 48));
        } else {
            // Lifts the fixed size that an earlier wrapped question may have left on the label;
            // otherwise adjustSize could not fit it to the new text.
            l->setMinimumSize(0, 0);
            l->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            l->adjustSize();
        }
    }
    plus_large = std::min(plus_large, largeur - 48);
    Label_titre->move((largeur - Label_titre->width()) / 2, 10);
    int bas_contenu = 38 + Label_texte->height();
    // The image covers x from 16 to 72, so the text starts at 80 or further right. In a 465-pixel
    // window a text 200 wide is centred at 132, while one 400 wide would start at 32 and is pushed
    // to 80.
    if (question_quitter) {
        Image1->move(16, 34);
        Image1->show();
        colore(Label_texte, Qt::white);
        Label_texte->move(std::max(80, (largeur - plus_large) / 2), 38);
        bas_contenu = std::max(bas_contenu, 34 + Image1->height());
    } else {
        Image1->hide();
        colore(Label_texte, QColor(0, 255, 255));
        Label_texte->move(24, 38);
    }
    // isVisibleTo is used because the window is not on screen yet: isVisible would be false for
    // every child.
    if (Edit_modulo->isVisibleTo(this) || Edit_caracteres->isVisibleTo(this)) {
        int x = 24;
        const int y = bas_contenu + 10;
        for (QWidget* w : std::initializer_list<QWidget*>{Label_modulo, Edit_modulo, Label_sur,
                                                          Edit_caracteres, Label_caracteres}) {
            if (!w->isVisibleTo(this))
                continue;
            w->adjustSize();
            // Centres each label and field on the height of the number field, so that they share
            // one line.
            w->move(x, y + (Edit_modulo->sizeHint().height() - w->height()) / 2);
            x += w->width() + 8;
        }
        bas_contenu = y + Edit_modulo->sizeHint().height();
        // The number row may widen the window, so the buttons are centred only after this.
        largeur = std::max(largeur, x + 16);
    }

    // Leaves 16 pixels under the content, one button height for the row and another below it. With
    // the quit image alone the content ends at 90, giving 166, raised to 170; the buttons then run
    // from 110 to 140.
    const int hauteur = std::max(170, bas_contenu + 16 + 2 * k_hauteur_bouton);
    int x = (largeur - rangee) / 2;
    for (QPushButton* b : boutons) {
        b->move(x, hauteur - 2 * k_hauteur_bouton);
        x += b->width() + 14;
    }
    resize(largeur, hauteur);
    if (ecran)
        move(ecran->availableGeometry().center() - QPoint(largeur / 2, hauteur / 2));

    // Only notes who gets the focus; showEvent gives it. When no field is asked for, the window
    // itself takes it so that keys reach keyPressEvent.
    if (question_quitter)
        m_focus = Button_oui;
    else if (Edit_modulo->isVisibleTo(this))
        m_focus = Edit_modulo;
    else
        m_focus = this;
}

void TForm9::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Focus given before the window is shown would be lost.
    if (m_focus)
        m_focus->setFocus(Qt::OtherFocusReason);
}

// The gradient covers the whole rectangle and the clip keeps it off the corners, which matters
// where no window mask is set.
void TForm9::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setClipRegion(m_forme);
    m_degrade.peint(p, rect());
}

// dispose resizes the window for a question, so the outline has to be rebuilt from the current
// size each time.
void TForm9::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    QPainterPath chemin;
    chemin.addRoundedRect(QRectF(rect()), k_rayon, k_rayon);
    m_forme = QRegion(chemin.toFillPolygon().toPolygon());
    // The headless platform has no window shapes; the region is still kept for painting.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        setMask(m_forme);
}

// Enter and Escape answer whichever buttons the mode shows, so Enter in a notice ends with the Yes
// code.
void TForm9::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        done(rep_annuler);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(rep_oui);
        return;
    default:
        break;
    }
    const QString t = e->text();
    // Any printable character closes the window: the one from touche_oui, in either case, means
    // Yes and every other one means Cancel. If that key is 'O', "o" answers Yes and "x" or Space
    // cancels. While the first number field is shown, characters are left alone, so that typing
    // cannot end the question. Keys without text, such as Shift, do nothing here.
    if (!Edit_modulo->isVisibleTo(this) && !t.isEmpty() && t.at(0).isPrint()) {
        const QChar c = touche_oui();
        done(!c.isNull() && t.at(0).toLower() == c.toLower() ? rep_oui : rep_annuler);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TForm9::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(o)) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    // The release is swallowed too, so that a button never sees half of a keystroke whose press
    // was taken above.
    if (e->type() == QEvent::KeyRelease && qobject_cast<QPushButton*>(o))
        return true;
    return QDialog::eventFilter(o, e);
}

// Remembers where the frame was grabbed. Pressing at (300, 200) with the corner at (250, 180)
// stores (50, 20); moving to (310, 205) then puts the corner at (260, 185), and the same point
// stays under the pointer.
void TForm9::mousePressEvent(QMouseEvent* e)
{
    m_prise = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TForm9::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::NoButton)
        move(e->globalPosition().toPoint() - m_prise);
}

TForm9* Form9()
{
    if (!g_form9) {
        g_form9 = new TForm9;
        // The window has no parent to delete it, so it is destroyed when the application is about
        // to quit, while widgets can still be torn down properly.
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { delete g_form9; });
    }
    return g_form9;
}

void installe_dialogues_graphiques()
{
    Form9();
    installe_repondeur_dialogue([](const QString& titre, const QString& mode, const QString& texte,
                                   const QString& non, const QString& oui) {
        // A question raised while another one is open (or just closing) gets a window of its own.
        if (Form9()->en_cours()) {
            // Running exec again on an open dialog is refused by Qt, and its texts would be
            // overwritten under the user. The local window lives as long as its own question,
            // because execute blocks.
            TForm9 second;
            return second.execute(titre, mode, texte, non, oui);
        }
        return Form9()->execute(titre, mode, texte, non, oui);
    });
    installe_repondeur_nombres([](const QString& titre, const QString& mode, const QString& texte,
                                  QString& premier, QString* second, const libelles_nombres& libelles) {
        // Held until the end of the callback, because the fields are still read after execute has
        // returned.
        std::unique_ptr<TForm9> autre;
        if (Form9()->en_cours())
            autre = std::make_unique<TForm9>();
        TForm9* f = autre ? autre.get() : Form9();
        f->Edit_modulo->setText(premier);
        if (second)
            f->Edit_caracteres->setText(*second);
        // Must come after the constructor, which hides the fields, and before execute, whose
        // layout and focus depend on them. A null `second` means that a single number is asked
        // for.
        f->affiche_champs_nombres(true, second != nullptr);
        // The first field's own label for this question only; the language's one after it.
        const QString libelle = f->Label_modulo->text();
        if (!libelles.libelle_premier.isEmpty()) {
            f->Label_modulo->setText(libelles.libelle_premier);
            f->Label_modulo->adjustSize();
        }
        const QChar r = f->execute(titre, mode, texte, libelles.legende_non, libelles.legende_oui);
        f->Label_modulo->setText(libelle);
        f->Label_modulo->adjustSize();
        // The texts are handed back whatever the answer, even on Cancel, so the caller must look
        // at the letter before using them.
        premier = f->Edit_modulo->text();
        if (second)
            *second = f->Edit_caracteres->text();
        return r;
    });
    // Notices use the same window as the questions, with its OK button alone.
    installe_afficheur_information([](const QString& texte) {
        if (Form9()->en_cours()) {
            TForm9 second;
            second.execute(QString(), QStringLiteral("K"), texte);
            return;
        }
        Form9()->execute(QString(), QStringLiteral("K"), texte);
    });
    installe_bip([] { QApplication::beep(); });
}
