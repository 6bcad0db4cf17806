/*
 * Turns the picture arguments of the batch command into image files. The lit_ functions check the
 * text of the arguments; ecrit_images_batch then numbers any waters chosen on the command line on
 * a copy of the table, looks up the diagram name in k_dessins and calls its drawing function with
 * a contexte_image. A drawing function sets up one diagram object, applies the data file's
 * settings before those of the command line where it takes both, and ends in exporte, which writes
 * the file. The result code goes back unchanged with its reason in erreur, while notices that do
 * not stop the batch gather in avis.
 */
#include "cli/images_batch.h"

#include "cli/batch.h"
#include "cli/reglages_batch.h"
#include "diagrams/sections/sections_diagrammes.h"
#include "diagrams/cadre/export_image.h"
#include "diagrams/dendrogramme/dendrogramme.h"
#include "diagrams/durov/durov.h"
#include "diagrams/korjinski/korjinski.h"
#include "diagrams/piper/piper.h"
#include "diagrams/riverside/riverside.h"
#include "diagrams/schoeller/schoeller.h"
#include "diagrams/stabler/stabler.h"
#include "diagrams/stiff/stiff.h"
#include "diagrams/ternaire/ternaire.h"
#include "diagrams/xy/sections_xy.h"
#include "diagrams/xy/xy.h"
#include "io/document_dia.h"
#include "diagrams/emplacements/emplacements.h"
#include "table/colonnes.h"
#include "app/rep_programme.h"
#include "groups/groupes.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <algorithm>

bool batch_demande_images(int argc, char** argv)
{
    // Starts at 1 because argv[0] is the program's own name. The whole argument must match, so
    // "--picture" has to stand apart from its NAME=FILE value.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--picture") == 0)
            return true;
    return false;
}

bool lit_image_batch(const QString& valeur, image_batch& image, QString& erreur)
{
    // The first '=' separates the two parts, so a path may itself hold one: "piper=a=b.svg" gives
    // the name "piper" and the path "a=b.svg".
    const qsizetype egal = valeur.indexOf(QLatin1Char('='));
    // egal is -1 without a separator and 0 with an empty name; the second test catches an empty
    // path, as in "piper=".
    if (egal <= 0 || egal == valeur.size() - 1) {
        erreur = QStringLiteral("--picture takes NAME=FILE, not ") + valeur;
        return false;
    }
    // The name is trimmed and lowered to match the lower-case names of k_dessins, while the path
    // is kept exactly as typed. Both fields are filled before the checks below, so on false the
    // image may hold refused values.
    image.diagramme = valeur.left(egal).trimmed().toLower();
    image.chemin = valeur.mid(egal + 1);
    if (!noms_diagrammes_batch().contains(image.diagramme)) {
        erreur = QStringLiteral("unknown diagram ") + valeur.left(egal) + QStringLiteral(" (known: ")
            + noms_diagrammes_batch().join(QStringLiteral(", ")) + QLatin1Char(')');
        return false;
    }
    // The type is tested now, while the arguments are read, so a wrong extension is reported
    // before anything is drawn.
    if (type_selon_extension(image.chemin) == type_image::inconnu) {
        erreur = image.chemin + QStringLiteral(": the picture type follows the extension: svg, pdf, png, jpg, bmp, emf or wmf");
        return false;
    }
    return true;
}

bool lit_taille_batch(const QString& valeur, int& pourcentage, QString& erreur)
{
    bool ok = false;
    const int v = valeur.toInt(&ok);
    // Both bounds are accepted. pourcentage is written only after this test, so a refused value
    // leaves the caller's figure as it was.
    if (!ok || v < 10 || v > 200) {
        erreur = QStringLiteral("--size takes a percentage from 10 to 200, not ") + valeur;
        return false;
    }
    pourcentage = v;
    return true;
}

