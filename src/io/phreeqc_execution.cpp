/*
 * Takes analyses from a table through a PHREEQC run and back: the input is written, the program
 * and database are looked up, a child process runs, and its output becomes a summary file and an
 * index table. traite_phreeqc drives these steps in that order and records the outcome in a
 * bilan_phreeqc, which signale_bilan_phreeqc later turns into messages. relit_sortie_phreeqc does
 * the reading half and can be called on its own. The files have fixed names in the program folder,
 * so a new run replaces those of the run before. Starting the interactive program is a separate
 * path that shares no state with the run.
 */
#include "io/phreeqc_execution.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString k_liste_interactif = QStringLiteral("rep_nom_winphreeqc.txt");

// Long lists in a message stop here, with the count of the rest.
constexpr int k_lignes_max = 30;

// The lines are joined with CR for the message box. With 35 lines, the first 30 are kept and a
// last line reads "... (+5)".
QString liste_courte(const QStringList& l)
{
    QStringList r = l.mid(0, k_lignes_max);
    if (l.size() > k_lignes_max)
        r.append(QStringLiteral("... (+") + QString::number(l.size() - k_lignes_max) + QLatin1Char(')'));
    return r.join(QLatin1Char('\r'));
}

// What PHREEQC wrote on its error output: the end is kept, where its last words are.
void garde_fin(QString& tampon, const QByteArray& octets)
{
    // Counted in characters of the decoded text, not in bytes. The cut is made after each
    // addition, so the buffer stays bounded however much the child writes.
    constexpr qsizetype k_max = 16384;
    tampon += QString::fromLocal8Bit(octets);
    if (tampon.size() > k_max)
        tampon = tampon.right(k_max);
}

} // namespace

const QStringList& bases_phreeqc()
{
    static const QStringList b = {QStringLiteral("Wateq4f.dat"), QStringLiteral("phreeqc.dat"),
                                  QStringLiteral("llnl-r1,12.dat"), QStringLiteral("llnl.dat")};
    return b;
}

QString chemin_base_phreeqc(int choix)
{
    // value() gives an empty name for an index outside the list, so a wrong choice ends as "no
    // database" and not as an out-of-range access.
    const QString nom = bases_phreeqc().value(choix);
    if (nom.isEmpty())
        return {};
    const QDir dossier(rep_programme());
    // The exact spelling is tried first; the scan below serves file systems where letter case
    // counts. entryList gives bare names, hence the path rebuilt with filePath.
    if (QFileInfo(dossier.filePath(nom)).isFile())
        return dossier.filePath(nom);
    for (const QString& present : dossier.entryList(QDir::Files))
        if (present.compare(nom, Qt::CaseInsensitive) == 0)
            return dossier.filePath(present);
    return {};
}

QString programme_phreeqc_attendu() { return chemin_programme(QStringLiteral("phreeqc")); }

QString programme_phreeqc()
{
    // A local file without the right to execute is passed over, and the PATH is searched as if it
    // were absent.
    const QFileInfo local(programme_phreeqc_attendu());
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("phreeqc"));
}

int delai_phreeqc_ms(int nb_solutions)
{
    // Two minutes to start and read the database, then a fifth of a second per solution, which
    // leaves room for the largest databases on a slow machine.
    const long long ms = 120000LL + 200LL * std::max(0, nb_solutions);
    // The ceiling is four hours, 14 400 000 ms, reached at 71 400 solutions; it also makes the
    // narrowing to int lossless.
    return static_cast<int>(std::min<long long>(ms, 4LL * 3600 * 1000));
}

