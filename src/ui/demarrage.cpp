#include "ui/demarrage.h"

#include "app/etat.h"
#include "app/messages.h"
#include "table/colonnes.h"
#include "ui/fenetre_message.h"
#include "ui/textes_ui.h"
#include "ui/ecran_accueil.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetres.h"

#include "io/nature_fichier.h"
#include "ui/fenetre_outil.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {
// Requests are one line; a path is at most PATH_MAX bytes.
constexpr qsizetype taille_max_demande = 4200;
constexpr char entete_demande[] = "vadrolines 1 ";
constexpr int delai_connexion_ms = 2000;

// A folder of this user alone: made 0700 when missing; an existing one must be a real folder
// (not a link) owned by the user, and loses any access of the group or of others.
bool dossier_prive(const QString& chemin)
{
    const QByteArray c = QFile::encodeName(chemin);
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat s {};
    if (::lstat(c.constData(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::getuid())
        return false;
    return (s.st_mode & 077) == 0 || ::chmod(c.constData(), 0700) == 0;
}

// The display this copy shows on, as part of a file name.
QString nom_affichage()
{
    QString d = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (d.isEmpty())
        d = qEnvironmentVariable("DISPLAY");
    if (d.isEmpty())
        return QStringLiteral("sans_affichage");
    QString nom;
    for (const QChar c : d.left(60))
        nom += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' ? c : QChar(u'_');
    return nom;
}

QString chemin_dans_session(const QString& suffixe)
{
    const QString d = dossier_de_session();
    return d.isEmpty() ? QString() : QDir(d).filePath(QStringLiteral("instance-") + nom_affichage() + suffixe);
}

// Set while a handed file waits to be opened or is being opened: a second request then finds
// the window busy instead of starting a read inside the first one's questions.
bool ouverture_confiee_en_cours = false;

// The window the user has to deal with first: an open question, else a tool window (the main
// window is disabled under it), else the main window.
QWidget* fenetre_de_devant(TForm1* principale)
{
    if (QWidget* m = QApplication::activeModalWidget())
        return m;
    if (!principale->isEnabled())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<fenetre_outil*>(w) && w->isVisible())
                return w;
    return principale;
}

void amene_devant(QWidget* w)
{
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

// A handed file goes the File menu's way: data and text files through the replace-or-append
// question, workbooks through their processing once a modified table was offered for saving.
void ouvre_fichier_confie(TForm1* principale, const QString& fichier)
{
    if (nature_de_fichier(fichier) == nature_fichier::classeur) {
        if (principale->ouvrir_classeur && principale->accepte_remplacement())
            principale->ouvrir_classeur(fichier);
        return;
    }
    principale->ouvre_selon_table(fichier, texte_message(178), true);
}
} // namespace

QString dossier_de_session()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString d = QDir(runtime).filePath(QStringLiteral("vadrolines"));
        if (dossier_prive(d))
            return d;
    }
    const QString d = QDir(QDir::tempPath()).filePath(QStringLiteral("vadrolines-") + QString::number(::getuid()));
    return dossier_prive(d) ? d : QString();
}

QString chemin_verrou_instance() { return chemin_dans_session(QStringLiteral(".lock")); }
QString chemin_prise_instance() { return chemin_dans_session(QStringLiteral(".prise")); }

garde_instance verrou_instance_unique()
{
    garde_instance g;
    const QString chemin = chemin_verrou_instance();
    if (chemin.isEmpty())
        return g;
    auto verrou = std::make_unique<QLockFile>(chemin);
    // Only a dead owner makes the lock stale, never its age.
    verrou->setStaleLockTime(0);
    if (verrou->tryLock(0))
        g.verrou = std::move(verrou);
    else
        g.autre_copie = verrou->error() == QLockFile::LockFailedError;
    return g;
}

QByteArray demande_instance(const QString& fichier)
{
    QByteArray d = entete_demande;
    if (fichier.isEmpty())
        d += "montrer";
    else
        d += "ouvrir " + fichier.toUtf8();
    d += '\n';
    // A name the reader would refuse is not sent at all.
    return lit_demande_instance(d) == (fichier.isEmpty() ? QString() : fichier) ? d : QByteArray();
}

std::optional<QString> lit_demande_instance(const QByteArray& ligne)
{
    if (ligne.size() > taille_max_demande || !ligne.endsWith('\n') || !ligne.startsWith(entete_demande))
        return std::nullopt;
    const QByteArray corps = ligne.sliced(sizeof entete_demande - 1).chopped(1);
    if (corps == "montrer")
        return QString();
    if (!corps.startsWith("ouvrir "))
        return std::nullopt;
    const QByteArray chemin = corps.sliced(7);
    for (const char c : chemin)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString f = utf8(chemin);
    if (utf8.hasError() || !QDir::isAbsolutePath(f))
        return std::nullopt;
    return f;
}

reponse_instance confie_a_l_instance(const QString& prise, const QString& fichier, int delai_ms)
{
    const QByteArray demande = demande_instance(fichier);
    if (demande.isEmpty() || prise.isEmpty())
        return reponse_instance::sans_reponse;
    const QDeadlineTimer fin(delai_ms);
    const auto reste = [&fin] { return static_cast<int>(std::max<qint64>(0, fin.remainingTime())); };
    QLocalSocket s;
    // The running copy takes the lock a moment before it listens: try again until the end.
    for (;;) {
        s.connectToServer(prise);
        if (s.waitForConnected(reste()))
            break;
        s.abort();
        if (fin.hasExpired())
            return reponse_instance::sans_reponse;
        QThread::msleep(50);
    }
    s.write(demande);
    s.flush();
    QByteArray reponse;
    while (!reponse.contains('\n') && reponse.size() < 16 && !fin.hasExpired())
        if (s.waitForReadyRead(reste()))
            reponse += s.read(16 - reponse.size());
        else if (s.state() != QLocalSocket::ConnectedState)
            break;
    if (reponse == "ok\n")
        return reponse_instance::acceptee;
    if (reponse == "occupe\n")
        return reponse_instance::occupee;
    return reponse_instance::sans_reponse;
}