bool lit_colonnes_xy_batch(const QString& valeur, QString& erreur)
{
    const QStringList c = valeur.split(QLatin1Char(','));
    // Only the form is checked here, since no table is at hand; ecrit_xy looks for the headers
    // later and relies on there being two parts. The comma is the separator, so a header that
    // contains one cannot be named.
    if (c.size() != 2 || c.at(0).trimmed().isEmpty() || c.at(1).trimmed().isEmpty()) {
        erreur = QStringLiteral("--xy takes two column headers joined by a comma, not ") + valeur;
        return false;
    }
    return true;
}

bool lit_liste_numeros(const QString& option, const QString& valeur, QList<int>& numeros, QString& erreur)
{
    // More numbers than the table can hold analyses would only be a typing slip.
    constexpr qsizetype k_maxi = 100000;
    numeros.clear();
    // Sets the message and returns false in one go, so that the checks below can end with `return
    // refuse()`.
    const auto refuse = [&] {
        erreur = option + QStringLiteral(" takes numbers and ranges joined by commas (1-25,30), not ") + valeur;
        return false;
    };
    // One bound: a whole number from 1, with spaces around it allowed. Zero and an empty text are
    // refused.
    const auto entier = [](const QString& t, int& v) {
        bool ok = false;
        v = t.trimmed().toInt(&ok);
        return ok && v >= 1;
    };
    for (const QString& partie : valeur.split(QLatin1Char(','))) {
        // The hyphen separates the bounds, so "-5" splits into an empty text and "5" and is
        // refused on its empty first bound, and "1-2-3" is refused for its three parts.
        const QStringList bornes = partie.split(QLatin1Char('-'));
        int a = 0, b = 0;
        // One part must be a number by itself; otherwise there must be exactly two, both numbers
        // and not descending. "4-4" passes and gives just 4.
        if (bornes.size() == 1 ? !entier(bornes.at(0), a) : bornes.size() != 2 || !entier(bornes.at(0), a) || !entier(bornes.at(1), b) || b < a)
            return refuse();
        // A single number is treated as a range of one, so the loop below serves both forms.
        if (bornes.size() == 1)
            b = a;
        // The size is tested before the range is unrolled, so a huge range costs no time or
        // memory. As a first item 1-100000 gives 99999 and passes, while 1-100001 gives 100000 and
        // is refused. Numbers already in the list are counted again here, although the loop would
        // skip them.
        if (static_cast<qsizetype>(b) - a + numeros.size() >= k_maxi)
            return refuse();
        for (int v = a; v <= b; ++v)
            if (!numeros.contains(v))
                numeros.append(v);
    }
    return !numeros.isEmpty() || refuse();
}

QList<int> lignes_choisies(const grille_texte& t, const QList<int>& numeros, bool par_groupe, QStringList& avis)
{
    // Row 0 is left out of the count and rows 1 to n are read. The outer max keeps n at 0 for a
    // table without any row, where RowCount() - 1 is negative.
    const int n = std::max(0, std::min(t.nb_analyses, t.RowCount() - 1));
    const int c_n = cherche_colonne(t, QStringLiteral("n"));
    const int c_groupe = cherche_colonne(t, QStringLiteral("Groupe"));
    // Each number's rows, in table order.
    QMap<int, QList<int>> rangs;
    for (int r = 1; r <= n; ++r) {
        int v = 0;
        if (par_groupe) {
            // Without a "Groupe" column each row gets 0, so no row is filed and all the requested
            // groups end up in the notice.
            v = c_groupe >= 0 ? numero_groupe(t.cellule(c_groupe, r)) : 0;
        } else if (c_n >= 0) {
            bool ok = false;
            v = t.cellule(c_n, r).trimmed().toInt(&ok);
            // A cell that is not a whole number counts as 0, which the test below leaves out, so
            // such a row cannot be chosen by number.
            v = ok ? v : 0;
        } else {
            v = r;
        }
        if (v > 0)
            rangs[v].append(r);
    }
    QList<int> lignes, absents;
    // The order of the request rules, not that of the table: with "n" cells 1, 3, 3 in rows 1 to
    // 3, asking for 3,1 gives the rows 2, 3, 1. numerote_eaux then numbers the waters in that
    // order.
    for (int v : numeros) {
        const auto it = rangs.constFind(v);
        if (it == rangs.cend()) {
            absents.append(v);
            continue;
        }
        // Keeps a row from being listed twice when the caller's numbers repeat; a repeated row
        // would take two places in the numbering.
        for (int r : *it)
            if (!lignes.contains(r))
                lignes.append(r);
    }
    if (!absents.isEmpty()) {
        QStringList textes;
        // At most ten missing numbers are spelled out: with twelve missing, the notice shows the
        // first ten and then "...".
        for (int v : absents.mid(0, 10))
            textes.append(QString::number(v));
        if (absents.size() > 10)
            textes.append(QStringLiteral("..."));
        avis.append((par_groupe ? QStringLiteral("--groupes: no analysis in group ") : QStringLiteral("--analyses: no analysis n = "))
                    + textes.join(QStringLiteral(", ")));
    }
    return lignes;
}

