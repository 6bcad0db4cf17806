// GUI entry: single instance, program folder, window creation, event loop.
#include "app/rep_programme.h"
#include "cli/batch.h"
#include "ui/demarrage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before anything else: no display, no program folder, no lock.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vadrolines %s\n", VADROLINES_VERSION);
        return 0;
    }
    if (est_commande_batch(argc, argv)) {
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

    // A second start ends at once, silently, without any window.
    const auto verrou = verrou_instance_unique();
    if (!verrou)
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vadrolines"));
    QApplication::setApplicationVersion(QStringLiteral(VADROLINES_VERSION));
    // Ties the windows to vadrolines.desktop, so the desktop shows the menu entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vadrolines"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vadrolines")));
    initialise_rep_programme();
    return lance_interface();
}
