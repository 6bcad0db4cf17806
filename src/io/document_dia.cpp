/*
 * Moves a document between memory and its data file: full reads, appends, saves and the recovery
 * copy. Settings outside the table pass through doc.sections, which the groups and the registered
 * windows fill before a write and are read back from after a full read. Registrations and the
 * after-read callback live in the process state, so they serve whichever document is passed in.
 * Reads follow one order: load, bring the document up to date, run the callback, then end the
 * display; a failure ends the display first and skips the rest.
 */
#include "io/document_dia.h"
#include "io/sections_groupes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/fichiers_recents.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "groups/groupes.h"
#include "table/colonnes.h"

#include <QFile>
#include <QFileInfo>

namespace {
struct fenetre_sections {
    int cle;
    std::function<void(donnees_dia&)> ecrire;
    std::function<void(const donnees_dia&)> lire;
};

// The data file's share of the process state: the windows that keep sections of their own,
// and what runs after a read.
struct etat_document {
    // Kept in order of registration, which is also the order in which the windows write and read
    // their sections.
    QList<fenetre_sections> fenetres;
    std::function<void()> apres_lecture;
    int derniere_cle = 0;
};
// The helpers below return references into this one object, so assigning or appending through them
// changes the shared state itself.
etat_document& etat_du_document() { return etat().partie<etat_document>(); }
std::function<void()>& g_apres_lecture() { return etat_du_document().apres_lecture; }
QList<fenetre_sections>& g_fenetres() { return etat_du_document().fenetres; }

// Everything the file holds besides the table, as the windows hold it now.
void sections_a_jour(document& doc)
{
    // doc.sections is updated in place and not cleared first, so a section that neither the groups
    // nor a window rewrites goes into the next save as it stands.
    sections_depuis_groupes(doc.options_groupes, doc.sections);
    for (const fenetre_sections& f : g_fenetres())
        if (f.ecrire)
            f.ecrire(doc.sections);
}

void apres_lecture()
{
    // Calling an empty std::function throws, hence the test: a run that installed no callback
    // simply goes on.
    if (g_apres_lecture())
        g_apres_lecture()();
}
}  // namespace

// There is one callback, not a list: a second call replaces the first, and an empty function
// switches it off.
void installe_apres_lecture(std::function<void()> f) { g_apres_lecture() = std::move(f); }

int enregistre_sections_fenetre(std::function<void(donnees_dia&)> ecrire,
                                std::function<void(const donnees_dia&)> lire)
{
    // Keys start at 1 and are not handed out again after a removal, so an old key cannot remove a
    // later window.
    const int cle = ++etat_du_document().derniere_cle;
    g_fenetres().append({cle, std::move(ecrire), std::move(lire)});
    return cle;
}

void retire_sections_fenetre(int cle)
{
    // An unknown key matches no entry and leaves the list unchanged.
    g_fenetres().removeIf([cle](const fenetre_sections& f) { return f.cle == cle; });
}

void remplace_table(grille_texte& cible, const grille_texte& source)
{
    cible.debut_lot();
    // The size is set before the copy so that each (c, r) of the source has a cell to land in.
    cible.fixe_dimensions(source.ColCount(), source.RowCount());
    for (int r = 0; r < source.RowCount(); ++r)
        for (int c = 0; c < source.ColCount(); ++c)
            cible.fixe_cellule(c, r, source.cellule(c, r));
    cible.nb_analyses = source.nb_analyses;
    cible.fin_lot();
}

