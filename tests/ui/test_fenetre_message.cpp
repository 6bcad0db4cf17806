/*
 * Puts the message window TForm9 through its real modal loop and checks its answers, layout,
 * painting and captions. A step is queued on a zero-delay timer before the blocking call that
 * opens the window, so it runs once the loop turns; the key and mouse events it sends end the
 * question, and the answer comes back as 'O', 'N' or 'E'. Form9() hands out one shared window, so
 * what a test sets on it before asking is still there when the question opens. The language, the
 * message list and the number mode are global too, which is why they are set again before each
 * test.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "commun/environnement_test.h"
#include "langues_test.h"
#include "ui/degrade.h"
#include "ui/fenetre_message.h"
#include "ui/textes_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {
class fenetre_message : public ::testing::Test {
protected:
    // applique_langue comes last so that it works on the reset state, the installed test languages
    // and the number mode already switched off.
    void SetUp() override
    {
        dossier = nouveau_rep_programme();
        reinitialise_etat();
        installe_langues_test();
        mode_avec_numero() = false;
        applique_langue();
    }
    // QTemporaryDir deletes its folder when destroyed, so the fixture holds it until the test is
    // over.
    std::unique_ptr<QTemporaryDir> dossier;
};

// Runs `pendant` inside the window's modal loop, then returns its answer.
QChar pose(const std::function<void(TForm9*)>& pendant, const QString& mode = QStringLiteral("ONE"),
           const QString& texte = QStringLiteral("Une question ?"), const QString& titre = QStringLiteral("Titre"),
           const QString& non = {}, const QString& oui = {})
{
    TForm9* f = Form9();
    // execute blocks, so the step has to be queued first. The timer fires inside the modal loop,
    // when the window is already shown, and its lambda keeps its own copy of pendant.
    QTimer::singleShot(0, f, [f, pendant] {
        pendant(f);
        // Whatever the step did, never leave the loop running.
        if (f->isVisible())
            QTimer::singleShot(0, f, [f] { f->reject(); });
    });
    // The order differs from pose: execute takes the title first, then the mode and the text.
    return f->execute(titre, mode, texte, non, oui);
}

// Sends one key press straight to the widget and returns after it is handled; neither focus nor a
// key release is involved. texte is what the key types, and the empty default stands for a key
// such as Shift that types nothing.
void touche(QWidget* w, int cle, const QString& texte = {})
{
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &appui);
}

// Sends only the press. The global position is computed from the widget's own place, so code that
// works in screen coordinates, such as dragging, sees the same point as code that works in local
// ones.
void appui_souris(QWidget* w, QPoint ou = {5, 5}, Qt::MouseButtons boutons = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(ou), QPointF(w->mapToGlobal(ou)), Qt::LeftButton, boutons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(fenetre_message, touches)
{
    struct cas {
        int cle;
        QString texte;
        char attendu;
    };
    // Message 9 of the test files is "&Quitter": no character before its "&".
    for (const cas& c : {cas{Qt::Key_Escape, QStringLiteral("\x1b"), 'E'}, cas{Qt::Key_Return, QStringLiteral("\r"), 'O'},
                         cas{Qt::Key_Enter, QStringLiteral("\r"), 'O'}, cas{Qt::Key_Q, QStringLiteral("q"), 'E'}}) {
        // Capturing c by reference is fine because pose returns only after the step has run and
        // the loop has ended.
        const QChar r = pose([&](TForm9* f) { touche(f, c.cle, c.texte); });
        EXPECT_EQ(r, QLatin1Char(c.attendu)) << c.cle;
    }
    liste_messages()[9] = QStringLiteral("Q&uitter");
    // The accepting character is the one just before the "&": "Q&uitter" gives 'Q', while
    // "&Quitter" has none, which is why "q" answered 'E' above.
    EXPECT_EQ(TForm9::touche_oui(), QLatin1Char('Q'));
    for (const auto& [texte_lie, attendu] : {std::pair{"q", 'O'}, std::pair{"Q", 'O'}, std::pair{"x", 'E'}}) {
        const char* texte = texte_lie;  // clang 14 cannot capture a structured binding
        // The key code stays Key_A for all three texts, so the answers can only come from the
        // typed character: "q" and "Q" both match 'Q' whatever the case, and "x" falls through to
        // 'E'.
        const QChar r = pose([&](TForm9* f) { touche(f, Qt::Key_A, QString::fromLatin1(texte)); });
        EXPECT_EQ(r, QLatin1Char(attendu)) << texte;
    }
    // In the quit question "Oui" has the focus, yet Space answers like any other key.
    for (const auto& [cle_liee, texte_lie, attendu] :
         {std::tuple{Qt::Key_Space, " ", 'E'}, std::tuple{Qt::Key_Q, "q", 'O'}}) {
        const Qt::Key cle = cle_liee;
        const char* texte = texte_lie;
        // The key goes to the button, not to the window. A push button would normally take Space
        // as a click and answer 'O', so 'E' shows that the window handles the key first.
        const QChar r = pose([&](TForm9* f) { touche(f->Button_oui, cle, QString::fromLatin1(texte)); },
                             QStringLiteral("ON"), QStringLiteral("Quitter"));
        EXPECT_EQ(r, QLatin1Char(attendu)) << texte;
    }
    // A key that types nothing (Shift) does not end the question.
    const QChar r = pose([](TForm9* f) {
        touche(f, Qt::Key_Shift);
        // A window still visible after Shift means the loop is still running; Escape then ends it
        // with a known answer.
        EXPECT_TRUE(f->isVisible());
        touche(f, Qt::Key_Escape, QStringLiteral("\x1b"));
    });
    EXPECT_EQ(r, QLatin1Char('E'));
}

TEST_F(fenetre_message, boutons_selon_le_mode_et_fin_a_l_appui)
{
    struct cas {
        const char* mode;
        bool oui, non, annuler, ok;
    };
    // Each letter of the mode brings one button, in whatever order: O for Button_oui, N for
    // Button_non, E for Button_annuler, K for Button_ok. The "+" adds none. No step answers here,
    // so the fallback in pose closes each window.
    for (const cas& c : {cas{"ON+", true, true, false, false}, cas{"K", false, false, false, true},
                         cas{"NOEK", true, true, true, true}, cas{"E", false, false, true, false}}) {
        pose(
            [&](TForm9* f) {
                EXPECT_EQ(f->Button_oui->isVisible(), c.oui) << c.mode;
                EXPECT_EQ(f->Button_non->isVisible(), c.non) << c.mode;
                EXPECT_EQ(f->Button_annuler->isVisible(), c.annuler) << c.mode;
                EXPECT_EQ(f->Button_ok->isVisible(), c.ok) << c.mode;
                // Buttons stand two button heights above the bottom edge.
                for (QPushButton* b : {f->Button_oui, f->Button_non, f->Button_annuler, f->Button_ok}) {
                    if (b->isVisible()) {
                        EXPECT_EQ(b->y() + 2 * b->height(), f->height());
                    }
                }
            },
            QString::fromLatin1(c.mode));
    }
    struct clic {
        QPushButton* TForm9::*bouton;
        char attendu;
    };
    // Button_ok answers 'E' just like Button_annuler, although the Return key answers 'O'. A
    // caller must not read a click on OK as a yes.
    for (const clic& c : {clic{&TForm9::Button_non, 'N'}, clic{&TForm9::Button_oui, 'O'},
                          clic{&TForm9::Button_annuler, 'E'}, clic{&TForm9::Button_ok, 'E'}}) {
        // Only the press is sent: the answer comes on mouse-down.
        const QChar r = pose([&](TForm9* f) { appui_souris(f->*c.bouton); }, QStringLiteral("ONEK"));
        EXPECT_EQ(r, QLatin1Char(c.attendu));
    }
}

TEST_F(fenetre_message, legendes_par_defaut_et_tailles)
{
    // With no captions passed, the buttons take the default texts at 11 points.
    pose([](TForm9* f) {
        EXPECT_EQ(f->Button_oui->text(), QStringLiteral("Oui"));
        EXPECT_EQ(f->Button_non->text(), QStringLiteral("Non"));
        EXPECT_EQ(f->Button_annuler->text(), QStringLiteral("Annuler"));
        EXPECT_EQ(f->Button_oui->font().pointSize(), 11);
        // Left to right: No, Yes, Cancel.
        EXPECT_LT(f->Button_non->x(), f->Button_oui->x());
        EXPECT_LT(f->Button_oui->x(), f->Button_annuler->x());
    });
    // The caption of Button_non comes before that of Button_oui in the arguments, so "Plus tard"
    // is the No. With these longer captions the font of Button_oui drops from 11 to 9 points.
    pose([](TForm9* f) {
        EXPECT_EQ(f->Button_oui->text(), QStringLiteral("Enregistrer"));
        EXPECT_EQ(f->Button_oui->font().pointSize(), 9);
        EXPECT_EQ(f->Button_non->text(), QStringLiteral("Plus tard"));
    }, QStringLiteral("ON"), QStringLiteral("?"), QStringLiteral("t"), QStringLiteral("Plus tard"),
         QStringLiteral("Enregistrer"));
}

TEST_F(fenetre_message, largeur_selon_titre_et_lignes)
{
    // Short texts leave the window at its base width of 465, with Image1 hidden.
    pose([](TForm9* f) {
        EXPECT_EQ(f->width(), 465);
        EXPECT_EQ(f->Label_texte->pos(), QPoint(24, 38));
        EXPECT_FALSE(f->Image1->isVisible());
        EXPECT_EQ(f->Label_texte->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    });
    const QString long_titre(45, QLatin1Char('T'));
    pose([&](TForm9* f) {
        // A title too long for the base width sets the width itself: its advance plus 52, so a
        // title 600 pixels wide would give 652. The expected value is measured with the label's
        // own font, since font metrics vary between machines.
        EXPECT_EQ(f->width(), QFontMetrics(f->Label_titre->font()).horizontalAdvance(long_titre) + 52);
        EXPECT_EQ(f->Label_titre->x(), (f->width() - f->Label_titre->width()) / 2);
    }, QStringLiteral("O"), QStringLiteral("court"), long_titre);
    const QString seconde(40, QLatin1Char('m'));
    // The "\r" in the text becomes a line break, and the width follows the longest line, here the
    // second, not the sum of both.
    pose([&](TForm9* f) {
        EXPECT_EQ(f->width(), QFontMetrics(f->Label_texte->font()).horizontalAdvance(seconde) + 52);
        EXPECT_EQ(f->Label_texte->text(), QStringLiteral("première\n") + seconde);
    }, QStringLiteral("O"), QStringLiteral("première\r") + seconde);
    // Wider than the screen: the window keeps within it and the text wraps.
    const QString chemin = QStringLiteral("/un/chemin/") + QStringLiteral("dossier / ").repeated(36);
    // The path has 11 + 36 * 10 = 371 characters. The window stops at 40 pixels less than the
    // available screen width, and a label more than two lines high proves that the text really
    // wraps.
    pose([&](TForm9* f) {
        const int ecran = QGuiApplication::primaryScreen()->availableGeometry().width();
        EXPECT_LE(f->width(), ecran - 40);
        EXPECT_TRUE(f->Label_texte->wordWrap());
        EXPECT_GT(f->Label_texte->height(), 2 * QFontMetrics(f->Label_texte->font()).height());
        EXPECT_LE(f->Label_texte->geometry().right(), f->width());
    }, QStringLiteral("O"), chemin);
    // The window is shared, so the wrapping set for the long path must be taken off again for the
    // next short text.
    pose([](TForm9* f) { EXPECT_FALSE(f->Label_texte->wordWrap()); });
}

TEST_F(fenetre_message, question_de_sortie_et_texte_egal_au_message_9)
{
    // A quit question shows Image1, which an ordinary question leaves hidden, and gives Button_oui
    // the focus.
    pose([](TForm9* f) {
        EXPECT_TRUE(f->Image1->isVisible());
        EXPECT_EQ(f->focusWidget(), f->Button_oui);
        EXPECT_TRUE(f->Label_texte->isVisible());
    }, QStringLiteral("ON"), QStringLiteral("Quitter Vadrolines ?"));
    // When the text equals message 9 exactly, both the text and the title are hidden and only the
    // image remains.
    pose([](TForm9* f) {
        EXPECT_FALSE(f->Label_texte->isVisible());
        EXPECT_FALSE(f->Label_titre->isVisible());
        EXPECT_TRUE(f->Image1->isVisible());
    }, QStringLiteral("ON"), texte_message(9));
}

TEST_F(fenetre_message, champs_nombres_prereglés_puis_lus)
{
    TForm9* f = Form9();
    EXPECT_EQ(f->Edit_modulo->text(), QStringLiteral("20"));
    // Called before the question opens: pose gets the same window from Form9(), so the fields and
    // the "3" typed here are still in place.
    f->affiche_champs_nombres(true, true);
    f->Edit_caracteres->setText(QStringLiteral("3"));
    const QChar r = pose([](TForm9* g) {
        EXPECT_TRUE(g->Edit_modulo->isVisible());
        EXPECT_TRUE(g->Label_caracteres->isVisible());
        EXPECT_EQ(g->Label_sur->text(), QStringLiteral("sur"));
        // Typed keys go into the field, they do not answer.
        g->Edit_modulo->selectAll();
        // The selection makes the digit replace the preset "20"; without it the 5 would be added
        // to it. Return in the field still answers 'O'.
        touche(g->Edit_modulo, Qt::Key_5, QStringLiteral("5"));
        EXPECT_TRUE(g->isVisible());
        touche(g->Edit_modulo, Qt::Key_Return, QStringLiteral("\r"));
    });
    EXPECT_EQ(r, QLatin1Char('O'));
    EXPECT_EQ(f->Edit_modulo->text(), QStringLiteral("5"));
    EXPECT_EQ(f->Edit_caracteres->text(), QStringLiteral("3"));
    // isVisibleTo asks whether the field would show if the window did. Plain isVisible would be
    // false here anyway, since the window is closed, and would not prove that the fields were put
    // away.
    EXPECT_FALSE(f->Edit_modulo->isVisibleTo(f));
}

TEST_F(fenetre_message, glisser_deplace_la_fenetre)
{
    pose([](TForm9* f) {
        const QPoint avant = f->pos();
        appui_souris(f, {30, 30});
        // The press at (30, 30) followed by a move to (60, 50) must shift the window by (30, 20).
        // As in a real move event, no button changes state, but the left one is listed as held.
        QMouseEvent deplace(QEvent::MouseMove, QPointF(60, 50), QPointF(f->mapToGlobal(QPoint(60, 50))),
                            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &deplace);
        EXPECT_EQ(f->pos(), avant + QPoint(30, 20));
    });
}

TEST_F(fenetre_message, degrade_et_coins_arrondis)
{
    const QColor haut(0, 0, 140), bas(28, 205, 208);
    // The bands run from 0 to 255 and both ends give the exact colours. In between, each component
    // is rounded to the nearest value: for band 100 the green is 205*100/255 = 80.39, so 80.
    EXPECT_EQ(TDegradeClass::couleur_bande(haut, bas, 0), haut);
    EXPECT_EQ(TDegradeClass::couleur_bande(haut, bas, 255), bas);
    // 28*100/255 = 10.98, 140 + 68*100/255 = 166.67
    EXPECT_EQ(TDegradeClass::couleur_bande(haut, bas, 100), QColor(11, 80, 167));
    // Band i starts at height * i / 256: 100 * 128 / 256 = 50. Index 256 gives the full height, so
    // the end of the last band can be computed like the start of a next one.
    EXPECT_EQ(TDegradeClass::debut_bande(100, 128), 50);
    EXPECT_EQ(TDegradeClass::debut_bande(100, 256), 100);
    pose([&](TForm9* f) {
        const QImage image = f->grab().toImage();
        EXPECT_EQ(QColor(image.pixel(f->width() / 2, 0)), haut);
        EXPECT_EQ(QColor(image.pixel(f->width() / 2, f->height() - 1)), bas);
        // The corner lies outside the rounded shape.
        EXPECT_FALSE(f->forme().contains(QPoint(1, 1)));
        EXPECT_TRUE(f->forme().contains(QPoint(f->width() / 2, 1)));
        EXPECT_TRUE(f->forme().contains(QPoint(12, f->height() / 2)));
        // The picture is written only when the environment variable names a folder; the file name
        // carries the language, so runs in several languages do not overwrite each other.
        if (const QByteArray d = qgetenv("VADROLINES_CAPTURES"); !d.isEmpty())
            image.save(QString::fromLocal8Bit(d) + QStringLiteral("/message_") + etat().fichier_langue + ".png");
    }, QStringLiteral("ONE"), QStringLiteral("Le tableau a changé.\rFaut-il l'enregistrer ?"),
         QStringLiteral("Données modifiées"));
}

TEST_F(fenetre_message, dialogue_message_passe_par_la_fenetre)
{
    installe_dialogues_graphiques();
    // dialogue_message blocks until it is answered, so the key is queued before the call.
    QTimer::singleShot(0, Form9(), [] { touche(Form9(), Qt::Key_Return, QStringLiteral("\r")); });
    EXPECT_EQ(dialogue_message(QStringLiteral("t"), QStringLiteral("ON"), QStringLiteral("x")), QLatin1Char('O'));
    QTimer::singleShot(0, Form9(), [] { appui_souris(Form9()->Button_non); });
    EXPECT_EQ(dialogue_message(QStringLiteral("t"), QStringLiteral("ON"), QStringLiteral("x")), QLatin1Char('N'));
    // A question raised while the first one is closing (an exit request, say) is answered
    // in a window of its own.
    QChar seconde;
    QTimer::singleShot(0, Form9(), [&] {
        Form9()->reject();
        // Queued before the second question opens, this runs in that question's own loop. It looks
        // for a visible TForm9 other than Form9(), because the first window has not yet returned
        // its answer.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TForm9*>(w); f && f != Form9() && f->isVisible())
                    touche(f, Qt::Key_Return, QStringLiteral("\r"));
        });
        seconde = dialogue_message(QStringLiteral("t2"), QStringLiteral("ON"), QStringLiteral("y"));
    });
    // The first question still returns 'E' from its own reject; the 'O' given to the second one
    // does not leak into it. The nested call ends before this one can return, so seconde is set by
    // then.
    EXPECT_EQ(dialogue_message(QStringLiteral("t"), QStringLiteral("ON"), QStringLiteral("x")), QLatin1Char('E'));
    EXPECT_EQ(seconde, QLatin1Char('O'));

    QString modulo = QStringLiteral("12"), caracteres = QStringLiteral("4");
    QTimer::singleShot(0, Form9(), [] {
        EXPECT_TRUE(Form9()->Edit_caracteres->isVisible());
        EXPECT_EQ(Form9()->Edit_modulo->text(), QStringLiteral("12"));
        Form9()->Edit_modulo->setText(QStringLiteral("7"));
        touche(Form9(), Qt::Key_Return, QStringLiteral("\r"));
    });
    // Both values go in as presets and come back from the fields: the modulo changes from 12 to 7,
    // while the untouched 4 returns as it was.
    EXPECT_EQ(dialogue_message_nombres(QStringLiteral("t"), QStringLiteral("ON"), QStringLiteral("x"), modulo, &caracteres),
              QLatin1Char('O'));
    EXPECT_EQ(modulo, QStringLiteral("7"));
    EXPECT_EQ(caracteres, QStringLiteral("4"));
    // These handlers are global; left in place, they would open real windows in later tests.
    installe_repondeur_dialogue(nullptr);
    installe_repondeur_nombres(nullptr);
    installe_afficheur_information(nullptr);
    installe_bip(nullptr);
}

TEST_F(fenetre_message, textes_de_la_fenetre_suivent_la_langue)
{
    TForm9* f = Form9();
    EXPECT_EQ(f->Button_annuler->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(f->Label_modulo->text(), QStringLiteral("modulo"));
    // The window already exists, so applique_langue has to rewrite its captions, not just prepare
    // them for the next one created.
    etat().fichier_langue = k_langue_anglais;
    applique_langue();
    EXPECT_EQ(f->Button_annuler->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(f->Label_caracteres->text(), QStringLiteral("characters"));
    mode_avec_numero() = true;
    applique_langue();
    // With the number mode on, a caption starts with its message number.
    EXPECT_EQ(f->Button_ok->text(), QStringLiteral("400 OK"));
    mode_avec_numero() = false;
}
