// GUI entry: single instance per session, program folder, window creation, event loop.
#include "app/rep_programme.h"
#include "cli/batch.h"
#include "ui/demarrage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The batch prints one line per notice and nothing else: Qt's remark that a headless run has
// no runtime folder (it uses a private one) is not the user's business.
void messages_qt_du_batch(QtMsgType type, const QMessageLogContext&, const QString& texte)
{
    if (type == QtWarningMsg && texte.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    if (type == QtFatalMsg)
        std::abort();
}
} // namespace

int main(int argc, char** argv)
{
    // Answered before anything else: no display, no program folder, no lock.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vadrolines %s\n", VADROLINES_VERSION);
        return 0;
    }
    if (est_commande_batch(argc, argv)) {
        qInstallMessageHandler(messages_qt_du_batch);
        if (batch_demande_images(argc, argv)) {
            // Pictures need fonts, not a display.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            return lance_batch(QCoreApplication::arguments());
        }
        QCoreApplication app(argc, argv);
        return lance_batch(QCoreApplication::arguments());
    }

    if (refuse_options_inconnues(argc, argv))
        return batch_usage;

    // One copy per session and display: a second start hands its file to the running window.
    const garde_instance garde = verrou_instance_unique();

    QApplication app(argc, argv);
    if (garde.autre_copie)
        return passe_la_main_a_la_copie_en_cours(QCoreApplication::arguments());
    QApplication::setApplicationName(QStringLiteral("vadrolines"));
    QApplication::setApplicationVersion(QStringLiteral(VADROLINES_VERSION));
    // Ties the windows to vadrolines.desktop, so the desktop shows the menu entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vadrolines"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vadrolines")));
    initialise_rep_programme();
    return lance_interface(garde);
}