namespace {
// The progression of a read, remembering whether the user stopped it.
progression suivi_avec_arret(const suivi_lecture& suivi, bool& arrete)
{
    progression p;
    // The lambda keeps references to both arguments, so the progression must not outlive the
    // caller's `suivi` and `arrete`. Without an `avance` there is nothing to ask: `arrete` stays
    // false and a failed read is reported as an error.
    if (suivi.lignes.avance)
        p.avance = [&suivi, &arrete](int fait, int total) {
            arrete = !suivi.lignes.continuer(fait, total);
            return !arrete;
        };
    return p;
}

// A failed read tells why; a stopped one only ends, and the next operation starts afresh.
bool lecture_manquee(bool arrete, const QString& erreur)
{
    if (arrete)
        etat().arret_demande = false;
    else
        affiche_information(erreur + QStringLiteral("\n\n") + texte_message(1084));
    return false;
}

// Ends the reading display once, at the latest when the read is over.
struct fin_affichage {
    std::function<void()> f;
    // Mutable because the callers hold the object as const; it lets the destructor skip an ending
    // already made by hand.
    mutable bool fait = false;
    void maintenant() const
    {
        if (!fait && f)
            f();
        fait = true;
    }
    ~fin_affichage() { maintenant(); }
};

QString sans_guillemets(QString chemin)
{
    // Each end is tested on its own and loses one quote at most, so a path quoted only at the
    // start is handled too.
    if (chemin.startsWith(QLatin1Char('"')))
        chemin.remove(0, 1);
    if (chemin.endsWith(QLatin1Char('"')))
        chemin.chop(1);
    return chemin;
}
}  // namespace

bool ouvre_fichier_dia(document& doc, const QString& chemin, bool complet, const suivi_lecture& suivi)
{
    if (chemin.contains(QLatin1String("z_exe.dia")))
        return false;
    donnees_dia lues;
    QString erreur;
    bool lu = false;
    bool arrete = false;
    bool montre = false;
    if (est_fichier_texte(chemin)) {
        // The text import fills a table of its own; it replaces ours only when it succeeded.
        grille_texte nouvelle;
        init_tableau_standard(nouvelle, lire_colonnes_supplementaires());
        lu = lire_fichier_dia(chemin, nouvelle, lues, &erreur, -1, {}, suivi.texte);
        if (lu)
            remplace_table(doc.table, nouvelle);
    } else {
        // The reader writes into the table only once the whole file has been checked.
        const int standard = static_cast<int>(colonnes_standard().size() + lire_colonnes_supplementaires().size());
        // `montre` ties the two display calls together: a missing file gets neither, and the text
        // branch leaves it false.
        montre = QFileInfo(sans_guillemets(chemin)).isFile();
        if (montre && suivi.debut)
            suivi.debut(sans_guillemets(chemin));
        lu = lire_fichier_dia(chemin, doc.table, lues, &erreur, standard, suivi_avec_arret(suivi, arrete));
    }
    // The display stays up to the end of the calculation pass, as long as the table is hidden.
    const fin_affichage fin{montre ? suivi.fin : std::function<void()>()};
    if (!lu) {
        // Ended by hand here, since the destructor would run only after the message had been
        // shown.
        fin.maintenant();
        return lecture_manquee(arrete, erreur);
    }
    if (complet && !est_fichier_texte(chemin) && !lues.ancien_format) {
        // The tests run left to right and stop at the first true one, so the question is put only
        // when the file has legends and the document has some to lose.
        const bool remplacer =
            !lues.section(QStringLiteral("~GROUPES LEGENDES")) || legendes_vides() || !garde_legendes_actuelles();
        groupes_depuis_sections(lues, doc.options_groupes, remplacer);
        for (const fenetre_sections& f : g_fenetres())
            if (f.lire)
                f.lire(lues);
        // A file that stops before the last sections leaves those settings as they were.
        for (const QString& nom : noms_sections_dia())
            if (!lues.section(nom))
                if (const section_dia* avant = doc.sections.section(nom))
                    lues.fixe_section(nom, avant->lignes);
        doc.sections = std::move(lues);
    } else if (complet) {
        // A text file or the older layout brings the table alone: the legends left would name
        // the groups of the analyses it replaced.
        efface_legendes(doc.options_groupes);
    }
    apres_lecture();
    return true;
}

