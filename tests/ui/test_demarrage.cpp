/*
 * Checks how the program starts when a copy may already be running in the same session. The path
 * under test goes from the command line to a file name, then to a lock tied to the session, then
 * to a local socket through which a later launch hands its file to the running copy. Some tests
 * call these functions inside the test process under altered session variables, others launch the
 * real program with its own environment. Both routes depend on the runtime folder and the display,
 * which decide where the lock and the socket lie. Where the test process itself serves the socket,
 * the client must run on another thread.
 */
#include "ui/demarrage.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "commun/environnement_test.h"
#include "table/grille_texte.h"
#include "ui/fenetre_principale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

TEST(demarrage, chemin_de_la_ligne_de_commande)
{
    struct cas {
        QStringList arguments;
        const char* attendu;
    };
    // The first argument is the program's own name, so alone it gives an empty file name. The
    // remaining ones are joined with single spaces: "/d/mes", "analyses", "2021.dia" become one
    // path. Enclosing quotes and a trailing blank are dropped, and "/tmp/z_exe.dia" loses its
    // folder.
    const cas table[] = {
        {{"vadrolines"}, ""},
        {{"vadrolines", "/d/a.dia"}, "/d/a.dia"},
        {{"vadrolines", "/d/mes", "analyses", "2021.dia"}, "/d/mes analyses 2021.dia"},
        {{"vadrolines", "\"/d/x y.dia\" "}, "/d/x y.dia"},
        {{"vadrolines", "/tmp/z_exe.dia"}, "z_exe.dia"},
    };
    for (const cas& c : table)
        EXPECT_EQ(fichier_a_ouvrir_depuis(c.arguments), QString::fromUtf8(c.attendu)) << c.attendu;
}

