#pragma once
// Start of the interactive process: single instance, splash, windows, command line.
#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class TForm1;

// The folder of this session's lock and socket: "vadrolines" in XDG_RUNTIME_DIR, else
// "vadrolines-<uid>" in the temporary folder; made 0700 and checked to be the user's own (a
// folder another user made, or a link, is never used). Empty when no such folder can be had.
QString dossier_de_session();
// The lock and the socket of one display in that folder (several displays of one user each
// run their own copy); empty when there is no session folder.
QString chemin_verrou_instance();
QString chemin_prise_instance();

// The lock that keeps a second copy from starting in the same session. `verrou` is null
// when another copy holds it (`autre_copie`) or when no private folder could be had (the
// program then runs unguarded). A lock left by a copy that died is taken over.
struct garde_instance {
    std::unique_ptr<QLockFile> verrou;
    bool autre_copie = false;
};
garde_instance verrou_instance_unique();

// The one line a second copy sends: a file to open (absolute path), or none to bring the
// window forward. Anything else read on the socket is refused: nullopt.
QByteArray demande_instance(const QString& fichier);
std::optional<QString> lit_demande_instance(const QByteArray& ligne);

enum class reponse_instance {
    acceptee,     // the running window takes the file (or comes forward)
    occupee,      // a question or a tool window is open there: nothing was opened
    sans_reponse, // nothing answered at the socket in time
};
// Hands `fichier` (empty: none) to the copy listening at `prise`, waiting at most `delai_ms`.
reponse_instance confie_a_l_instance(const QString& prise, const QString& fichier, int delai_ms = 2000);
// The second copy's whole work: hands its command-line file to the running window, says so
// in a message when that cannot be done. Returns the process's exit status.
int passe_la_main_a_la_copie_en_cours(const QStringList& arguments);

// The running copy's end of the socket: one short request per connection, answered "ok" or
// "occupe". `sur_demande` gets the file (empty: none) and tells whether it was taken.
class serveur_instance : public QObject {
public:
    explicit serveur_instance(QObject* parent = nullptr);
    // Listens at `prise` (a socket left by a copy that died is removed first), mode 0600.
    bool ecoute(const QString& prise);
    std::function<bool(const QString& fichier)> sur_demande;

private:
    void nouvelle_connexion();
    QLocalServer* m_serveur;
};

// What the running window does with a request: comes forward, and opens the file as the
// File menu does (with its questions) unless a question, a long operation or a tool window
// is under way there; false in that case.
bool recoit_fichier_confie(TForm1* principale, const QString& fichier);

// The path given on the command line: arguments 1..n joined by a blank, the text after a
// double quote when one is left, trimmed; anything naming "z_exe.dia" is exactly that.
QString fichier_a_ouvrir_depuis(const QStringList& arguments);

// Splash, windows in their order, main window shown, the command-line path processed; with
// the lock held, files given to later launches are taken at the socket. Returns the main
// window's exit code once the event loop ends.
int lance_interface(const garde_instance& garde);