bilan_phreeqc traite_phreeqc(const grille_texte& t, int premiere, int derniere, const options_phreeqc& o,
                             grille_texte& indices)
{
    // The report starts as reussi. The later tests replace that value only while it still stands,
    // so the first problem met is the one reported.
    bilan_phreeqc b;
    options_entree_phreeqc oe;
    oe.temperature_defaut = o.temperature_defaut;
    oe.toutes = o.toutes;
    oe.elements = lire_liste_phreeqc(chemin_programme(QStringLiteral("phreeqc_elements.txt")));
    b.entree = prepare_entree_phreeqc(t, premiere, derniere, oe);
    const QString entree = chemin_programme(QStringLiteral("in.pqi"));
    // The input is written before the blocks are counted, so this step also runs when nothing will
    // be sent to PHREEQC.
    if (!ecrit_entree_phreeqc(entree, b.entree)) {
        b.issue = issue_phreeqc::entree_impossible;
        return b;
    }
    if (b.entree.nb_blocs() == 0) {
        // Both cases give no block; the number of analyses tells a table without rows from one
        // where none was kept.
        b.issue = t.nb_analyses <= 0 ? issue_phreeqc::tableau_vide : issue_phreeqc::aucune_marquee;
        return b;
    }

    // A program named in the options is taken as it is, with no fallback to the search when it is
    // not a file. When the search itself finds nothing, the expected place is put in the report so
    // that the message can show a path.
    b.programme = o.programme.isEmpty() ? programme_phreeqc() : o.programme;
    if (b.programme.isEmpty() || !QFileInfo(b.programme).isFile()) {
        if (b.programme.isEmpty())
            b.programme = programme_phreeqc_attendu();
        b.issue = issue_phreeqc::programme_absent;
        return b;
    }
    b.base = chemin_base_phreeqc(o.base);
    if (b.base.isEmpty()) {
        // Nothing was found, so the report carries the path looked for, in the spelling of the
        // list.
        b.base = chemin_programme(bases_phreeqc().value(o.base));
        b.issue = issue_phreeqc::base_absente;
        return b;
    }

    // Before the run out.pqo holds only its own path: a run that writes nothing shows.
    const QString sortie = chemin_programme(QStringLiteral("out.pqo"));
    // relit_sortie_phreeqc compares the file with this same path to tell that nothing was written,
    // so both must build it in the same way.
    ecrire_lignes(sortie, {sortie});
    // PHREEQC takes these by position: input, output, database. They are absolute, so they do not
    // depend on the working folder of the child.
    b.arguments = {QFileInfo(entree).absoluteFilePath(), QFileInfo(sortie).absoluteFilePath(),
                   QFileInfo(b.base).absoluteFilePath()};

    QProcess p;
    p.setProgram(b.programme);
    p.setArguments(b.arguments);
    p.setWorkingDirectory(rep_programme());
    // Nothing to read on its input, so it can never wait there for a file name.
    p.setStandardInputFile(QProcess::nullDevice());
    // The results come from out.pqo, so the screen output is dropped; left on its pipe and unread,
    // it would pile up in memory. The error output keeps its pipe and is read in the loop below.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    // A failed start does not return here: the read-back below still runs on the placeholder, so
    // the summary and the index table do not keep the results of an earlier run. Qt's error text
    // takes the place of the error output.
    if (!p.waitForStarted(30000)) {
        b.issue = issue_phreeqc::lancement_impossible;
        b.erreur_standard = p.errorString();
    } else {
        // Zero is a real delay, which ends the child at the first check after the start; a
        // negative value selects the computed one.
        const int delai = o.delai_ms >= 0 ? o.delai_ms : delai_phreeqc_ms(b.entree.nb_blocs());
        QElapsedTimer chrono;
        chrono.start();
        // Only this child is ended, on the time-out or the user's stop.
        while (!p.waitForFinished(50)) {
            // waitForFinished also returns false when the process has already ended; the state
            // tells this from the 50 ms running out.
            if (p.state() == QProcess::NotRunning)
                break;
            // Read at each turn so that the text does not build up inside QProcess; garde_fin
            // keeps its end.
            garde_fin(b.erreur_standard, p.readAllStandardError());
            // The time-out is tested before the user's stop, so it is the one reported when both
            // occur in the same turn. The progress call gets 0 as the work done, since the loop
            // has no count of finished solutions; it serves to ask whether to go on.
            if (chrono.elapsed() > delai) {
                b.issue = issue_phreeqc::delai_depasse;
            } else if (!o.avance.continuer(0, b.entree.nb_blocs())) {
                b.issue = issue_phreeqc::arrete;
            } else {
                continue;
            }
            // The wait after the kill lets the child end before its exit code and its output file
            // are read, and is bounded so that the caller cannot hang here.
            p.kill();
            p.waitForFinished(5000);
            break;
        }
        garde_fin(b.erreur_standard, p.readAllStandardError());
        b.code_sortie = p.exitCode();
        // A killed child does not exit normally either; the test on reussi keeps a time-out or a
        // stop from being renamed as errors.
        if (b.issue == issue_phreeqc::reussi && (p.exitStatus() != QProcess::NormalExit || b.code_sortie != 0))
            b.issue = issue_phreeqc::erreurs;
    }

    // The summary and the indices come from whatever out.pqo holds now.
    bool sans_sortie = false;
    b.sortie = relit_sortie_phreeqc(b.base, b.entree, indices, sans_sortie);
    // Solution numbers start at 1, hence the extra slot. A number is counted once even if the
    // output holds it several times, and numbers outside the input are ignored, so nb_lues cannot
    // exceed the number of blocks.
    std::vector<bool> vues(b.entree.nb_blocs() + 1, false);
    for (const auto& s : b.sortie.solutions)
        if (s.avec_indices && s.numero >= 1 && s.numero <= b.entree.nb_blocs() && !vues[s.numero]) {
            vues[s.numero] = true;
            ++b.nb_lues;
        }

    // PHREEQC's ERROR lines count even with a zero exit status.
    if (b.issue == issue_phreeqc::reussi && !b.sortie.erreurs.isEmpty())
        b.issue = issue_phreeqc::erreurs;
    if (b.issue == issue_phreeqc::reussi && sans_sortie)
        b.issue = issue_phreeqc::sans_sortie;
    return b;
}

