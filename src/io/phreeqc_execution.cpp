#include "io/phreeqc_execution.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/parametres.h"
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
#include <QTemporaryDir>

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

QString chemin_programme_utilisateur(const QString& chemin)
{
    const QString c = chemin.trimmed();
    if (c.isEmpty())
        return {};
    if (!c.contains(QLatin1Char('/'))) {
        const QString trouve = QStandardPaths::findExecutable(c);
        if (!trouve.isEmpty())
            return trouve;
    }
    return QFileInfo(c).absoluteFilePath();
}

namespace {
bool executable(const QString& chemin)
{
    const QFileInfo f(chemin);
    return f.isFile() && f.isExecutable();
}

// The program the setting names: a relative path in the program folder, a bare name there or
// on PATH.
QString programme_du_reglage()
{
    const QString v = lire_parametre(QStringLiteral("programme_phreeqc")).trimmed();
    if (v.isEmpty())
        return {};
    if (QFileInfo(v).isAbsolute())
        return v;
    const QString local = chemin_programme(v);
    if (v.contains(QLatin1Char('/')) || executable(local))
        return local;
    const QString sur_path = QStandardPaths::findExecutable(v);
    return sur_path.isEmpty() ? local : sur_path;
}
} // namespace

QString programme_phreeqc_nomme()
{
    const QString env = qEnvironmentVariable("VADROLINES_PHREEQC").trimmed();
    if (!env.isEmpty())
        return chemin_programme_utilisateur(env);
    return programme_du_reglage();
}

QString programme_phreeqc_attendu()
{
    const QString nomme = programme_phreeqc_nomme();
    return nomme.isEmpty() ? chemin_programme(QStringLiteral("phreeqc")) : nomme;
}