int passe_la_main_a_la_copie_en_cours(const QStringList& arguments)
{
    QString fichier = fichier_a_ouvrir_depuis(arguments);
    if (fichier == QLatin1String("z_exe.dia"))
        fichier.clear();
    // The running copy has another working folder: it gets the path as this copy sees it.
    if (!fichier.isEmpty())
        fichier = QDir::cleanPath(QFileInfo(fichier).absoluteFilePath());
    const reponse_instance r = confie_a_l_instance(chemin_prise_instance(), fichier, delai_connexion_ms);
    if (r == reponse_instance::acceptee)
        return 0;
    QString texte;
    if (r == reponse_instance::occupee)
        texte = QStringLiteral("Vadrolines est déjà ouvert, mais sa fenêtre attend une réponse ou termine une opération : "
                               "le fichier\n%1\nn'a pas été ouvert. Terminez ce qui est en cours, puis ouvrez-le de nouveau.")
                    .arg(fichier);
    else if (!demande_instance(fichier).isEmpty() && !fichier.isEmpty())
        texte = QStringLiteral("Vadrolines est déjà ouvert, mais sa fenêtre ne répond pas : le fichier\n%1\nn'a pas été ouvert.")
                    .arg(fichier);
    else if (fichier.isEmpty())
        texte = QStringLiteral("Vadrolines est déjà ouvert, mais sa fenêtre ne répond pas.");
    else
        texte = QStringLiteral("Le nom du fichier\n%1\nne peut pas être transmis à la fenêtre de Vadrolines déjà ouverte.")
                    .arg(fichier);
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    // Without a screen (offscreen, minimal) nobody could close the box: standard error only.
    const QString plateforme = QGuiApplication::platformName();
    if (plateforme != QLatin1String("offscreen") && plateforme != QLatin1String("minimal"))
        QMessageBox::warning(nullptr, QStringLiteral("Vadrolines"), texte);
    return 1;
}

serveur_instance::serveur_instance(QObject* parent) : QObject(parent), m_serveur(new QLocalServer(this))
{
    m_serveur->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_serveur, &QLocalServer::newConnection, this, [this] { nouvelle_connexion(); });
}

bool serveur_instance::ecoute(const QString& prise)
{
    if (prise.isEmpty())
        return false;
    // We hold the lock: a socket file still there was left by a copy that died.
    QLocalServer::removeServer(prise);
    if (!m_serveur->listen(prise))
        return false;
    QFile::setPermissions(prise, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void serveur_instance::nouvelle_connexion()
{
    while (QLocalSocket* s = m_serveur->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // A peer that says nothing (or too little) is dropped; it never holds the window.
        QTimer::singleShot(delai_connexion_ms, s, [s] { s->abort(); });
        auto lu = std::make_shared<QByteArray>();
        connect(s, &QLocalSocket::readyRead, s, [this, s, lu] {
            if (lu->endsWith('\n'))
                return;  // answered already
            *lu += s->read(taille_max_demande + 1 - lu->size());
            const qsizetype fin = lu->indexOf('\n');
            if (fin < 0) {
                if (lu->size() > taille_max_demande)
                    s->abort();
                return;
            }
            // One line and nothing after it, of the expected form, or the connection goes.
            const std::optional<QString> demande = fin + 1 == lu->size() ? lit_demande_instance(*lu) : std::nullopt;
            if (!demande) {
                s->abort();
                return;
            }
            const bool prise = sur_demande && sur_demande(*demande);
            s->write(prise ? "ok\n" : "occupe\n");
            s->disconnectFromServer();
        });
    }
}

bool recoit_fichier_confie(TForm1* principale, const QString& fichier)
{
    const bool occupee = ouverture_confiee_en_cours || QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || !principale->isEnabled() || principale->operation_en_cours();
    amene_devant(fenetre_de_devant(principale));
    if (fichier.isEmpty())
        return true;
    if (occupee)
        return false;
    // Opened once the answer went back: its questions must not keep the second copy waiting.
    ouverture_confiee_en_cours = true;
    QTimer::singleShot(0, principale, [principale, fichier] {
        ouvre_fichier_confie(principale, fichier);
        ouverture_confiee_en_cours = false;
    });
    return true;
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

int lance_interface(const garde_instance& garde)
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
    // Listening before the command-line file is read: a launch meanwhile is told the window is busy.
    serveur_instance serveur;
    if (garde.verrou) {
        serveur.sur_demande = [principale](const QString& fichier) { return recoit_fichier_confie(principale, fichier); };
        if (!serveur.ecoute(chemin_prise_instance()))
            std::fprintf(stderr, "vadrolines: %s\n", qUtf8Printable(QStringLiteral("la prise %1 n'a pas pu être ouverte : "
                                                                                   "un second lancement ne pourra pas confier son fichier")
                                                                        .arg(chemin_prise_instance())));
    }
    principale->Traite_parametre();
    const int code = QApplication::exec();
    detruit_fenetres();
    return code;
}