void numerote_eaux(grille_texte& t, const QList<int>& lignes)
{
    // maxi is the number of places of a slot diagram; waters beyond it stay unnumbered in that
    // column. There is no entry for Stabler, because image_stabler takes its waters from the
    // "Stiff" column.
    const struct {
        const char* colonne;
        int maxi;  // 0: a mark for every water
    } colonnes[] = {{"Schoeller", k_emplacements_schoeller}, {"Stiff", k_emplacements_stiff}, {"Korjinski", 0}};
    for (const auto& c : colonnes) {
        const QString nom = QString::fromUtf8(c.colonne);
        int col = cherche_colonne(t, nom);
        if (col < 0)
            col = t.ajoute_colonne(nom);
        // The whole column is emptied before any number is written, so that numbers already in the
        // table do not mix with the new ones.
        for (int r = 1; r <= t.nb_analyses && r < t.RowCount(); ++r)
            t.fixe_cellule(col, r, QString());
        // The position in `lignes` gives the number: with {7, 2}, row 7 receives 1 and row 2
        // receives 2. The rows must exist in `t`, which holds when they come from lignes_choisies
        // on a table of the same size.
        for (int k = 0; k < lignes.size() && (c.maxi == 0 || k < c.maxi); ++k)
            t.fixe_cellule(col, lignes.at(k), c.maxi == 0 ? QStringLiteral("oui") : QString::number(k + 1));
    }
}

namespace {
// What each picture is drawn from: the table with the chosen waters numbered (a copy when
// --analyses or --groupes was given, so that the table written keeps its own columns).
struct contexte_image {
    // The references point at objects owned by the callers, so a context must not outlive the
    // picture it was built for. Functions that take it as const can still write `erreur` and
    // `avis`, since const does not reach through a reference.
    const image_batch& image;
    int pourcentage;
    document& doc;  // the batch's: its group options and the sections of the file read
    const QMap<QString, QString>& reglages;
    const grille_texte& table;
    // Zero differs from -1: it means a choice was made and matched no row, in which case the
    // numbered copy is still the table used.
    int nb_choisies;  // waters chosen on the command line, -1 when none was
    QString& erreur;
    QStringList& avis;