bool analyses_marquees(const grille_texte& t)
{
    // Row 0 is the header. A negative column, for a table without "Phreeq", ends the loop at once
    // and gives false.
    const int col = cherche_colonne(t, QStringLiteral("Phreeq"));
    for (int r = 1; col >= 0 && r <= t.nb_analyses && r < t.RowCount(); ++r)
        if (est_marquee(t.cellule(col, r)))
            return true;
    return false;
}

sortie_phreeqc relit_sortie_phreeqc(const QString& base, const entree_phreeqc& e, grille_texte& indices,
                                    bool& sans_sortie)
{
    // The entree_phreeqc must be the one the output was made from, because results are placed by
    // block number and not by name.
    const QString sortie = chemin_programme(QStringLiteral("out.pqo"));
    // Read as bytes: the output of 10 500 solutions is some hundred megabytes of ASCII, and the
    // summary keeps its lines as PHREEQC wrote them.
    QFile f(sortie);
    // The file is mapped when possible and read whole otherwise. The view owns nothing: it points
    // into the mapping or into copie, so the file object and the copy must outlive the parsing.
    const bool lu = f.open(QIODevice::ReadOnly);
    QByteArray copie;
    QByteArrayView contenu;
    if (lu && f.size() > 0) {
        if (const uchar* carte = f.map(0, f.size())) {
            contenu = QByteArrayView(carte, f.size());
        } else {
            copie = f.readAll();
            contenu = copie;
        }
    }
    // The size test spares decoding a large output just to compare it with one path; trimming
    // removes the line end that follows the path.
    sans_sortie = !lu || (contenu.size() < 4096 && decode_8bits(contenu.toByteArray()).trimmed() == sortie);
    bool liste = false;
    QStringList phases = lire_liste_phreeqc(chemin_programme(QStringLiteral("phreeqc_indices.txt")), &liste);
    if (!liste)
        phases = phases_par_defaut();
    // With a list of phases from the file, the header cell also names the database, as in
    // "nom[phreeqc.dat]"; with the default phases it is plain "nom".
    const QString entete = liste ? QStringLiteral("nom[") + QFileInfo(base).fileName() + QLatin1Char(']')
                                 : QStringLiteral("nom");
    // An empty view gives a result without solutions, and the steps below still run, so the
    // summary and the table are rewritten in that case too.
    sortie_phreeqc s = lit_sortie_phreeqc(sans_sortie ? QByteArrayView() : contenu, phases);
    ecrire_octets(chemin_programme(QStringLiteral("resume.pq")), s.resume);
    remplit_grille_indices(indices, entete, phases, e, s);
    // The lines are taken from the grid, so this must come after the grid is filled.
    ecrire_lignes(chemin_programme(QStringLiteral("indices.txt")), lignes_indices(indices));
    return s;
}

QString programme_interactif::chemin() const
{
    if (QFileInfo(programme).isAbsolute())
        return programme;
    return QDir(dossier).filePath(programme);
}

programme_interactif lit_programme_interactif()
{
    programme_interactif p;
    const QStringList lignes = lire_lignes(chemin_programme(k_liste_interactif), &p.fichier_present);
    // value() gives an empty string past the end of the list, so a file that is too short ends
    // with ok false.
    p.dossier = lignes.value(2).trimmed();
    p.programme = lignes.value(3).trimmed();
    p.ok = p.fichier_present && !p.dossier.isEmpty() && !p.programme.isEmpty();
    return p;
}

