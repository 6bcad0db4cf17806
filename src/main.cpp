// GUI entry: single instance, program folder, window creation, event loop.
#include "app/rep_programme.h"
#include "cli/batch.h"
#include "ui/fenetre_principale.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>

int main(int argc, char** argv)
{
    if (est_commande_batch(argc, argv)) {
        QCoreApplication app(argc, argv);
        return lance_batch(QCoreApplication::arguments());
    }

    // A second start ends at once, silently, without any window.
    QLockFile verrou(QDir(QDir::tempPath()).filePath(QStringLiteral("Vadrolines.exe_32.lock")));
    verrou.setStaleLockTime(0);
    if (!verrou.tryLock(0))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vadrolines"));
    initialise_rep_programme();

    TForm1 fenetre;
    fenetre.show();
    return app.exec();
}