namespace {
// The session variables of a test, put back as they were at its end.
class session_test {
public:
    // An empty value unsets the variable instead of setting it to nothing, except for `tmp`, where
    // empty leaves TMPDIR as it is. WAYLAND_DISPLAY is cleared every time, so a value inherited
    // from the desktop running the tests cannot take part.
    session_test(const QByteArray& runtime, const QByteArray& affichage, const QByteArray& tmp = {})
    {
        fixe("XDG_RUNTIME_DIR", runtime);
        fixe("DISPLAY", affichage);
        fixe("WAYLAND_DISPLAY", {});
        if (!tmp.isEmpty())
            fixe("TMPDIR", tmp);
    }
    ~session_test()
    {
        // An empty optional means the variable did not exist before, so it is removed; one that
        // existed with an empty value is put back as empty.
        for (const auto& [nom, valeur] : m_avant)
            valeur ? qputenv(nom.constData(), *valeur) : qunsetenv(nom.constData());
    }
    // A copy would restore the same variables a second time, possibly after another object had
    // changed them.
    session_test(const session_test&) = delete;
    session_test& operator=(const session_test&) = delete;

private:
    void fixe(const QByteArray& nom, const QByteArray& valeur)
    {
        // Only the value found at the first call for a name is kept. Recording it again would save
        // the test's own value and lose the one to restore.
        if (!m_avant.contains(nom))
            m_avant[nom] = qEnvironmentVariableIsSet(nom.constData()) ? std::optional(qgetenv(nom.constData())) : std::nullopt;
        valeur.isEmpty() ? qunsetenv(nom.constData()) : qputenv(nom.constData(), valeur);
    }
    std::map<QByteArray, std::optional<QByteArray>> m_avant;
};

// Runs `f` on a thread of its own while this one serves the socket, as a second process would.
template <class F>
auto pendant_que_le_serveur_tourne(F f)
{
    // The launch policy matters: a deferred task would never report itself ready and the loop
    // below would not end.
    auto resultat = std::async(std::launch::async, f);
    // The zero wait only polls. The event loop runs inside qWait, and that is where the server's
    // signals are handled; a plain blocking wait here would leave the client without an answer.
    while (resultat.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(10);
    return resultat.get();
}

QProcessEnvironment environnement_de_session(const QTemporaryDir& runtime, const QTemporaryDir& maison)
{
    // Starts from the real environment so the program still finds its libraries. Display ":42"
    // gives the "_42" in the lock and socket names the tests look for; the offscreen platform
    // means no such display has to exist.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":42"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("VADROLINES_HOME"), maison.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Waits until the running copy listens at its socket.
bool attend_la_prise(const QString& prise)
{
    // Gives up after 200 turns of 50 ms, about ten seconds, and the last look decides the result.
    for (int i = 0; i < 200 && !QFileInfo::exists(prise); ++i)
        QTest::qWait(50);
    return QFileInfo::exists(prise);
}
} // namespace

TEST(demarrage, chaque_session_a_son_verrou)
{
    QTemporaryDir a, b, tmp;
    struct cas {
        QByteArray runtime, affichage;
    };
    // Two users (two runtime folders), or no runtime folder and two displays.
    const std::pair<cas, cas> paires[] = {
        {{a.path().toLocal8Bit(), ":0"}, {b.path().toLocal8Bit(), ":0"}},
        {{{}, ":0"}, {{}, ":1"}},
    };
    for (const auto& [premiere, seconde] : paires) {
        // Declared outside the inner blocks so that the locks outlive the session variables: g1 is
        // still held when g2 is requested, which is what shows that the two sessions do not share
        // a lock.
        garde_instance g1, g2, g3;
        {
            session_test s(premiere.runtime, premiere.affichage, tmp.path().toLocal8Bit());
            g1 = verrou_instance_unique();
            g3 = verrou_instance_unique();  // the same session again
        }
        {
            session_test s(seconde.runtime, seconde.affichage, tmp.path().toLocal8Bit());
            // In the second pair both sessions fall back on the same TMPDIR, so only the display,
            // ":0" against ":1", can keep their locks apart.
            g2 = verrou_instance_unique();
        }
        EXPECT_NE(g1.verrou, nullptr) << premiere.affichage.constData();
        EXPECT_NE(g2.verrou, nullptr) << seconde.affichage.constData();
        EXPECT_EQ(g3.verrou, nullptr);
        EXPECT_TRUE(g3.autre_copie);
    }
    // Released with its owner.
    session_test s(a.path().toLocal8Bit(), ":0");
    // The guards of the loop were destroyed at the end of each turn, so folder `a` with display
    // ":0" can be locked anew.
    EXPECT_NE(verrou_instance_unique().verrou, nullptr);
}

TEST(demarrage, le_dossier_de_session_est_prive)
{
    QTemporaryDir tmp, ailleurs;
    session_test s({}, ":0", tmp.path().toLocal8Bit());
    // Without a runtime folder the expected place is under TMPDIR, with the numeric user id in its
    // name.
    const QString attendu = QDir(tmp.path()).filePath(QStringLiteral("vadrolines-") + QString::number(getuid()));
    // A folder left open to others is closed again.
    ASSERT_TRUE(QDir().mkdir(attendu));
    // An explicit chmod, because the mode mkdir gives depends on the process's umask.
    ASSERT_EQ(chmod(QFile::encodeName(attendu).constData(), 0777), 0);
    EXPECT_EQ(dossier_de_session(), attendu);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(attendu).constData(), &st), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A link planted in its place is never followed: no guard rather than someone else's folder.
    ASSERT_TRUE(QDir(attendu).removeRecursively());
    ASSERT_TRUE(QFile::link(ailleurs.path(), attendu));
    EXPECT_TRUE(dossier_de_session().isEmpty());
    const garde_instance g = verrou_instance_unique();
    // No lock and no other copy is a third outcome, distinct from a lock held elsewhere, where
    // `autre_copie` is true.
    EXPECT_EQ(g.verrou, nullptr);
    EXPECT_FALSE(g.autre_copie);
    EXPECT_TRUE(QDir(ailleurs.path()).isEmpty());
}

TEST(demarrage, forme_des_demandes)
{
    EXPECT_EQ(lit_demande_instance(demande_instance(QStringLiteral("/d/é x.dia"))), QStringLiteral("/d/é x.dia"));
    // An empty name is a valid request, without a file. It decodes to an optional holding an empty
    // string, not to the empty optional that marks a refusal.
    EXPECT_EQ(lit_demande_instance(demande_instance(QString())), QString());
    // Each entry departs from the accepted form, which is the program word, the number 1,
    // "ouvrir", an absolute UTF-8 path without control characters and a final end of line. The
    // 5000-letter path breaks the limit on length.
    const QByteArray refusees[] = {
        "vadrolines 1 ouvrir /d/a.dia",             // no end of line
        "vadrolines 2 ouvrir /d/a.dia\n",           // another form
        "vadrolines 1 ouvrir d/a.dia\n",            // relative
        "vadrolines 1 ouvrir /d/a\x01.dia\n",       // control character
        "vadrolines 1 ouvrir /d/\xff\xfe.dia\n",    // not UTF-8
        "vadrolines 1 efface /d/a.dia\n",
        "vadrolines 1 ouvrir /" + QByteArray(5000, 'a') + "\n",
        "GET / HTTP/1.0\n",
    };
    for (const QByteArray& r : refusees)
        EXPECT_FALSE(lit_demande_instance(r).has_value()) << r.left(40).constData();
    // A name that cannot be sent is not sent at all.
    EXPECT_TRUE(demande_instance(QStringLiteral("/d/a\nb.dia")).isEmpty());
}

TEST(demarrage, le_fichier_est_confie_a_la_copie_en_cours)
{
    QTemporaryDir d;
    const QString prise = d.filePath(QStringLiteral("p"));
    serveur_instance serveur;
    QStringList recus;
    bool libre = true;
    // Runs on the test's thread, inside qWait, so `recus` and `libre` need no lock. The returned
    // value selects the answer the client gets: true gives `acceptee`, false gives `occupee`.
    serveur.sur_demande = [&](const QString& f) {
        recus << f;
        return libre;
    };
    ASSERT_TRUE(serveur.ecoute(prise));
    EXPECT_EQ(QFileInfo(prise).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const auto confie = [&](const QString& f) {
        return pendant_que_le_serveur_tourne([&] { return confie_a_l_instance(prise, f, 2000); });
    };
    EXPECT_EQ(confie(QStringLiteral("/d/a.dia")), reponse_instance::acceptee);
    EXPECT_EQ(confie(QString()), reponse_instance::acceptee);
    libre = false;
    EXPECT_EQ(confie(QStringLiteral("/d/b.dia")), reponse_instance::occupee);
    // The refused file is listed too: the callback sees each request in order of arrival, and only
    // its answer differs.
    EXPECT_EQ(recus, (QStringList{QStringLiteral("/d/a.dia"), QString(), QStringLiteral("/d/b.dia")}));
    // Nobody listening: no answer, within the delay.
    EXPECT_EQ(confie_a_l_instance(d.filePath(QStringLiteral("personne")), QStringLiteral("/d/a.dia"), 300),
              reponse_instance::sans_reponse);
}

TEST(demarrage, un_message_mal_forme_est_ignore)
{
    QTemporaryDir d;
    const QString prise = d.filePath(QStringLiteral("p"));
    serveur_instance serveur;
    int demandes = 0;
    // Counts the call, then accepts. As nothing is turned down here, a count of zero proves that
    // the messages were dropped before reaching the callback.
    serveur.sur_demande = [&](const QString&) { return ++demandes, true; };
    ASSERT_TRUE(serveur.ecoute(prise));
    // The third message holds two requests, each well formed; together they are refused, and the
    // first is not served.
    const QByteArray envois[] = {
        "GET / HTTP/1.0\r\n\r\n",
        "vadrolines 1 ouvrir relatif.dia\n",
        "vadrolines 1 ouvrir /d/a.dia\nvadrolines 1 ouvrir /d/b.dia\n",
        QByteArray(10000, 'x'),  // no end of line, longer than any request
    };
    for (const QByteArray& envoi : envois) {
        const QByteArray reponse = pendant_que_le_serveur_tourne([&] {
            QLocalSocket s;
            s.connectToServer(prise);
            // Failures come back as text, so the check stays on the main thread: a non-empty reply
            // makes it fail and prints the reason.
            if (!s.waitForConnected(2000))
                return QByteArray("pas de connexion");
            s.write(envoi);
            s.flush();
            QByteArray r;
            // The wait ends when the server closes the connection or after three seconds without
            // data; the socket's state then tells the two apart.
            while (s.waitForReadyRead(3000))
                r += s.readAll();
            // Closed by the server, well before its two-second delay for a silent peer.
            return s.state() == QLocalSocket::UnconnectedState ? r : QByteArray("encore ouverte");
        });
        EXPECT_TRUE(reponse.isEmpty()) << envoi.left(30).constData() << " -> " << reponse.constData();
    }
    EXPECT_EQ(demandes, 0);
    // The server still serves a well-formed request after them.
    EXPECT_EQ(pendant_que_le_serveur_tourne([&] { return confie_a_l_instance(prise, QString(), 2000); }),
              reponse_instance::acceptee);
}

TEST(demarrage, un_second_lancement_confie_son_fichier)
{
    QTemporaryDir runtime, maison, donnees;
    const QString exemple = donnees.filePath(QStringLiteral("exemple.dia"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"), exemple));
    const QProcessEnvironment env = environnement_de_session(runtime, maison);
    QProcess premier;
    premier.setProcessEnvironment(env);
    premier.start(QStringLiteral(VADROLINES_PROGRAMME), {QStringLiteral("z_exe.dia")});
    ASSERT_TRUE(premier.waitForStarted(5000));
    // The second launch must wait for this socket, or there would be nobody to take its file.
    ASSERT_TRUE(attend_la_prise(QDir(runtime.path()).filePath(QStringLiteral("vadrolines/instance-_42.prise"))));
    const auto second = [&](const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(env);
        // Its own working folder: the path it hands over is made absolute first.
        p.setWorkingDirectory(donnees.path());
        p.start(QStringLiteral(VADROLINES_PROGRAMME), arguments);
        EXPECT_TRUE(p.waitForFinished(10000));
        return p.exitCode();
    };
    EXPECT_EQ(second({}), 0);
    EXPECT_EQ(second({QStringLiteral("exemple.dia")}), 0);
    // The running window opened it: it heads its recent files.
    const QString recents = QDir(maison.path()).filePath(QStringLiteral("~vadrolines.~rvr"));
    QString premier_recent;
    // The file is reopened on each turn because another process writes it at a moment of its own.
    // While it is missing the name stays empty and the loop goes on, for ten seconds at most.
    for (int i = 0; i < 200 && premier_recent != exemple; ++i) {
        QTest::qWait(50);
        QFile f(recents);
        if (f.open(QIODevice::ReadOnly))
            premier_recent = QString::fromUtf8(f.readLine()).trimmed();
    }
    EXPECT_EQ(premier_recent, exemple);
    EXPECT_EQ(premier.state(), QProcess::Running);
    premier.kill();
    premier.waitForFinished(5000);
}

TEST(demarrage, le_verrou_d_une_copie_morte_est_repris)
{
    QTemporaryDir runtime, maison;
    QProcess mort;
    mort.setProcessEnvironment(environnement_de_session(runtime, maison));
    mort.start(QStringLiteral(VADROLINES_PROGRAMME), {QStringLiteral("z_exe.dia")});
    ASSERT_TRUE(mort.waitForStarted(5000));
    const QString prise = QDir(runtime.path()).filePath(QStringLiteral("vadrolines/instance-_42.prise"));
    ASSERT_TRUE(attend_la_prise(prise));
    // A kill gives the program no chance to clean up, which leaves the stale files this test
    // needs.
    mort.kill();
    ASSERT_TRUE(mort.waitForFinished(5000));
    // Its lock and its socket file are still there.
    ASSERT_TRUE(QFileInfo::exists(QDir(runtime.path()).filePath(QStringLiteral("vadrolines/instance-_42.lock"))));
    session_test s(runtime.path().toLocal8Bit(), ":42");
    const garde_instance g = verrou_instance_unique();
    EXPECT_NE(g.verrou, nullptr);
    EXPECT_FALSE(g.autre_copie);
    serveur_instance serveur;
    serveur.sur_demande = [](const QString&) { return true; };
    // Listening has to succeed although the dead copy's socket file still occupies the path. The
    // client below connects to `prise`, built by hand, so the two paths must also agree.
    ASSERT_TRUE(serveur.ecoute(chemin_prise_instance()));
    EXPECT_EQ(pendant_que_le_serveur_tourne([&] { return confie_a_l_instance(prise, QString(), 2000); }),
              reponse_instance::acceptee);
}

// The running window opens a handed file as the File menu does, questions included, and
// takes none while something is under way there.
TEST(demarrage, la_fenetre_ouvre_le_fichier_confie)
{
    rep_programme_temporaire dossier;
    reinitialise_etat();
    QStringList questions;
    installe_repondeur_dialogue([&](const QString&, const QString&, const QString& texte, const QString&, const QString&) {
        questions << texte;
        return QChar('E');
    });
    const QString exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");
    {
        TForm1 f;
        f.show();
        ASSERT_TRUE(recoit_fichier_confie(&f, exemple));
        // Acceptance comes back before the file is read, so the table is polled, for up to four
        // seconds.
        for (int i = 0; i < 200 && f.table.nb_analyses == 0; ++i)
            QTest::qWait(20);
        EXPECT_GT(f.table.nb_analyses, 0);
        EXPECT_EQ(f.fichier_courant, exemple);
        EXPECT_TRUE(questions.isEmpty());  // an empty table is simply filled
        const int lues = f.table.nb_analyses;
        // A full table: the replace-or-append question, here cancelled.
        ASSERT_TRUE(recoit_fichier_confie(&f, exemple));
        QTest::qWait(50);
        EXPECT_EQ(questions.size(), 1);
        EXPECT_EQ(f.table.nb_analyses, lues);
        // A tool window is open (the main window is disabled under it): nothing is opened.
        f.setEnabled(false);
        EXPECT_FALSE(recoit_fichier_confie(&f, exemple));
        EXPECT_TRUE(recoit_fichier_confie(&f, QString()));  // coming forward is always possible
        QTest::qWait(50);
        // Still one: neither the refused file nor the empty name led to a question.
        EXPECT_EQ(questions.size(), 1);
    }
    // The responder refers to the local `questions`, so it must be removed before this function
    // returns.
    installe_repondeur_dialogue({});
}

TEST(demarrage, une_copie_qui_ne_repond_pas_est_signalee)
{
    QTemporaryDir runtime, maison;
    // This test holds the session's lock but does not listen, as a copy that hangs would.
    session_test s(runtime.path().toLocal8Bit(), ":42");
    // Must stay alive until the second process has ended; released earlier, the lock would be free
    // and that process would start normally.
    const garde_instance g = verrou_instance_unique();
    ASSERT_NE(g.verrou, nullptr);
    QProcess second;
    second.setProcessEnvironment(environnement_de_session(runtime, maison));
    second.start(QStringLiteral(VADROLINES_PROGRAMME), {QStringLiteral("/d/a.dia")});
    ASSERT_TRUE(second.waitForFinished(10000));
    // A failed hand-over ends with 1, whereas a successful one ends with 0, and the message names
    // the file that was not opened.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains(QStringLiteral("ne répond pas : le fichier\n/d/a.dia")));
}