issue_interactif lance_phreeqc_interactif(const QString& entree, const programme_interactif& p)
{
    // ok is false in this case too, so the missing file has to be tested first to be reported as
    // such.
    if (!p.fichier_present)
        return issue_interactif::liste_absente;
    if (!p.ok)
        return issue_interactif::ligne_manquante;
    // The input is one argument, whatever its name holds.
    if (!QProcess::startDetached(p.chemin(), {QFileInfo(entree).absoluteFilePath()}, p.dossier))
        return issue_interactif::lancement_impossible;
    return issue_interactif::lance;
}

// The corrected pH values and the left-out values are shortened separately, so each part has its
// own limit and count of the rest.
QString texte_valeurs_ecartees(const entree_phreeqc& e)
{
    QStringList l;
    for (const QString& nom : e.ph_nuls)
        l.append(nom + QStringLiteral(" pH = 0  impossible donc pH = 7 !"));
    QStringList v;
    // A line reads like: 12  Forage3  Ca = "<0,1". simplified() turns line breaks inside a cell
    // into spaces, so that one value stays on one line.
    for (const valeur_ecartee& x : e.ecartees)
        v.append(QStringLiteral("  ") + QString::number(x.ligne) + QStringLiteral("  ") + x.nom + QStringLiteral("  ")
                 + x.colonne + QStringLiteral(" = \"") + x.texte.simplified() + QLatin1Char('"'));
    for (const QString& nom : e.elements_ecartes)
        v.append(QStringLiteral("  phreeqc_elements.txt  ") + nom);
    QString t = liste_courte(l);
    if (!v.isEmpty()) {
        if (!t.isEmpty())
            t += QStringLiteral("\r\r");
        t += texte_message(131) + QLatin1Char('\r') + liste_courte(v);
    }
    return t;
}

void signale_bilan_phreeqc(const bilan_phreeqc& b)
{
    const QString ok = QStringLiteral("K");
    // Shown before the outcome and whatever the outcome, because a successful run may also have
    // replaced or dropped values.
    const QString ecartees = texte_valeurs_ecartees(b.entree);
    if (!ecartees.isEmpty())
        affiche_information(ecartees);
    switch (b.issue) {
    case issue_phreeqc::reussi:
        break;
    case issue_phreeqc::tableau_vide:
        dialogue_message(texte_message(119), ok, texte_message(120) + QStringLiteral("\r\r \r\r"));
        break;
    case issue_phreeqc::aucune_marquee:
        dialogue_message(texte_message(116), ok,
                         texte_message(117) + QStringLiteral("\r\r") + texte_message(118) + QStringLiteral("\r\r"));
        break;
    case issue_phreeqc::entree_impossible:
        affiche_information(texte_message(580) + QLatin1Char(' ') + chemin_programme(QStringLiteral("in.pqi")));
        break;
    case issue_phreeqc::programme_absent:
        dialogue_message(texte_message(121), ok,
                         b.programme + QStringLiteral("\r\r") + texte_message(122) + QStringLiteral("\r\r")
                             + texte_message(123));
        break;
    case issue_phreeqc::base_absente:
        dialogue_message(texte_message(125), ok, texte_message(126) + QStringLiteral("\r\r") + b.base);
        break;
    case issue_phreeqc::lancement_impossible:
        // When the start failed, erreur_standard holds Qt's description of the failure and not
        // words of PHREEQC.
        affiche_information(b.programme + QLatin1Char(' ') + b.arguments.join(QLatin1Char(' ')) + texte_message(124)
                            + (b.erreur_standard.isEmpty() ? QString() : QStringLiteral("\r\r") + b.erreur_standard));
        break;
    case issue_phreeqc::delai_depasse:
        affiche_information(texte_message(128));
        break;
    case issue_phreeqc::arrete:
        affiche_information(texte_message(129));
        break;
    case issue_phreeqc::erreurs: {
        // The ERROR lines of out.pqo come first; the error output is used when there are none, for
        // instance when the program stopped before writing any. The code shown may be 0, since
        // ERROR lines alone are enough to get here.
        QStringList lignes = b.sortie.erreurs;
        if (lignes.isEmpty())
            lignes = decoupe_lignes(b.erreur_standard.trimmed());
        affiche_information(texte_message(127) + QLatin1Char(' ') + QString::number(b.code_sortie)
                            + QStringLiteral("\r\r") + liste_courte(lignes));
        break;
    }
    case issue_phreeqc::sans_sortie:
        affiche_information(texte_message(132) + QStringLiteral("\r\r") + b.programme + QLatin1Char(' ')
                            + b.arguments.join(QLatin1Char(' ')));
        break;
    }
}