    void avise(const QString& texte) const { avis.append(image.chemin + QStringLiteral(": ") + texte); }
    QString reglage(const char* cle) const { return reglages.value(QString::fromLatin1(cle)); }
};

// The last step of the drawing functions. The reason for a failed export is prefixed with the
// output path, so the user can tell which of several pictures it concerns.
int exporte(diagramme& d, const contexte_image& c, QSize taille)
{
    QString raison;
    if (!exporter_fichier(d, c.image.chemin, taille, k_mode_fichier, &raison)) {
        c.erreur = c.image.chemin + QStringLiteral(": ") + raison;
        return batch_ecriture_impossible;
    }
    return batch_reussi;
}
int exporte(diagramme& d, const contexte_image& c) { return exporte(d, c, taille_export(d.nom(), c.pourcentage)); }

// The slot diagrams: more waters chosen than places, or none in use, is told.
void avise_emplacements(const contexte_image& c, const char* diagramme, const char* colonne, int places, int maxi)
{
    // nb_choisies is -1 when nothing was chosen on the command line, so this notice cannot appear
    // for numbers that come from the data file. Thirty waters chosen for 25 places do trigger it.
    if (c.nb_choisies > maxi)
        c.avise(QString::number(c.nb_choisies) + QStringLiteral(" waters chosen, the ") + QLatin1String(diagramme)
                + QStringLiteral(" diagram has ") + QString::number(maxi) + QStringLiteral(" places: the first ")
                + QString::number(maxi) + QStringLiteral(" are drawn"));
    // Independent of the first notice: it also covers a data file whose column holds no number and
    // a choice that matched no row.
    if (places == 0)
        c.avise(QStringLiteral("no water drawn: none is numbered in the ") + QLatin1String(colonne)
                + QStringLiteral(" column (choose them with --analyses or --groupes)"));
}

int image_titrage(const contexte_image& c)
{
    // This diagram takes nothing from the table; it is drawn from the "titrage." settings alone,
    // over the defaults of its options.
    diagramme_titrage titrage;
    if (!options_titrage_depuis(c.reglages, titrage.options, c.erreur))
        return batch_usage;
    return exporte(titrage, c);
}

int image_dendrogramme(const contexte_image& c)
{
    // The tree of the classification the same command ran (--classes).
    diagramme_dendrogramme d;
    // The classification must have been run before the pictures are written. The call is also
    // handed the address of the tree order option, so the order and the result come from the same
    // place.
    d.resultat = derniere_classification_batch(&d.options.ordre_arbre);
    if (!d.resultat) {
        c.erreur = c.image.chemin + QStringLiteral(": no classification (--classes) to draw");
        return batch_ecriture_impossible;
    }
    // The names are asked for the number of samples in the result, so this must follow the null
    // test above.
    d.options.noms = noms_des_echantillons(c.table, d.resultat->n);
    return exporte(d, c, taille_export_dendrogramme(c.pourcentage));
}

int image_irrigation(const contexte_image& c, int disposition)
{
    diagramme_riverside d;
    d.groupes = &c.doc.options_groupes;
    d.table = &c.table;
    // The layout has to be set before the settings are applied, because choisit_ordonnee, called
    // by options_irrigation_depuis, picks the ordinate according to it.
    choisit_disposition(d.options, disposition);
    if (!options_irrigation_depuis(c.reglages, d.options, c.erreur))
        return batch_usage;
    // Compares what was asked with what was kept: the layout may have replaced SAR. The picture is
    // still drawn, so this is a notice and not an error.
    if (c.reglages.value(QStringLiteral("irrigation.ordonnee")).trimmed().toLower() == QLatin1String("sar")
        && d.options.ordonnee != ordonnee_sar)
        c.avise(QStringLiteral("the Wilcox layout has no SAR ordinate: Na% is drawn"));
    // The export comes first because the drawing is what fills d.erreur, which is read just below.
    if (const int code = exporte(d, c); code != batch_reussi)
        return code;
    // A conductivity that cannot be drawn stops the points there, as on the screen; the
    // picture is kept and the reason told.
    if (!d.erreur.isEmpty()) {
        // Line breaks become spaces and runs of blanks are reduced to one, so the reason fits a
        // one-line notice.
        QString raison = QString(d.erreur).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        // 0 is the measured conductivity, the first choice of irrigation.conductivite, so the hint
        // is given only where switching to the calculated one would change something.
        if (d.options.conductivite == 0)
            raison += QStringLiteral(" (--option irrigation.conductivite=calculee draws the calculated conductivity)");
        c.avise(raison);
    }
    return batch_reussi;
}
int image_riverside(const contexte_image& c) { return image_irrigation(c, disposition_riverside); }
int image_wilcox_log(const contexte_image& c) { return image_irrigation(c, disposition_wilcox_log); }
int image_wilcox(const contexte_image& c) { return image_irrigation(c, disposition_wilcox); }

int image_korjinski(const contexte_image& c)
{
    diagramme_korjinski d;
    d.groupes = &c.doc.options_groupes;
    d.table = &c.table;
    bool z_donne = false;
    // Must come before the Z slice is worked out: the settings may change options.gz, on which
    // z_des_analyses depends, and z_donne tells whether korjinski.valeur_z already fixed the
    // value.
    if (!options_korjinski_depuis(c.reglages, d, z_donne, c.erreur))
        return batch_usage;
    // The Z slice through the marked waters, so that they sit on the fields they meet.
    if (!z_donne)
        if (const std::optional<double> z = z_des_analyses(c.table, d.options.gz))
            d.options.z = *z;
    if (const int code = exporte(d, c); code != batch_reussi)
        return code;
    // These counts and lists are read after the export, since they describe what the drawing met.
    if (d.sans_ions > 0)
        c.avise(QString::number(d.sans_ions)
                + QStringLiteral(" marked analyses without a positive value of an ion or of silica are not drawn"));
    if (!d.groupes_inconnus.isEmpty())
        c.avise(QStringLiteral("unknown groups, not drawn: ") + d.groupes_inconnus.join(QStringLiteral(", ")));
    // The second condition avoids a wrong explanation: waters that were marked but lacked usable
    // values have had their own notice above.
    if (!d.valeurs_lues && d.sans_ions == 0)
        c.avise(QStringLiteral("no water drawn: none is marked in the Korjinski column (choose them with --analyses or --groupes)"));
    return batch_reussi;
}

// The Stiff and Stabler pictures take the width of their page at the reference size.
constexpr int k_reference = 972;

int image_schoeller(const contexte_image& c)
{
    diagramme_schoeller d;
    d.table = &c.table;
    // The data file's settings are loaded into the diagram before the export that uses them.
    schoeller_depuis_sections(c.doc.sections, d);
    const int code = exporte(d, c);
    if (code == batch_reussi)
        avise_emplacements(c, "Schoeller", "Schoeller", d.places.nombre(), k_emplacements_schoeller);
    return code;
}

int image_stiff(const contexte_image& c)
{
    diagramme_stiff d;
    d.table = &c.table;
    stiff_depuis_sections(c.doc.sections, d.options);
    int W = 0, H = 0;
    // Gives the page proportions in W and H at the reference width; taille_export applies the
    // percentage to them further down.
    taille_page_stiff(d.options.a4, k_reference, W, H);
    {
        // The scale fitted to the numbered waters: the data file keeps no scale, and 3 meq/L
        // would run a saline water off the page. Rounded up, so the largest one holds.
        QImage essai(W, H, QImage::Format_RGB32);
        // A trial drawing whose image is thrown away: what counts is d.lu_maxi, read after it. The
        // painter is declared after the image and so ends before it, as Qt requires.
        QPainter p(&essai);
        // The height comes before the width here, the reverse of the QImage constructor.
        d.traite_canvas(p, k_mode_fichier, H, W);
    }
    // Changes the options of the same object that is exported next, so the real drawing uses the
    // fitted scale. It has to stand between the trial and the export.
    echelle_englobante_stiff(d.lu_maxi, d.options.maxi, d.options.pas);
    const int code = exporte(d, c, taille_export(d.nom(), c.pourcentage, W, H));
    if (code == batch_reussi)
        avise_emplacements(c, "Stiff", "Stiff", d.places.nombre(), k_emplacements_stiff);
    return code;
}

int image_stabler(const contexte_image& c)
{
    diagramme_stabler d;
    d.table = &c.table;
    int W = 0, H = 0;
    taille_page_stiff(d.options.a4, k_reference, W, H);
    const int code = exporte(d, c, taille_export(d.nom(), c.pourcentage, W, H));
    // The waters are those numbered in the "Stiff" column, hence the different diagram and column
    // names and the place count borrowed from Stiff.
    if (code == batch_reussi)
        avise_emplacements(c, "Stabler", "Stiff", d.places.nombre(), k_emplacements_stiff);
    return code;
}

// The XY window's set-up from the data file; `preparation` a preset of the window over it.
int ecrit_xy(const contexte_image& c, void (*preparation)(options_xy&))
{
    diagramme_xy xy;
    xy.groupes = &c.doc.options_groupes;
    xy.table = &c.table;
    // The data file's set-up goes in first; the preset or the --xy columns are then laid over it.
    xy_depuis_sections(c.doc.sections, xy, c.table);
    const QStringList liste = liste_colonnes_xy(c.table);
    if (preparation) {
        preparation(xy.options);
        // The title and labels derive from the columns, so they are rebuilt once the preset has
        // changed them.
        xy.options.texte_titre = titre_xy(xy.options);
        xy.remet_etiquettes();
        QStringList absentes;
        // A column missing for a preset gives only a notice and an empty diagram, whereas a column
        // named by the user with --xy and not found stops the batch below.
        for (const QString& nom : {xy.options.colonne_x, xy.options.colonne_y})
            if (!liste.contains(nom))
                absentes.append(nom);
        if (!absentes.isEmpty())
            c.avise(QStringLiteral("no column ") + absentes.join(QStringLiteral(", ")) + QStringLiteral(" in the table: no point drawn"));
    }
    // --xy X,Y: those columns, their bounds fitted to the data as the window's "Zoom tout" does.
    if (const QString colonnes = c.reglage(k_reglage_colonnes_xy); !preparation && !colonnes.isEmpty()) {
        const QStringList noms = colonnes.split(QLatin1Char(','));
        // Both headers are checked before any option changes. It also ensures that the indexOf
        // calls below find a position instead of returning -1.
        for (const QString& nom : noms)
            if (!liste.contains(nom.trimmed())) {
                c.erreur = QStringLiteral("--xy: no column ") + nom.trimmed();
                return batch_usage;
            }
        // The header serves as axis title too, replacing the title from the data file.
        xy.options.colonne_x = xy.options.titre_x = noms.at(0).trimmed();
        xy.options.colonne_y = xy.options.titre_y = noms.at(1).trimmed();
        xy.options.unite_x = unite_selon_position(static_cast<int>(liste.indexOf(xy.options.colonne_x)), xy.options.mode_unites);
        xy.options.unite_y = unite_selon_position(static_cast<int>(liste.indexOf(xy.options.colonne_y)), xy.options.mode_unites);
        xy.options.texte_titre = titre_xy(xy.options);
        xy.remet_etiquettes();
        // Comes last, since the bounds are fitted to the data of the columns just chosen.
        xy.zoom_tout();
    }
    QString corriges, pas_nul;
    // Tested before the export for the presets, the data file's scales and the --xy columns alike;
    // pas_nul names the axes at fault in the message.
    if (!xy.verifie_echelles(corriges, pas_nul)) {
        c.erreur = c.image.chemin + QStringLiteral(": the XY scale has a step <= 0 on ") + pas_nul;
        return batch_ecriture_impossible;
    }
    return exporte(xy, c);
}
int image_xy(const contexte_image& c) { return ecrit_xy(c, nullptr); }
// The Chadha preset of the XY window: its two differences over −100..100, the eight fields.
int image_chadha(const contexte_image& c) { return ecrit_xy(c, prepare_chadha); }

// A copy of the table, for a picture that changes cells the table written must keep.
void copie_table(const grille_texte& table, grille_texte& copie)
{
    // The size must be set before the rows are filled. nb_analyses is copied apart because it is
    // separate from the row count and limits the loops over the analyses.
    copie.fixe_dimensions(table.ColCount(), table.RowCount());
    for (int r = 0; r < table.RowCount(); ++r)
        copie.fixe_ligne(r, table.ligne(r));
    copie.nb_analyses = table.nb_analyses;
}

// The "Ternaire" figure of the Piper window for a ternary file (--ternaire FILE, else the
// cation facies the program ships): its regions coloured, every analysis assigned to the
// group of its region, the file's legends on the groups.
int image_ternaire(const contexte_image& c)
{
    const QString fichier = c.reglage(k_reglage_ternaire);
    const QString chemin = fichier.isEmpty() ? chemin_programme(QStringLiteral("facies_cations.ternaire.txt")) : fichier;
    const auto f = lire_ternaire(chemin);
    if (!f) {
        c.erreur = chemin + QStringLiteral(": no ternary file there");
        return batch_usage;
    }
    // Each analysis is drawn in the group of its region, on a copy: the table written is not changed.
    grille_texte copie;
    copie_table(c.table, copie);
    // Rewrites the groups in the copy only, which is why piper.table points at `copie` while the
    // other lookups use c.table.
    affecte_groupes_ternaires(copie, *f);
    diagramme_piper piper;
    piper.groupes = &c.doc.options_groupes;
    piper_depuis_sections(c.doc.sections, piper, c.table.nb_analyses);
    piper.table = &copie;
    // Set after piper_depuis_sections, which may bring another figure from the data file.
    piper.options.figure = piper_ternaire;
    piper.ternaire.fichier = *f;
    piper.ternaire.colorer = true;
    const grandeurs_lues g = colonnes_grandeurs(c.table, *f);
    // A missing column does not stop the export: the regions and legends are still worth drawing,
    // only the points are lacking.
    if (!g.manquantes.isEmpty())
        c.avis.append(chemin + QStringLiteral(": no column ") + g.manquantes.join(QStringLiteral(", "))
                      + QStringLiteral(" in the table: no point drawn"));
    grille_texte& options = c.doc.options_groupes;
    // Group r takes the legend at index r - 1. value() returns an empty text past the end of a
    // shorter list, so groups without a legend in the file lose their previous one.
    for (int r = 1; r <= k_nb_groupes; ++r)
        options.fixe_cellule(opt_legende, r, f->legendes.value(r - 1));
    // Reads a whole number, or returns the given default when the text is empty or not a number.
    // The calls below pass the current option as default, so a file that is silent on a setting
    // changes nothing.
    const auto entier = [](const QString& t, int defaut) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        return ok ? v : defaut;
    };
    piper.options.legende_x = entier(f->legende_x, piper.options.legende_x);
    piper.options.legende_y = entier(f->legende_y, piper.options.legende_y);
    piper.options.taille_legende = entier(f->taille_legende, piper.options.taille_legende);
    return exporte(piper, c);
}