bool ajoute_fichier_dia(document& doc, const QString& chemin, const suivi_lecture& suivi)
{
    grille_texte& t = doc.table;
    QList<QStringList> lignes;
    QString erreur;
    bool arrete = false;
    const bool montre = QFileInfo(chemin).isFile();
    if (montre && suivi.debut)
        suivi.debut(chemin);
    const bool lu = lire_ajout_dia(chemin, t, lignes, nullptr, &erreur, suivi_avec_arret(suivi, arrete),
                                   suivi.entete_ajout);
    const fin_affichage fin{montre ? suivi.fin : std::function<void()>()};
    if (!lu) {
        fin.maintenant();
        return lecture_manquee(arrete, erreur);
    }
    // Row 0 is the header: with 3 analyses, rows 1 to 3 are taken and the first new one goes to
    // row 4. Two lines then need 6 rows. The floor of 2 keeps one row under the header when there
    // is nothing at all.
    const int premiere = t.nb_analyses + 1;
    t.debut_lot();
    t.fixe_RowCount(std::max(2, premiere + static_cast<int>(lignes.size())));
    for (int i = 0; i < lignes.size(); ++i)
        for (int c = 0; c < t.ColCount(); ++c)
            t.fixe_cellule(c, premiere + i, lignes.at(i).value(c));
    t.nb_analyses += static_cast<int>(lignes.size());
    t.fin_lot();
    apres_lecture();
    return true;
}

bool enregistre_fichier_dia(document& doc, const QString& chemin, QString* raison)
{
    // Must precede the write, or the file would carry the settings of the last read or save.
    sections_a_jour(doc);
    QString erreur;
    if (!ecrire_fichier_dia(chemin, doc.table, doc.sections, &erreur)) {
        if (raison)
            *raison = erreur;
        else
            affiche_information(erreur);
        return false;
    }
    return true;
}

QString chemin_recuperation() { return chemin_programme(QStringLiteral("~vadrolines.dia")); }

bool sauvegarde_auto(document& doc, mode_sauvegarde mode, const suivi_lecture& suivi)
{
    const QString chemin = chemin_recuperation();
    switch (mode) {
    case mode_sauvegarde::entree: {
        if (!QFileInfo::exists(chemin))
            return false;
        const QString texte = texte_message(864) + QStringLiteral("  ") + chemin + QStringLiteral("\n\n")
            + texte_message(865) + QLatin1Char('\n');
        // Any answer but 'O' deletes the copy. A read that fails after 'O' leaves it on disk, so
        // it is offered again.
        if (dialogue_message(QString(), QStringLiteral("NO"), texte) == u'O') {
            if (!ouvre_fichier_dia(doc, chemin, true, suivi))
                return false;
            etat().donnees_modifiees = true;
            return true;
        }
        QFile::remove(chemin);
        return false;
    }
    case mode_sauvegarde::sauvegarde:
        if (doc.table.nb_analyses > 0) {
            sections_a_jour(doc);
            // No error text is asked for, so a failed automatic save shows only in the returned
            // false.
            return ecrire_fichier_dia(chemin, doc.table, doc.sections, nullptr);
        }
        return false;
    case mode_sauvegarde::sortie:
        if (QFileInfo::exists(chemin)) {
            const bool res = QFile::remove(chemin);
            // Existence is checked again after the removal, and the notice appears only if the
            // file is still there. This mode returns false even when the deletion worked.
            if (QFileInfo::exists(chemin))
                affiche_information(texte_message(866) + QStringLiteral(" (") + chemin + QStringLiteral(") res=")
                                    + QString::number(res ? 1 : 0));
        }
        return false;
    }
    return false;
}

bool sauvegarde_auto(document& doc, const QString& mode, const suivi_lecture& suivi)
{
    // The accented name needs a UTF-16 literal: QLatin1String would take the two UTF-8 bytes of
    // "é" for two characters and not match.
    if (mode == QStringLiteral("entrée"))
        return sauvegarde_auto(doc, mode_sauvegarde::entree, suivi);
    if (mode == QLatin1String("sauvegarde"))
        return sauvegarde_auto(doc, mode_sauvegarde::sauvegarde, suivi);
    if (mode == QLatin1String("sortie"))
        return sauvegarde_auto(doc, mode_sauvegarde::sortie, suivi);
    return false;
}
