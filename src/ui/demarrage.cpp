#include "ui/demarrage.h"

#include "app/etat.h"
#include "app/messages.h"
#include "table/colonnes.h"
#include "ui/fenetre_message.h"
#include "ui/textes_ui.h"
#include "ui/ecran_accueil.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetres.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <cstdlib>

namespace {
// Hints show after 50 ms and stay 12 s, so the help of a panel comes while the pointer moves.
class style_bulles : public QProxyStyle {
public:
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override
    {
        if (h == SH_ToolTip_WakeUpDelay)
            return 50;
        if (h == SH_ToolTip_FallAsleepDelay)
            return 12000;
        return QProxyStyle::styleHint(h, o, w, r);
    }
};
} // namespace

std::unique_ptr<QLockFile> verrou_instance_unique()
{
    auto verrou = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("Vadrolines.exe_32.lock")));
    // Only a dead owner makes the lock stale, never its age.
    verrou->setStaleLockTime(0);
    if (!verrou->tryLock(0))
        return nullptr;
    return verrou;
}

QString fichier_a_ouvrir_depuis(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return {};
    QString f = arguments.mid(1).join(QLatin1Char(' '));
    const qsizetype guillemet = f.indexOf(QLatin1Char('"'));
    if (guillemet >= 0) {
        f = f.mid(guillemet + 1);
        f.remove(QLatin1Char('"'));
    }
    f = f.trimmed();
    if (f.contains(QLatin1String("z_exe.dia")))
        f = QStringLiteral("z_exe.dia");
    return f;
}

int lance_interface()
{
    QApplication::setStyle(new style_bulles);
    installe_dialogues_graphiques();
    // "Quitter" at the missing-column question: the process stops at once. Files are saved
    // atomically, so nothing is left half written; no other program's process is touched.
    installe_arret_immediat([] {
        liste_messages().clear();
        std::_Exit(0);
    });
    QPointer<ecran_accueil> accueil = new ecran_accueil;
    accueil->show();
    accueil->repaint();
    QApplication::processEvents();

    etat().fichier_a_ouvrir = fichier_a_ouvrir_depuis(QCoreApplication::arguments());
    fenetres_application& f = cree_fenetres();
    TForm1* principale = f.Form1;
    // Language texts are applied to every window once they all exist.
    applique_langue();

    if (accueil)
        accueil->repaint();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        // Placed by hand as well, for desktops whose window manager does not maximise.
        const QRect ecran = s->geometry();
        principale->setGeometry(TForm1::geometrie_initiale(ecran, s->availableGeometry()));
        if (ecran.width() <= 1920 && ecran.height() <= 1080)
            principale->setWindowState(Qt::WindowMaximized);
    }
    principale->show();
    if (accueil)
        accueil->close();
    principale->show();
    principale->Traite_parametre();
    const int code = QApplication::exec();
    detruit_fenetres();
    return code;
}