// The expanded Durov diagram: both triangles and the square where each water's two points meet.
int image_durov(const contexte_image& c)
{
    diagramme_durov d;
    d.groupes = &c.doc.options_groupes;
    d.table = &c.table;
    const int code = exporte(d, c);
    // The number of analyses left out is known only once the drawing is done, and is told only if
    // the picture was written.
    if (code == batch_reussi && d.sans_position > 0)
        c.avise(QString::number(d.sans_position) + QStringLiteral(" analyses without cations or anions are not drawn"));
    return code;
}

int image_piper(const contexte_image& c)
{
    diagramme_piper piper;
    piper.groupes = &c.doc.options_groupes;
    piper.table = &c.table;
    piper_depuis_sections(c.doc.sections, piper, c.table.nb_analyses);
    // As the window opens: a data file saved on the ternary figure draws the Piper one
    // ("ternaire" is its own picture).
    if (piper.options.figure == piper_ternaire)
        piper.options.figure = piper_global;
    // Applied after the data file's figure, so piper.figure on the command line has the last word.
    if (!options_piper_depuis(c.reglages, piper.options.figure, c.erreur))
        return batch_usage;
    return exporte(piper, c);
}

// Every picture --picture knows, by name: a new diagram adds its line here.
struct dessin_batch {
    // Must be written in lower case: lit_image_batch lowers the typed name before comparing.
    const char* nom;
    int (*dessine)(const contexte_image&);
};
const dessin_batch k_dessins[] = {
    {"piper", image_piper},           {"dendrogramme", image_dendrogramme}, {"titrage", image_titrage},
    {"schoeller", image_schoeller},   {"stiff", image_stiff},               {"stabler", image_stabler},
    {"xy", image_xy},                 {"chadha", image_chadha},             {"korjinski", image_korjinski},
    {"riverside", image_riverside},   {"wilcox", image_wilcox},             {"wilcox_log", image_wilcox_log},
    {"ternaire", image_ternaire},     {"durov", image_durov},
};
}  // namespace