QString programme_phreeqc()
{
    // A program the user named is the one run: another one found in its place would give
    // indices the user did not ask for.
    const QString nomme = programme_phreeqc_nomme();
    if (!nomme.isEmpty())
        return executable(nomme) ? nomme : QString();
    const QString local = chemin_programme(QStringLiteral("phreeqc"));
    if (executable(local))
        return QFileInfo(local).absoluteFilePath();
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

namespace {

// The output as bytes, mapped when it can be: the output of 10 500 solutions is some hundred
// megabytes of ASCII.
class sortie_lue {
public:
    explicit sortie_lue(const QString& chemin) : m_f(chemin)
    {
        lu = m_f.open(QIODevice::ReadOnly);
        if (lu && m_f.size() > 0) {
            if (const uchar* carte = m_f.map(0, m_f.size())) {
                contenu = QByteArrayView(carte, m_f.size());
            } else {
                m_copie = m_f.readAll();
                contenu = m_copie;
            }
        }
        // Before the run the file held only its own path.
        sans_sortie = !lu || (contenu.size() < 4096 && decode_8bits(contenu.toByteArray()).trimmed() == chemin);
    }
    bool lu = false;
    bool sans_sortie = false;
    QByteArrayView contenu;

private:
    QFile m_f;
    QByteArray m_copie;
};

// The phases asked for and the header cell of the index table.
QStringList phases_demandees(const QString& base, QString& entete)
{
    bool liste = false;
    QStringList phases = lire_liste_phreeqc(chemin_programme(QStringLiteral("phreeqc_indices.txt")), &liste);
    if (!liste)
        phases = phases_par_defaut();
    entete = liste ? QStringLiteral("nom[") + QFileInfo(base).fileName() + QLatin1Char(']') : QStringLiteral("nom");
    return phases;
}

// A file the user looks at, replaced whole in the program folder; its name is noted when it
// cannot be written.
void copie_utilisateur(bilan_phreeqc& b, const QString& nom, const QByteArray& octets)
{
    const QString chemin = chemin_programme(nom);
    if (!ecrire_octets(chemin, octets))
        b.copies_impossibles.append(chemin);
}

// One run of the program on the input of the private folder, waited for with the time-out and
// the user's stop; sets the issue when it could not start, ran too long or was stopped.
void execute_une_fois(bilan_phreeqc& b, const QString& dossier, int delai, const options_phreeqc& o, int nb_blocs)
{
    QProcess p;
    p.setProgram(b.programme);
    p.setArguments(b.arguments);
    // PHREEQC's own files (its log) go to the private folder too.
    p.setWorkingDirectory(dossier);
    // Nothing to read on its input, so it can never wait there for a file name.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    ++b.nb_executions;
    if (!p.waitForStarted(30000)) {
        b.issue = issue_phreeqc::lancement_impossible;
        b.erreur_standard = p.errorString();
        return;
    }
    QElapsedTimer chrono;
    chrono.start();
    // Only this child is ended, on the time-out or the user's stop.
    while (!p.waitForFinished(50)) {
        if (p.state() == QProcess::NotRunning)
            break;
        garde_fin(b.erreur_standard, p.readAllStandardError());
        if (chrono.elapsed() > delai) {
            b.issue = issue_phreeqc::delai_depasse;
        } else if (!o.avance.continuer(b.nb_lues, nb_blocs)) {
            b.issue = issue_phreeqc::arrete;
        } else {
            continue;
        }
        p.kill();
        p.waitForFinished(5000);
        break;
    }
    garde_fin(b.erreur_standard, p.readAllStandardError());
    b.code_sortie = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

std::vector<const sortie_phreeqc::solution*> bilan_phreeqc::echouees() const
{
    std::vector<const sortie_phreeqc::solution*> r;
    for (const auto& s : sortie.solutions)
        if (s.en_erreur)
            r.push_back(&s);
    return r;
}

bilan_phreeqc traite_phreeqc(const grille_texte& t, int premiere, int derniere, const options_phreeqc& o,
                             grille_texte& indices)
{
    bilan_phreeqc b;
    options_entree_phreeqc oe;
    oe.temperature_defaut = o.temperature_defaut;
    oe.toutes = o.toutes;
    oe.elements = lire_liste_phreeqc(chemin_programme(QStringLiteral("phreeqc_elements.txt")));
    b.entree = prepare_entree_phreeqc(t, premiere, derniere, oe);
    // Private to this run: another run at the same moment (a second batch, the window) has its
    // own, so neither reads the other's output. Removed when the run ends, however it ends.
    QTemporaryDir prive(QDir(QDir::tempPath()).filePath(QStringLiteral("vadrolines-phreeqc-XXXXXX")));
    const QString entree = prive.filePath(QStringLiteral("in.pqi"));
    if (!prive.isValid() || !ecrit_entree_phreeqc(entree, b.entree)) {
        b.issue = issue_phreeqc::entree_impossible;
        return b;
    }
    copie_utilisateur(b, QStringLiteral("in.pqi"), b.entree.texte);
    if (b.entree.nb_blocs() == 0) {
        b.issue = t.nb_analyses <= 0 ? issue_phreeqc::tableau_vide : issue_phreeqc::aucune_marquee;
        return b;
    }

    b.programme = o.programme.isEmpty() ? programme_phreeqc() : chemin_programme_utilisateur(o.programme);
    if (b.programme.isEmpty() || !QFileInfo(b.programme).isFile()) {
        if (b.programme.isEmpty())
            b.programme = programme_phreeqc_attendu();
        b.issue = issue_phreeqc::programme_absent;
        return b;
    }
    if (!o.fichier_base.isEmpty()) {
        b.base = QFileInfo(o.fichier_base).absoluteFilePath();
        if (!QFileInfo(b.base).isFile()) {
            b.issue = issue_phreeqc::base_absente;
            return b;
        }
    } else {
        b.base = chemin_base_phreeqc(o.base);
        if (b.base.isEmpty()) {
            b.base = chemin_programme(bases_phreeqc().value(o.base));
            b.issue = issue_phreeqc::base_absente;
            return b;
        }
    }

    const QString sortie = prive.filePath(QStringLiteral("out.pqo"));
    b.arguments = {entree, sortie, QFileInfo(b.base).absoluteFilePath()};
    const int n = b.entree.nb_blocs();
    const int delai = o.delai_ms >= 0 ? o.delai_ms : delai_phreeqc_ms(n);
    QString entete;
    const QStringList phases = phases_demandees(b.base, entete);

    // Where each block stands: 0 not read yet, 1 read, 2 PHREEQC gave up on it.
    std::vector<char> etat(static_cast<size_t>(n) + 1, 0);
    std::vector<int> envoyes(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k)
        envoyes[static_cast<size_t>(k - 1)] = k;
    QByteArray sorties;  // the outputs of the runs, one after the other, for the user's copy
    bool derniere_sans_sortie = false, derniere_reconnue = true, derniere_finie = true;
    for (;;) {
        if (b.nb_executions > 0 && !ecrire_octets(entree, b.entree.texte_des_blocs(envoyes))) {
            b.issue = issue_phreeqc::entree_impossible;
            break;
        }
        // Before the run out.pqo holds only its own path: a run that writes nothing shows.
        ecrire_lignes(sortie, {sortie});
        execute_une_fois(b, prive.path(), delai, o, n);
        if (b.issue == issue_phreeqc::lancement_impossible)
            break;

        sortie_phreeqc s;
        int nouvelles_echouees = 0;
        {
            const sortie_lue lue(sortie);
            derniere_sans_sortie = lue.sans_sortie;
            if (!lue.sans_sortie) {
                sorties.append(lue.contenu.data(), lue.contenu.size());
                s = lit_sortie_phreeqc(lue.contenu, phases);
            }
        }
        derniere_reconnue = s.reconnue;
        derniere_finie = s.fin_simulation;
        b.sortie.resume.append(s.resume);
        b.sortie.erreurs.append(s.erreurs);
        b.sortie.erreurs_generales.append(s.erreurs_generales);
        for (auto& sol : s.solutions) {
            if (sol.numero < 1 || sol.numero > n || etat[static_cast<size_t>(sol.numero)] != 0)
                continue;
            if (sol.en_erreur) {
                etat[static_cast<size_t>(sol.numero)] = 2;
                ++nouvelles_echouees;
            } else if (sol.lue()) {
                etat[static_cast<size_t>(sol.numero)] = 1;
                if (sol.avec_indices)
                    ++b.nb_lues;
            } else {
                continue;
            }
            b.sortie.solutions.push_back(std::move(sol));
        }
        if (b.issue != issue_phreeqc::reussi)
            break;
        envoyes.clear();
        for (int k = 1; k <= n; ++k)
            if (etat[static_cast<size_t>(k)] == 0)
                envoyes.push_back(k);
        // PHREEQC stops at the first solution it cannot solve: the rest go again without it.
        // Each new run has one failed solution fewer to meet, so this ends.
        if (envoyes.empty() || nouvelles_echouees == 0)
            break;
    }

    if (b.issue == issue_phreeqc::reussi) {
        if (derniere_sans_sortie)
            b.issue = issue_phreeqc::sans_sortie;
        else if (!derniere_reconnue)
            b.issue = issue_phreeqc::sortie_illisible;
        else if (!b.sortie.erreurs_generales.isEmpty())
            b.issue = issue_phreeqc::erreurs;
        else if (!envoyes.empty())
            b.issue = b.code_sortie != 0 ? issue_phreeqc::erreurs : issue_phreeqc::sortie_incomplete;
        else if (b.code_sortie != 0 && b.echouees().empty())
            b.issue = issue_phreeqc::erreurs;
        else if (!derniere_finie && b.echouees().empty())
            b.issue = issue_phreeqc::sortie_incomplete;
    }

    // Whatever was read, even after a failure: nothing PHREEQC gave is lost.
    remplit_grille_indices(indices, entete, phases, b.entree, b.sortie);
    // out.pqo as PHREEQC wrote it (empty when it wrote nothing), never a previous run's.
    copie_utilisateur(b, QStringLiteral("out.pqo"), sorties);
    copie_utilisateur(b, QStringLiteral("resume.pq"), b.sortie.resume);
    if (!ecrire_lignes(chemin_programme(QStringLiteral("indices.txt")), lignes_indices(indices)))
        b.copies_impossibles.append(chemin_programme(QStringLiteral("indices.txt")));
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

sortie_phreeqc relit_sortie_phreeqc(const QString& sortie, const QString& base, const entree_phreeqc& e,
                                    grille_texte& indices, bool& sans_sortie)
{
    const sortie_lue lue(sortie);
    sans_sortie = lue.sans_sortie;
    QString entete;
    const QStringList phases = phases_demandees(base, entete);
    sortie_phreeqc s = lit_sortie_phreeqc(sans_sortie ? QByteArrayView() : lue.contenu, phases);
    ecrire_octets(chemin_programme(QStringLiteral("resume.pq")), s.resume);
    remplit_grille_indices(indices, entete, phases, e, s);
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

QString texte_valeurs_ecartees(const entree_phreeqc& e)
{
    QStringList l;
    for (const QString& nom : e.ph_nuls)
        l.append(nom + QStringLiteral(" pH = 0  impossible donc pH = 7 !"));
    QStringList v;
    for (const valeur_ecartee& x : e.ecartees)
        v.append(QStringLiteral("  ") + QString::number(x.ligne) + QStringLiteral("  ") + x.nom + QStringLiteral("  ")
                 + x.colonne + QStringLiteral(" = \"") + x.texte.simplified() + QLatin1Char('"'));
    for (const QString& nom : e.elements_ecartes)
        v.append(QStringLiteral("  phreeqc_elements.txt  ") + nom);
    QStringList r;
    for (const valeur_ecartee& x : e.remarques)
        r.append(QStringLiteral("  ") + QString::number(x.ligne) + QStringLiteral("  ") + x.nom + QStringLiteral("  ")
                 + (x.colonne == QLatin1String("TAC") ? QStringLiteral("HCO3 vide, alcalinité du TAC = \"")
                                                       : x.colonne + QStringLiteral(" = \""))
                 + x.texte.simplified() + QLatin1Char('"'));
    QString t = liste_courte(l);
    if (!v.isEmpty()) {
        if (!t.isEmpty())
            t += QStringLiteral("\r\r");
        t += texte_message(131) + QLatin1Char('\r') + liste_courte(v);
    }
    if (!r.isEmpty()) {
        if (!t.isEmpty())
            t += QStringLiteral("\r\r");
        t += QStringLiteral("Valeurs envoyées par leur nombre (la suite de la cellule est une remarque) :\r")
             + liste_courte(r);
    }
    return t;
}

QString texte_solutions_echouees(const bilan_phreeqc& b)
{
    QStringList l;
    for (const sortie_phreeqc::solution* s : b.echouees()) {
        const int k = s->numero;
        QString t = QStringLiteral("  ") + QString::number(k) + QStringLiteral("  ") + b.entree.noms.value(k - 1);
        if (k >= 1 && k <= b.entree.nb_blocs())
            t += QStringLiteral("  (ligne ") + QString::number(b.entree.lignes_tableau[static_cast<size_t>(k - 1)])
                 + QLatin1Char(')');
        // The last error says why PHREEQC gave up.
        if (!s->erreurs.isEmpty())
            t += QStringLiteral(" : ") + s->erreurs.last().simplified();
        l.append(t);
    }
    if (l.isEmpty())
        return {};
    return QStringLiteral("PHREEQC n'a pas pu calculer ces solutions ; elles restent sans indices :\r")
           + liste_courte(l);
}

void signale_bilan_phreeqc(const bilan_phreeqc& b)
{
    const QString ok = QStringLiteral("K");
    const QString ecartees = texte_valeurs_ecartees(b.entree);
    if (!ecartees.isEmpty())
        affiche_information(ecartees);
    const QString echouees = texte_solutions_echouees(b);
    if (!echouees.isEmpty())
        affiche_information(echouees);
    if (!b.copies_impossibles.isEmpty())
        affiche_information(texte_message(580) + QStringLiteral("\r") + liste_courte(b.copies_impossibles));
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
        affiche_information(texte_message(580) + QLatin1Char(' ') + QDir(QDir::tempPath()).filePath(QStringLiteral("in.pqi")));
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
        QStringList lignes = b.sortie.erreurs_generales;
        if (lignes.isEmpty())
            lignes = b.sortie.erreurs;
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
    case issue_phreeqc::sortie_incomplete:
        affiche_information(QStringLiteral("La sortie de PHREEQC s'arrête avant la fin : ")
                            + QString::number(b.entree.nb_blocs() - static_cast<int>(b.sortie.solutions.size()))
                            + QStringLiteral(" solution(s) sur ") + QString::number(b.entree.nb_blocs())
                            + QStringLiteral(" restent sans indices.\r\r") + b.programme);
        break;
    case issue_phreeqc::sortie_illisible:
        affiche_information(QStringLiteral("La sortie de PHREEQC est illisible (vide, ou sans aucune des marques "
                                           "de PHREEQC) : aucun indice n'a été lu.\r\r")
                            + b.programme);
        break;
    }
}