const QStringList& noms_diagrammes_batch()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Taking the names from k_dessins keeps the accepted names and the error message in step with
    // the drawing functions.
    static const QStringList n = [] {
        QStringList l;
        for (const dessin_batch& d : k_dessins)
            l.append(QString::fromLatin1(d.nom));
        return l;
    }();
    return n;
}

int ecrit_images_batch(document& doc, const QList<image_batch>& images, int pourcentage,
                       const QMap<QString, QString>& reglages, QString& erreur, QStringList& avis)
{
    // The waters chosen on the command line are numbered on a copy, once for every picture.
    const grille_texte& table = doc.table;
    grille_texte choisie;
    int nb_choisies = -1;
    // When both lists are given, --groupes wins and --analyses is not read.
    const bool par_groupe = reglages.contains(QString::fromLatin1(k_reglage_groupes));
    if (par_groupe || reglages.contains(QString::fromLatin1(k_reglage_analyses))) {
        QList<int> numeros;
        const QString option = par_groupe ? QStringLiteral("--groupes") : QStringLiteral("--analyses");
        if (!lit_liste_numeros(option, reglages.value(QString::fromLatin1(par_groupe ? k_reglage_groupes : k_reglage_analyses)),
                               numeros, erreur))
            return batch_usage;
        // The rows are found in the original table and then used on the copy; this works because
        // copie_table keeps the row positions.
        const QList<int> lignes = lignes_choisies(table, numeros, par_groupe, avis);
        copie_table(table, choisie);
        numerote_eaux(choisie, lignes);
        nb_choisies = static_cast<int>(lignes.size());
    }
    for (const image_batch& i : images) {
        // With a choice that matched nothing, nb_choisies is 0 and the copy with its emptied
        // columns is used, so old numbers from the file are not drawn in its place. Both operands
        // are existing tables, so the reference binds to one of them and no temporary is made.
        const contexte_image c{i, pourcentage, doc, reglages, nb_choisies >= 0 ? choisie : table, nb_choisies, erreur, avis};
        const auto d = std::find_if(std::begin(k_dessins), std::end(k_dessins),
                                    [&](const dessin_batch& x) { return i.diagramme == QLatin1String(x.nom); });
        if (d == std::end(k_dessins)) {
            erreur = QStringLiteral("unknown diagram ") + i.diagramme;
            return batch_usage;
        }
        // The first failure ends the batch; pictures earlier in the list are already on disk and
        // stay there.
        if (const int code = d->dessine(c); code != batch_reussi)
            return code;
    }
    return batch_reussi;
}
