/*
 * Runs the command-line mode: options are parsed and checked, one input is read into a table, the
 * calculation pass completes it, and the table, pictures, matrix and extraction asked for are
 * written. lance_batch drives it: lit_options_batch fills an options_batch, and execute_batch then
 * works on one document through import, calculation, optional classification and output. Notices
 * gather in a list kept in the process state, which execute_batch resets at its start and prints
 * on standard error at the end of a successful run. With --phreeqc, execute_phreeqc_batch writes
 * the index table in place of the completed one. Steps report through the batch_ exit codes, and
 * the first code that stops the run becomes the exit status.
 */
#include "cli/batch.h"

#include "chem/correlation.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "chem/calcul.h"
#include "chem/classification.h"
#include "chem/constantes.h"
#include "chem/corrections.h"
#include "groups/extraction_groupes.h"
#include "groups/groupes.h"
#include "groups/reaffectation_groupes.h"
#include "io/document_dia.h"
#include "io/phreeqc_execution.h"
#include "io/classeur.h"
#include "io/ecriture_xlsx.h"
#include "io/import_classeur.h"
#include "io/nature_fichier.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>

namespace {

// Judges by the extension alone, so it works on an output path that does not exist yet. An empty
// path has an empty suffix and gives false, which lets forme_sortie ask it even when the table
// goes to standard output.
bool est_xlsx(const QString& chemin) { return QFileInfo(chemin).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0; }

void ecrit_erreur(const QString& texte)
{
    // Messages go out in the encoding of the locale because a person reads them in a terminal; the
    // tables on standard output are UTF-8 whatever the locale. Standard error also keeps messages
    // out of a table piped to another tool.
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
}

// One line of text: notices of the core may hold line breaks and runs of blanks.
QString sur_une_ligne(const QString& texte)
{
    // A CR LF pair becomes two blanks, and simplified() then folds every run of blanks into one
    // and trims the ends: "a\r\n  b" comes out as "a b". Each notice can thus be printed behind
    // the prefix on a line of its own.
    QString t = texte;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.simplified();
}

QString raison_import(issue_import issue)
{
    // The switch has no default, so a compiler with enumeration warnings on can point at a value
    // added to issue_import without a text here. The last two labels leave through the empty
    // string at the end.
    switch (issue) {
    case issue_import::fichier_illisible:
        return QStringLiteral("cannot read the file");
    case issue_import::sans_entete:
        return QStringLiteral("no header line (no line holds Nom, Name, Sample or Code, nor three known column names)");
    case issue_import::entete_sans_separateur:
        return QStringLiteral("the header line has no tab, semicolon or comma");
    case issue_import::aucune_analyse:
        return QStringLiteral("no analysis in the file");
    case issue_import::trop_d_analyses:
        return QStringLiteral("more than 10500 analyses, more than the table holds");
    case issue_import::arrete:
        return QStringLiteral("stopped");
    case issue_import::utf16_sans_bom:
        return QStringLiteral("NUL bytes without a byte order mark: UTF-16 saved without BOM, or not a text file");
    case issue_import::ligne_trop_longue:
        return QStringLiteral("a line of a million characters or more: not a table of analyses");
    case issue_import::sans_nombre:
        return QStringLiteral("the recognised columns hold no number");
    case issue_import::separateurs_melanges:
        return QStringLiteral("mixed column separators (tabs, semicolons, commas)");
    case issue_import::unite_a_choisir:
    case issue_import::reussi:
        break;
    }
    return {};
}

// Notices raised while the batch runs; printed, one line each, when it succeeds.
// The batch's share of the process state.
struct etat_batch {
    // Filled from three sides: the command line's own notices, the information display that
    // execute_batch redirects here, and direct appends in the calculation and classification
    // steps.
    QStringList avis;
    // Set by the first prepare_tables_chimie; later calls see it and recompute the constants for
    // the new temperature instead of building the tables again.
    bool tables_chimie_pretes = false;
};
// Returns a reference, and callers rely on it: execute_batch assigns a whole new list through
// avis(), and prepare_tables_chimie sets the flag through it.
etat_batch& etat_du_batch() { return etat().partie<etat_batch>(); }
QStringList& avis() { return etat_du_batch().avis; }

} // namespace

bool est_commande_batch(int argc, char** argv)
{
    // --batch counts wherever it stands, so the input may come before it. argv[0] is skipped,
    // being the program's own name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--batch") == 0)
            return true;
    // Help is taken here only when it is the sole argument. With --batch present the loop has
    // already answered, and lit_options_batch handles --help itself.
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

// Guards the start of the window: true means the command line is refused and the message has been
// printed, false means the start may go on. Tests run from the most tolerant to the strictest: the
// whole line as one existing path, then each argument as a file or a Qt option, and what is left
// with two dashes is an error.
bool refuse_options_inconnues(int argc, char** argv)
{
    if (argc < 2)
        return false;
    // decodeName turns the bytes of argv into text the way Qt does for file names, so the
    // existence tests below look for the same name the user typed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    // The window opens the path made of every argument joined by a blank, as a file manager
    // hands over a name with blanks unquoted: a file named "--notes.dia" still opens.
    QString chemin = arguments.join(QLatin1Char(' '));
    // When a quote survives in the joined text, the path is what follows the first one, with the
    // other quotes dropped: x "my file.dia" gives my file.dia. Without a quote the joined text is
    // used whole.
    if (const qsizetype guillemet = chemin.indexOf(QLatin1Char('"')); guillemet >= 0)
        chemin = chemin.mid(guillemet + 1).remove(QLatin1Char('"'));
    // This test must come before the loop: a name with blanks is split over several arguments, and
    // one of its pieces could begin with two dashes and be refused as an option.
    if (QFileInfo::exists(chemin.trimmed()))
        return false;
    // Qt's own options, which it also takes with two dashes.
    static const QStringList k_options_qt = {
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),   QStringLiteral("display"),            QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("session"),          QStringLiteral("reverse"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"), QStringLiteral("qwindowicon"),
        QStringLiteral("widgetcount"), QStringLiteral("nograb"),          QStringLiteral("dograb"),
        QStringLiteral("qmljsdebugger")};
    for (const QString& a : std::as_const(arguments)) {
        // Arguments with a single dash or none are left alone, as is a bare "--". An argument that
        // names an existing file passes too, even when the joined path does not exist.
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--") || QFileInfo::exists(a))
            continue;
        // The name is what lies between the two dashes and the first "=": "--style=fusion" is
        // looked up as "style". A value given as a separate argument has no dashes and passes at
        // the test above.
        if (k_options_qt.contains(a.mid(2).section(QLatin1Char('='), 0, 0)))
            continue;
        ecrit_erreur(QStringLiteral("vadrolines: unknown option ") + a + QStringLiteral(" (and no such file)"));
        std::fputs(aide_batch().toLocal8Bit().constData(), stderr);
        // The first unknown option ends the check, so one message and one help text are printed
        // however many there are.
        return true;
    }
    return false;
}

QString aide_batch()
{
    // Printed on standard output for --help and on standard error after an unknown option. The
    // text is independent of the parser: an option, default or range changed in lit_options_batch,
    // lit_option_classes or lit_option_phreeqc has to be changed here by hand.
    return QStringLiteral(
        "Usage: vadrolines --batch INPUT [--out OUTPUT] [--format tsv|csv]\n"
        "                  [--cellules brutes|valeurs] [--approx N]\n"
        "                  [--balance avec|sans] [--temperature T] [--unit U]\n"
        "                  [--picture NAME=FILE]... [--size PCT] [--xy X,Y] [--ternaire FILE]\n"
        "                  [--analyses LIST | --groupes LIST]\n"
        "                  [--option NAME=VALUE]... [--correlation FILE] [--extract FILE]\n"
        "                  [--classes COLS [--seuil S] [--classes-unit U] [--classes-brutes]\n"
        "                   [--ordre-arbre]]\n"
        "Reads INPUT (a .dia data file, a .txt, .tsv or .csv text table, or the first sheet of an\n"
        ".xls, .xlsx or .ods workbook), completes every analysis with the calculation pass and\n"
        "writes the completed table. No window opens.\n"
        "\n"
        "  --out OUTPUT     a data file when OUTPUT ends in .dia, a workbook when it ends in .xlsx,\n"
        "                   a text table otherwise; .ods, .xls and other workbooks are refused\n"
        "                   (UTF-8, LF, header row, then one line per analysis);\n"
        "                   default: the text table on standard output\n"
        "  --format F       tsv: tab-separated (default, or csv when OUTPUT ends in .csv);\n"
        "                   csv: comma-separated, RFC 4180 quoting, \".\" decimals\n"
        "  --cellules C     valeurs: one value per column, each field of a result cell in a\n"
        "                   column of its own (Ca, Ca meq/L, Ca gamma, Ca activité...), numbers\n"
        "                   plain with \".\" (default for csv and .xlsx); brutes: the cells as\n"
        "                   the table holds them, which the program reads back (default for tsv)\n"
        "  --approx N       activity coefficients: 0 WATEQ Debye-Hückel (default),\n"
        "                   1 Debye-Hückel simple, 2 Debye-Hückel, 3 Güntelberg, 4 Davies\n"
        "  --balance MODE   avec: balance with H+ and OH- (default); sans: without them\n"
        "  --temperature T  temperature (°C) of the analyses whose T°C cell is empty (default 25;\n"
        "                   outside -10..350 °C: a notice, and 25)\n"
        "  --unit U         unit of a workbook, or of a text file without a \"#unit=\" line: mg/L (default),\n"
        "                   meq/L or mmol/L\n"
        "  --phreeqc        send the analyses marked in the Phreeq column (all of them when\n"
        "                   none is marked) to PHREEQC and write its saturation indices\n"
        "                   instead of the table: the analysis name, its n, then one column\n"
        "                   per phase; an empty HCO3 is sent as the alkalinity of TAC (meq/L)\n"
        "  --phreeqc-programme PATH  the PHREEQC program (default: VADROLINES_PHREEQC, else\n"
        "                   the setting programme_phreeqc, else phreeqc in the program folder,\n"
        "                   else phreeqc on PATH)\n"
        "  --database DB    PHREEQC database: 0 Wateq4f.dat (default), 1 phreeqc.dat,\n"
        "                   2 llnl-r1,12.dat, 3 llnl.dat (by number or name, taken from the\n"
        "                   program folder), or any database file by its path\n"
        "  --classes COLS   hierarchical classification over the columns COLS (headers joined\n"
        "                   by commas, at least 2): the class of each analysis (1, 2, ...) goes\n"
        "                   into the column \"Classe CHD\" of the output\n"
        "  --seuil S        cut of the classification tree, in percent of its last fusion\n"
        "                   (default 25)\n"
        "  --classes-unit U ion columns in meq/L (default) or mg/L for the classification\n"
        "  --classes-brutes no normalisation of the columns before the classification\n"
        "  --ordre-arbre    the dendrogram's samples in the order of the tree's leaves\n"
        "                   (default: table order)\n"
        "  --picture NAME=FILE  also draws diagram NAME (piper, schoeller, stiff, stabler, xy,\n"
        "                   chadha (the Chadha preset of the XY window), titrage, korjinski,\n"
        "                   riverside, wilcox, wilcox_log, ternaire, durov, or dendrogramme\n"
        "                   with --classes)\n"
        "                   into FILE, its type by the extension: svg, pdf, png, jpg, bmp, emf\n"
        "                   or wmf (repeatable); with pictures and no --out, no table is written\n"
        "  --size PCT       picture size in % of 1502 x 1502 pixels, 10 to 200 (default 100)\n"
        "  --xy X,Y         the two columns (headers) of --picture xy=FILE, bounds fitted to\n"
        "                   the data; default: the XY set-up kept in the data file\n"
        "  --ternaire FILE  the *.ternaire.txt file of --picture ternaire=FILE (default: the\n"
        "                   cation facies facies_cations.ternaire.txt of the program folder)\n"        "  --analyses LIST  the waters of the schoeller, stiff, stabler and korjinski pictures,\n"
        "                   by their number in the n column, in that order: numbers and\n"
        "                   ranges joined by commas (1-25,30); Schoeller draws the first 25,\n"
        "                   Stiff and Stabler the first 40; the table written is not changed\n"
        "  --groupes LIST   the same by group numbers (1,3): the waters of group 1, then of 3\n"
        "  --option NAME=VALUE  a field of the titration (titrage.NAME), correlation\n"
        "                   (correlation.NAME) or extraction (extraction.NAME) window, of a\n"
        "                   diagram: irrigation.conductivite=mesuree|calculee,\n"
        "                   irrigation.ordonnee=sar|na|esp, piper.figure=global|cations|anions,\n"
        "                   korjinski.temperature=25|50|100|150|200|250,\n"
        "                   korjinski.x|y|z=h4sio4|na|k|ca|mg, korjinski.valeur_z=Z,\n"
        "                   korjinski.resolution=N, korjinski.echelle_x|echelle_y=MIN,MAX,STEP,\n"
        "                   korjinski.fichier=kor*.txt, korjinski.mineraux=NAME,NAME...;\n"
        "                   or an option of the calculation pass by its settings key\n"
        "                   (coef_085_TDS_EC, calcul_precipitation, facteur.COLUMN, ...),\n"
        "                   repeatable; see the README\n"
        "  --correlation FILE  also writes the correlation matrix of the analyses marked\n"
        "                   in \"Stat\" as tab-separated text (a workbook when FILE ends in .xlsx)\n"
        "  --extract FILE   also writes the extraction by group of the completed table (the\n"
        "                   extraction.NAME options) as tab-separated text\n"
        "  --help           this text\n"
        "\n"
        "Exit status: 0 success, 1 input unreadable or without analysis (or without the group\n"
        "legends --extract with extraction.colonne needs), 2 bad command line (an --option\n"
        "facteur.COLUMN for a column the input lacks among them),\n"
        "3 output not written, 4 PHREEQC missing, failed or stopped, or its output not whole.\n"
        "\n"
        "vadrolines --version prints the version; vadrolines FILE opens FILE in the main window.\n");
}

namespace {
// The classification's options: true when arguments[i] is one of them (erreur set when its
// value is wrong).
bool lit_option_classes(const QStringList& arguments, qsizetype& i, options_batch& o, QString& erreur)
{
    // The reference stays good after i moves on, because it is bound to the element and the list
    // is const. The messages below can therefore still name the option once its value has been
    // read.
    const QString& a = arguments.at(i);
    // Separates the three options that take a value from the two switches, so the test for a
    // missing value is written once for the three.
    const bool avec_valeur = a == QLatin1String("--classes") || a == QLatin1String("--seuil")
                             || a == QLatin1String("--classes-unit");
    if (!avec_valeur && a != QLatin1String("--classes-brutes") && a != QLatin1String("--ordre-arbre"))
        return false;
    // Both switches merely set a field; i stays put, and the caller's loop steps to the next
    // argument.
    if (!avec_valeur) {
        if (a == QLatin1String("--ordre-arbre"))
            o.ordre_arbre = true;
        else
            o.classes_normees = false;
        return true;
    }
    if (i + 1 >= arguments.size()) {
        erreur = a + QStringLiteral(" needs a value");
        return true;
    }
    // Moves the caller's own index onto the value, so its loop does not meet the value again and
    // take it for the input file.
    const QString v = arguments.at(++i);
    if (a == QLatin1String("--classes")) {
        // A repeated --classes replaces the earlier list instead of adding to it.
        o.classes.clear();
        // Headers are trimmed and empty pieces dropped before the count: "Ca, Mg," gives two
        // columns and passes, while "Ca," gives one and is refused. Whether the columns exist is
        // checked later, in classe_tableau_batch, once the table is read.
        for (const QString& c : v.split(QLatin1Char(',')))
            if (!c.trimmed().isEmpty())
                o.classes.append(c.trimmed());
        if (o.classes.size() < 2)
            erreur = QStringLiteral("--classes takes at least 2 columns joined by commas, not ") + v;
    } else if (a == QLatin1String("--seuil")) {
        long double s = 0;
        // Zero is accepted and no upper bound is set; a text that is not a number as a whole, or a
        // negative value, is refused with the text as typed.
        if (!lit_nombre_entier_texte(v, s) || s < 0)
            erreur = QStringLiteral("--seuil takes a percentage, not ") + v;
        else
            o.seuil = static_cast<double>(s);
    } else {
        const QString u = v.toLower();
        if (u == QLatin1String("meq/l") || u == QLatin1String("meq"))
            o.classes_mg = false;
        else if (u == QLatin1String("mg/l") || u == QLatin1String("mg"))
            o.classes_mg = true;
        else
            erreur = QStringLiteral("--classes-unit takes meq/L or mg/L, not ") + v;
    }
    return true;
}
} // namespace

namespace {
// Keeps the last classification after classe_tableau_batch returns, so that the result can be
// fetched through derniere_classification_batch without classifying again.
struct classification_du_batch {
    resultat_classification resultat;
    bool faite = false;
    bool ordre_arbre = false;
};
classification_du_batch& classification_batch() { return etat().partie<classification_du_batch>(); }
} // namespace

const resultat_classification* derniere_classification_batch(bool* ordre_arbre)
{
    // The pointer returned aims into the process state, not at a copy: it must not be kept across
    // another classe_tableau_batch, which resets that state. It is null until a classification has
    // succeeded. ordre_arbre may be null when the caller does not need the order, and is filled
    // even when there is no result.
    const classification_du_batch& c = classification_batch();
    if (ordre_arbre)
        *ordre_arbre = c.ordre_arbre;
    return c.faite ? &c.resultat : nullptr;
}

bool classe_tableau_batch(document& doc, const options_batch& o, QString& erreur)
{
    // The earlier result goes first, so every failed return below leaves faite false and no stale
    // tree can be taken for the classification of this table.
    classification_batch() = {};
    grille_texte& table = doc.table;
    options_classification oc;
    oc.colonnes = o.classes;
    oc.seuil = o.seuil;
    oc.normalisation = o.classes_normees;
    oc.unite = o.classes_mg ? unite_classification::mg_l : unite_classification::meq_l;
    // Columns are checked before the classification so that the message can name the first missing
    // one as it was typed.
    for (const QString& c : o.classes)
        if (!colonne_existe(table, c)) {
            erreur = QStringLiteral("--classes: no column ") + c;
            return false;
        }
    resultat_classification r;
    erreur_classification e;
    if (!classification_chd(table, table.nb_analyses, oc, r, e)) {
        // Turns the refusal into one line for the command line. A value that is not a number is
        // reported with its row, column and text, so the user can find the cell; any issue without
        // a case of its own is told as nothing to classify.
        switch (e.issue) {
        case issue_classification::valeur_non_numerique:
            erreur = QStringLiteral("--classes: row ") + QString::number(e.ligne) + QStringLiteral(", column ")
                     + e.colonne + QStringLiteral(": '") + e.texte + QStringLiteral("' is not a number");
            break;
        case issue_classification::pas_assez_de_parametres:
            erreur = QStringLiteral("--classes needs at least 2 columns");
            break;
        default:
            erreur = QStringLiteral("--classes: no analysis to classify");
        }
        return false;
    }
    const QString entete = QString::fromLatin1(k_colonne_classes);
    // An input that already has the class column gets its cells rewritten in place; a new column
    // is added only when the search finds none. Running the batch on its own output thus does not
    // pile up class columns.
    int c = cherche_colonne(table, entete);
    if (c < 0)
        c = table.ajoute_colonne(entete);
    // Two shifts by one meet here: row 0 of the table is the header, so sample m sits in row m +
    // 1, and groups count from 0 while the output counts from 1. A groupe[0] of 2 puts "3" in row
    // 1.
    for (int m = 0; m < r.n; ++m)
        table.fixe_cellule(c, m + 1, QString::number(r.classes.groupe[static_cast<size_t>(m)] + 1));
    for (const QString& remarque : r.remarques)
        avis().append(QStringLiteral("--classes: ") + remarque);
    // The move comes last because the loops above still read the groups and remarks of r. faite is
    // set only once the result is in place.
    classification_batch().resultat = std::move(r);
    classification_batch().faite = true;
    classification_batch().ordre_arbre = o.ordre_arbre;
    return true;
}

namespace {
bool lit_option_image(const QString& option, const QString& v, options_batch& o, QString& erreur)
{
    // The caller passes --size or --picture and nothing else, so what is not --size is read as a
    // NAME=FILE pair. A repeated --size overwrites the last one, while pictures add up in the
    // order given. The image is appended only after it has been read without error.
    if (option == QLatin1String("--size"))
        return lit_taille_batch(v, o.taille_images, erreur);
    image_batch image;
    if (!lit_image_batch(v, image, erreur))
        return false;
    o.images.append(image);
    return true;
}

// The pictures, once the table is written; with pictures and no --out no table is printed.
int ecrit_images(document& doc, const options_batch& o)
{
    if (o.images.isEmpty())
        return batch_reussi;
    QString erreur;
    // Works on a copy, as the options are const here. The choices with an option of their own
    // (--xy, --ternaire, --analyses, --groupes) are put among the NAME=VALUE settings under
    // reserved keys, so ecrit_images_batch receives one set. Empty ones are left out.
    reglages_batch reglages = o.reglages;
    if (!o.colonnes_xy.isEmpty())
        reglages.insert(QString::fromLatin1(k_reglage_colonnes_xy), o.colonnes_xy);
    if (!o.ternaire.isEmpty())
        reglages.insert(QString::fromLatin1(k_reglage_ternaire), o.ternaire);
    if (!o.analyses.isEmpty())
        reglages.insert(QString::fromLatin1(k_reglage_analyses), o.analyses);
    if (!o.groupes.isEmpty())
        reglages.insert(QString::fromLatin1(k_reglage_groupes), o.groupes);
    QStringList avis_images;
    const int code = ecrit_images_batch(doc, o.images, o.taille_images, reglages, erreur, avis_images);
    // What a picture could not show is told at once, whatever the table output was.
    for (const QString& a : std::as_const(avis_images))
        ecrit_erreur(QStringLiteral("vadrolines --batch: ") + sur_une_ligne(a));
    // The notices above are printed before this test, so a run that fails on one picture still
    // tells what the pictures had to say.
    if (code != batch_reussi)
        ecrit_erreur(QStringLiteral("vadrolines --batch: ") + erreur);
    return code;
}
}  // namespace

bool lit_options_batch(const QStringList& arguments, options_batch& o, QString& erreur)
{
    // Reads the value that follows option i and moves i onto it. The value is taken as it stands,
    // even when it begins with dashes: "--out --format" makes "--format" the output name. At the
    // end of the list it sets erreur and leaves i alone.
    const auto valeur = [&](qsizetype& i, QString& v) {
        if (i + 1 >= arguments.size()) {
            erreur = arguments.at(i) + QStringLiteral(" needs a value");
            return false;
        }
        v = arguments.at(++i);
        return true;
    };
    // Remembers that --format was given, which o.format cannot tell since it always holds some
    // format. The extension of the output may decide the format only while this is false.
    bool format_donne = false;
    // Starts at 1 to skip the program name. Options may come in any order, so rules that tie two
    // options together wait until after the loop.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        QString v;
        if (a == QLatin1String("--batch")) {
            continue;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.aide = true;
        } else if (a == QLatin1String("--out")) {
            if (!valeur(i, o.sortie))
                return false;
        } else if (a == QLatin1String("--approx")) {
            if (!valeur(i, v))
                return false;
            bool ok = false;
            o.approximation = v.toInt(&ok);
            // ok has to be tested as well as the range: toInt gives 0 for a text that is not a
            // number, and 0 is a valid item here.
            if (!ok || o.approximation < 0 || o.approximation > 4) {
                erreur = QStringLiteral("--approx takes an item from 0 to 4, not ") + v;
                return false;
            }
        } else if (a == QLatin1String("--balance")) {
            if (!valeur(i, v))
                return false;
            if (v != QLatin1String("avec") && v != QLatin1String("sans")) {
                erreur = QStringLiteral("--balance takes avec or sans, not ") + v;
                return false;
            }
            o.avec_h = v == QLatin1String("avec");
        } else if (a == QLatin1String("--temperature")) {
            if (!valeur(i, v))
                return false;
            const auto t = nombre_source(v);
            // A value written as below a limit ("<5") is accepted as a number by nombre_source but
            // is no temperature, hence the second test.
            if (!t || t->startsWith(QLatin1Char('<'))) {
                erreur = QStringLiteral("--temperature takes a number of °C, not ") + v;
                return false;
            }
            o.temperature = *t;
            const long double x = valeur_nombre(o.temperature);
            // Written as a negated range so that a NaN, for which both comparisons are false, also
            // falls back to 25. Unlike a bad number, a value out of range does not stop the batch:
            // "400" raises a notice and the run goes on at 25.
            if (!(x >= -10 && x <= 350)) {
                o.avis.append(QStringLiteral("--temperature ") + v
                              + QStringLiteral(" lies outside -10..350 °C: the default 25 °C is used"));
                // The notice was built from v, the text as typed, so replacing the temperature
                // here does not change what the user is told.
                o.temperature = QStringLiteral("25");
            }
        } else if (a == QLatin1String("--format")) {
            if (!valeur(i, v))
                return false;
            format_donne = true;
            if (v.compare(QLatin1String("tsv"), Qt::CaseInsensitive) == 0)
                o.format = options_batch::format_texte::tsv;
            else if (v.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
                o.format = options_batch::format_texte::csv;
            else {
                erreur = QStringLiteral("--format takes tsv or csv, not ") + v;
                return false;
            }
        } else if (a == QLatin1String("--cellules")) {
            if (!valeur(i, v))
                return false;
            if (v == QLatin1String("brutes"))
                o.cellules = forme_cellules::brutes;
            else if (v == QLatin1String("valeurs"))
                o.cellules = forme_cellules::valeurs;
            else {
                erreur = QStringLiteral("--cellules takes brutes or valeurs, not ") + v;
                return false;
            }
        } else if (a == QLatin1String("--unit")) {
            if (!valeur(i, v))
                return false;
            const QString u = v.toLower();
            if (u == QLatin1String("mg/l") || u == QLatin1String("mg") || u == QLatin1String("ppm"))
                o.unite = unite_import::mg_l;
            else if (u == QLatin1String("meq/l") || u == QLatin1String("meq"))
                o.unite = unite_import::meq_l;
            else if (u == QLatin1String("mmol/l") || u == QLatin1String("mmol"))
                o.unite = unite_import::mmol_l;
            else {
                erreur = QStringLiteral("--unit takes mg/L, meq/L or mmol/L, not ") + v;
                return false;
            }
        } else if (lit_option_classes(arguments, i, o, erreur)) {
            // True from lit_option_classes means that the option was recognised, not that its
            // value was good; the error text tells the two apart. This relies on erreur being
            // empty when parsing starts, as lance_batch passes it, and on the other branches
            // returning as soon as they set it.
            if (!erreur.isEmpty())
                return false;
        } else if (a == QLatin1String("--picture") || a == QLatin1String("--size")) {
            if (!valeur(i, v) || !lit_option_image(a, v, o, erreur))
                return false;
        } else if (a == QLatin1String("--xy")) {
            if (!valeur(i, o.colonnes_xy) || !lit_colonnes_xy_batch(o.colonnes_xy, erreur))
                return false;
        } else if (a == QLatin1String("--ternaire")) {
            if (!valeur(i, o.ternaire))
                return false;
            // Checked while parsing, so a mistyped file stops the run before a long calculation
            // rather than at the picture.
            if (!QFileInfo(o.ternaire).isFile()) {
                erreur = QStringLiteral("--ternaire: no file ") + o.ternaire;
                return false;
            }
        } else if (a == QLatin1String("--analyses") || a == QLatin1String("--groupes")) {
            // The numbers are parsed here just to refuse a bad list early; the local list is then
            // dropped and the text itself is stored, which ecrit_images hands on as a setting.
            QList<int> numeros;
            if (!valeur(i, v) || !lit_liste_numeros(a, v, numeros, erreur))
                return false;
            (a == QLatin1String("--analyses") ? o.analyses : o.groupes) = v;
        } else if (a == QLatin1String("--option")) {
            if (!valeur(i, v) || !lit_reglage_batch(v, o.reglages, erreur))
                return false;
        } else if (a == QLatin1String("--correlation")) {
            if (!valeur(i, o.correlation))
                return false;
        } else if (a == QLatin1String("--extract")) {
            if (!valeur(i, o.extraction))
                return false;
        } else if (a.startsWith(QLatin1String("--"))) {
            // The convention differs from lit_option_classes: the return value says whether there
            // was an error, and reconnue whether the option was one of PHREEQC's. Both must be
            // looked at before the option is called unknown.
            bool reconnue = false;
            if (!lit_option_phreeqc(arguments, i, o, reconnue, erreur))
                return false;
            if (reconnue)
                continue;
            erreur = QStringLiteral("unknown option ") + a;
            return false;
        } else if (o.entree.isEmpty()) {
            // The first argument that matches no option and does not begin with two dashes is the
            // input; a second one is refused below. A single dash does not make an option here, so
            // "-x" is taken for a file name.
            o.entree = a;
        } else {
            erreur = QStringLiteral("one input file only (") + o.entree + QStringLiteral(", ") + a + QLatin1Char(')');
            return false;
        }
    }
    // Titration fields are checked before anything is read or written.
    options_titrage titrage;
    // The parsed fields are thrown away: the call serves for its error text. The same holds for
    // the corrections, which calcule_tableau reads again from o.reglages when it needs them.
    if (!options_titrage_depuis(o.reglages, titrage, erreur))
        return false;
    options_calcul corrections;
    if (!options_corrections_depuis(o.reglages, corrections, erreur))
        return false;
    if (!o.analyses.isEmpty() && !o.groupes.isEmpty()) {
        erreur = QStringLiteral("--analyses and --groupes both choose the waters: give one of them");
        return false;
    }
    // The diagram fields are checked before anything is read or written.
    {
        // Locals of this block receive values nobody reads; the three readers run for their
        // refusals, and the first one to fail sets erreur.
        options_riverside irrigation;
        diagramme_korjinski korjinski;
        bool z_donne = false;
        int figure = 0;
        if (!options_irrigation_depuis(o.reglages, irrigation, erreur)
            || !options_korjinski_depuis(o.reglages, korjinski, z_donne, erreur)
            || !options_piper_depuis(o.reglages, figure, erreur))
            return false;
    }
    // The batch writes workbooks as .xlsx only: a text table under another workbook's name
    // would not open as one.
    for (const QString* chemin : {&o.sortie, &o.correlation, &o.extraction}) {
        static const QStringList k_classeurs = {QStringLiteral("ods"), QStringLiteral("xls"), QStringLiteral("xlsm"),
                                                QStringLiteral("xlsb"), QStringLiteral("xlt"), QStringLiteral("xltx"),
                                                QStringLiteral("ots"), QStringLiteral("fods")};
        // The three output paths get the same test. "xlsx" is not in the list because it can be
        // written; for --extract, which cannot write it either, the test further down adds it
        // together with "dia".
        const QString suffixe = QFileInfo(*chemin).suffix().toLower();
        if (!chemin->isEmpty() && k_classeurs.contains(suffixe)) {
            erreur = *chemin + QStringLiteral(": the batch cannot write .") + suffixe
                     + QStringLiteral(" workbooks; it writes .xlsx workbooks (--out), .dia data files (--out) and "
                                      "text tables (.tsv, .txt, .csv)");
            return false;
        }
    }
    // The extraction is a text report: under a workbook's or a data file's name it would not open.
    if (const QString suffixe = QFileInfo(o.extraction).suffix().toLower();
        !o.extraction.isEmpty() && (suffixe == QLatin1String("xlsx") || suffixe == QLatin1String("dia"))) {
        erreur = o.extraction + QStringLiteral(": --extract writes a text table (.txt, .tsv), not .") + suffixe;
        return false;
    }
    // The index table has one column per phase and is no document of analyses, so it has no form
    // as a data file.
    if (o.phreeqc && est_fichier_dia(o.sortie)) {
        erreur = QStringLiteral("--phreeqc writes its index table as text (.tsv, .txt, .csv) or as .xlsx, not as ")
                 + QStringLiteral("a data file: ") + o.sortie;
        return false;
    }
    // Decided after the loop, since --out and --format may come in either order. "--out a.csv"
    // alone gives csv, while "--out a.csv --format tsv" keeps tsv.
    if (!format_donne && QFileInfo(o.sortie).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        o.format = options_batch::format_texte::csv;
    // o.cellules is set only when the option was given, so the default choice of cell form never
    // triggers this refusal.
    if (o.cellules && QFileInfo(o.sortie).suffix().compare(QLatin1String("dia"), Qt::CaseInsensitive) == 0) {
        erreur = QStringLiteral("--cellules applies to text tables and .xlsx workbooks, not to a data file");
        return false;
    }
    // --help excuses a missing input, but not an error in the other options, which has already
    // returned above.
    if (!o.aide && o.entree.isEmpty()) {
        erreur = QStringLiteral("no input file");
        return false;
    }
    // The dendrogram draws the tree of the classification, which execute_batch computes only when
    // o.classes is not empty. Testing it here lets --picture stand before --classes on the command
    // line.
    for (const image_batch& image : o.images)
        if (image.diagramme == QLatin1String("dendrogramme") && o.classes.isEmpty()) {
            erreur = QStringLiteral("--picture dendrogramme needs --classes");
            return false;
        }
    return true;
}

namespace {
// Tabs each column's cells take: a header may span several columns (the four scaling indices
// share one cell, joined by tabs), so each cell of that column takes as many, and no row shifts.
QList<qsizetype> tabulations_tsv(const grille_texte& table)
{
    // The list starts with zeros and receives the tabs of each header cell. A header "a\tb\tc\td"
    // counts 3, meaning that every cell below must fill four fields.
    QList<qsizetype> tabulations(table.ColCount());
    for (int c = 0; c < table.ColCount(); ++c)
        tabulations[c] = table.cellule(c, 0).count(QLatin1Char('\t'));
    return tabulations;
}

// Whether the text holds a character up to CR (tab, line feed, CR among them), looked for
// four characters at a time: a lane of a word is below 14 exactly when the subtraction
// borrows into its top bit while that bit was clear.
bool a_controle(QStringView t)
{
    const char16_t* p = t.utf16();
    qsizetype n = t.size();
    // 14 in each of the four 16-bit lanes, and the top bit of each lane. For a tab, 0x0009 -
    // 0x000E gives 0xFFFB: the top bit is set and was clear before, a hit. For "A", 0x0041 gives
    // 0x0033, no hit; for 0x9000 the top bit stays set but ~x clears it. A borrow can leave a lane
    // only when that lane is itself below 14, so it never makes a false hit alone.
    constexpr std::uint64_t k_14 = 0x000E000E000E000Eull, k_hauts = 0x8000800080008000ull;
    for (; n >= 4; n -= 4, p += 4) {
        std::uint64_t x = 0;
        // memcpy reads the word without asking for an aligned address or breaking the aliasing
        // rules. The byte order of the machine does not matter, as the four lanes are tested alike
        // and their position is not used.
        std::memcpy(&x, p, sizeof x);
        if ((x - k_14) & ~x & k_hauts)
            return true;
    }
    // The last one to three characters, which do not fill a word, are compared singly with the
    // same bound: CR is 13, so "up to CR" equals "below 14".
    for (; n > 0; --n, ++p)
        if (*p <= u'\r')
            return true;
    return false;
}

// Written straight into the line's buffer: a table of 10 500 analyses has a million and a
// half cells to join.
void ligne_tsv(const grille_texte& table, int r, const QList<qsizetype>& tabulations, QString& ligne)
{
    const QStringList& cellules = table.ligne(r);
    const int colonnes = table.ColCount();
    // An upper bound for the line: one separator per column, the text of the cells, and the tabs a
    // spanning column may have to add. Cells "a" and "b" reserve 4 characters, of which 3 are
    // written. It must never be too small, because the writes through o below are not checked.
    qsizetype longueur = colonnes;
    for (int c = 0; c < colonnes; ++c)
        longueur += cellules.at(c).size() + (r == 0 ? 0 : tabulations.at(c));
    // The caller passes the same string for row after row, so its buffer can be reused. From here
    // to truncate() nothing may resize or append to ligne, or o would point into freed memory.
    ligne.resize(longueur);
    QChar* o = ligne.data();
    for (int c = 0; c < colonnes; ++c) {
        if (c > 0)
            *o++ = QLatin1Char('\t');
        const QString& cellule = cellules.at(c);
        // The header goes out untouched: its tabs are the very ones tabulations counted, and they
        // name the fields of a spanning column.
        if (r == 0) {
            o = std::copy(cellule.cbegin(), cellule.cend(), o);
            continue;
        }
        // A tab of the cell counts for one of its column's; other tabs and line breaks would
        // shift the row and become blanks.
        qsizetype reste = tabulations.at(c);
        // Most of the work is saved here: a cell without control characters is copied in one go,
        // followed by all the tabs its column owes. Empty cells take this path too and still fill
        // their fields.
        if (!a_controle(cellule)) {
            o = std::copy(cellule.cbegin(), cellule.cend(), o);
            for (; reste > 0; --reste)
                *o++ = QLatin1Char('\t');
            continue;
        }
        for (const QChar ch : cellule) {
            const char16_t u = ch.unicode();
            // The first comparison settles ordinary characters at once. Control characters other
            // than tab, line feed and CR pass unchanged, as they do not shift a row; a_controle
            // may send such a cell here, which costs time but does not alter the text.
            if (u > u'\r' || (u != u'\t' && u != u'\n' && u != u'\r')) {
                *o++ = ch;
            } else if (u == u'\t' && reste > 0) {
                // With a column that owes 3 tabs, the cell "1\t2" uses one here and the loop below
                // adds the other two: "1\t2\t\t". A fourth tab in a cell would find reste at 0 and
                // become a blank.
                --reste;
                *o++ = ch;
            } else {
                *o++ = QLatin1Char(' ');
            }
        }
        for (; reste > 0; --reste)
            *o++ = QLatin1Char('\t');
    }
    // Cuts the line to what was written. The estimate counts a spanning cell's tabs twice, once in
    // its text and once in its column's share, so the excess varies from row to row.
    ligne.truncate(o - ligne.constData());
}

// The header plus one line per analysis, held to the rows the grid really has, so a count larger
// than the grid cannot lead to reading past it.
int nb_lignes_tsv(const grille_texte& table) { return std::min(table.nb_analyses + 1, table.RowCount()); }

// The lines in UTF-8 as they are made, handed on whenever a megabyte is ready: the whole text
// is never held as text, only as the bytes of its destination.
// `vide` hears the bytes and how many lines they complete so far.
bool ecrit_tsv_par_morceaux(const grille_texte& table, const std::function<bool(QByteArray&, int)>& vide)
{
    // vide must empty the buffer it is given, as both callers do; otherwise later lines would be
    // added to bytes already handed on. A false from it stops the loop and prevents the final
    // call.
    const QList<qsizetype> tabulations = tabulations_tsv(table);
    QString ligne;
    QByteArray tampon;
    // One mebibyte, with 64 KiB more reserved, because the size is tested after a line has been
    // added: the line that crosses the mark usually fits without a new allocation.
    constexpr qsizetype k_tampon = 1 << 20;
    tampon.reserve(k_tampon + (1 << 16));
    bool ok = true;
    for (int r = 0; r < nb_lignes_tsv(table) && ok; ++r) {
        ligne_tsv(table, r, tabulations, ligne);
        ligne += QLatin1Char('\n');
        tampon += ligne.toUtf8();
        if (tampon.size() >= k_tampon)
            ok = vide(tampon, r + 1);
    }
    // Hands on what is left, even when that is nothing, so vide is called at least once in a run
    // without failure and last hears the full number of lines.
    return ok && vide(tampon, nb_lignes_tsv(table));
}

bool ecrit_tsv_sortie_standard(const grille_texte& table)
{
    return ecrit_tsv_par_morceaux(table,
                                  [](QByteArray& tampon, int) {
                                      // Success is a byte count equal to the buffer's size, which
                                      // also holds for an empty last buffer (0 written of 0). The
                                      // flush after the last piece matters: a full disk or closed
                                      // pipe may show up only when stdio empties its own buffer.
                                      const bool ok = std::fwrite(tampon.constData(), 1,
                                                                  static_cast<size_t>(tampon.size()), stdout)
                                                      == static_cast<size_t>(tampon.size());
                                      tampon.clear();
                                      return ok;
                                  })
           && std::fflush(stdout) == 0;
}

// The bytes of a TSV file, gathered straight from the table rather than from a list of lines.
QByteArray octets_tsv(const grille_texte& table)
{
    QByteArray octets;
    const int total = nb_lignes_tsv(table);
    // The reservation scales the average line so far to the whole, plus a sixteenth. With
    // 1,048,576 bytes after 100 lines of 1001, it takes 10,485 bytes for 1001 + 62 + 1 = 1064
    // lines. The call comes after at least one line, so the division is sound, and a table that
    // fits in one piece skips it because faites equals total.
    ecrit_tsv_par_morceaux(table, [&octets, total](QByteArray& tampon, int faites) {
        // The first megabyte tells the size of the whole, near enough to grow once at most.
        if (octets.isEmpty() && faites < total)
            octets.reserve(tampon.size() / faites * (total + total / 16 + 1));
        octets += tampon;
        tampon.clear();
        return true;
    });
    // Gives back what the estimate reserved in excess, as these bytes may be held until the file
    // is written.
    octets.squeeze();
    return octets;
}
} // namespace

QStringList lignes_tsv(const grille_texte& table)
{
    // The tab counts depend on the header alone, so they are taken once for all rows. The lines
    // carry no line end; octets_table_texte adds it.
    const QList<qsizetype> tabulations = tabulations_tsv(table);
    QStringList lignes;
    lignes.reserve(table.nb_analyses + 1);
    for (int r = 0; r < nb_lignes_tsv(table); ++r) {
        QString ligne;
        ligne_tsv(table, r, tabulations, ligne);
        lignes.append(ligne);
    }
    return lignes;
}

namespace {
QString champ_csv(QStringView brut, bool texte_libre)
{
    QString t = brut.trimmed().toString();
    // Numbers, alone or within the result cells ("4,5 | k1=-6,445"), take "."; a comma
    // between two digits is a decimal mark there. Names, labels and dates stay as typed.
    const QChar sep = separateur_decimal();
    // The bounds leave out the first and last characters, so t.at(i - 1) and t.at(i + 1) always
    // exist. "4,5 | k1=-6,445" becomes "4.5 | k1=-6.445", while a separator next to a blank or a
    // letter stays. When the separator is already "." there is nothing to do.
    if (!texte_libre && sep != QLatin1Char('.'))
        for (qsizetype i = 1; i + 1 < t.size(); ++i)
            if (t.at(i) == sep && t.at(i - 1).isDigit() && t.at(i + 1).isDigit())
                t[i] = QLatin1Char('.');
    // A spreadsheet takes a field that begins with "=", "+", "-" or "@" for a formula
    // (=HYPERLINK(...) in a sample name); a leading quote makes it show the text. Numbers
    // ("-1.5", "+2") stay numbers.
    if (!t.isEmpty()) {
        // This runs after the decimal marks are replaced and before the quoting. "-1.5" is a
        // number and stays, "-abc" becomes "'-abc", and "=A,B" first becomes "'=A,B" and is then
        // quoted as a whole, leaving the apostrophe inside the quotes.
        const QChar d = t.front();
        const bool formule = d == QLatin1Char('=') || d == QLatin1Char('@')
                             || ((d == QLatin1Char('+') || d == QLatin1Char('-')) && !est_nombre_source(t));
        if (formule)
            t.prepend(QLatin1Char('\''));
    }
    bool guillemets = false;
    for (QChar c : t)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            guillemets = true;
            break;
        }
    // Fields without a comma, quote or line break go out bare. In the others every inner quote is
    // doubled before the outer pair is added: a"b gives "a""b". Doubling afterwards would spoil
    // the outer quotes.
    if (!guillemets)
        return t;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}
} // namespace

namespace {
// A field of a tab-separated line: its tabs and line breaks would shift the row.
void ajoute_champ_tsv(QStringView t, QString& o)
{
    // One character replaces one character, so the field keeps its length, and a CR LF pair gives
    // two blanks.
    for (const QChar c : t)
        o += c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ? QLatin1Char(' ') : c;
}

QStringList lignes_en_valeurs(const grille_texte& table, bool csv)
{
    // table_valeurs spreads each result cell over columns of its own. The header and the rows are
    // both taken from it, so names and values line up without the tab counting the raw form needs.
    const table_valeurs v(table);
    const QChar separateur = csv ? QLatin1Char(',') : QLatin1Char('\t');
    QStringList lignes;
    lignes.reserve(v.nb_lignes());
    QString ligne;
    for (qsizetype j = 0; j < v.entetes().size(); ++j) {
        if (j > 0)
            ligne += separateur;
        // Headers are passed as free text, so a comma between two digits in a column name is not
        // turned into a decimal point.
        if (csv)
            ligne += champ_csv(v.entetes().at(j), true);
        else
            ajoute_champ_tsv(v.entetes().at(j), ligne);
    }
    lignes.append(ligne);
    std::vector<champ_valeur> champs;
    for (int r = 1; r < v.nb_lignes(); ++r) {
        // The vector and the line are declared outside the loop and refilled for each row, which
        // spares an allocation per row.
        v.champs(r, champs);
        ligne.clear();
        for (size_t j = 0; j < champs.size(); ++j) {
            // The separator is written before the test for an empty field. Fields "a", "" and "b"
            // therefore give "a,,b", and the later ones stay under their headers.
            if (j > 0)
                ligne += separateur;
            const champ_valeur& c = champs[j];
            if (c.texte.isEmpty())
                continue;
            // Numbers are written directly, without the formula and quoting tests of champ_csv.
            // For the others, v.texte tells whether the column is free text, in which case decimal
            // marks are left as typed.
            if (c.nombre)
                ajoute_nombre_point(c.texte, ligne);
            else if (csv)
                ligne += champ_csv(c.texte, v.texte(static_cast<qsizetype>(j)));
            else
                ajoute_champ_tsv(c.texte, ligne);
        }
        lignes.append(ligne);
    }
    return lignes;
}
} // namespace

QStringList lignes_tsv_valeurs(const grille_texte& table) { return lignes_en_valeurs(table, false); }

forme_cellules forme_sortie(const options_batch& o)
{
    // An explicit --cellules wins over everything. Without it, csv or an .xlsx output takes plain
    // values, and the remaining outputs keep the raw cells, which the program can read back. The
    // completed table and the PHREEQC index table both follow this choice.
    if (o.cellules)
        return *o.cellules;
    return o.format == options_batch::format_texte::csv || est_xlsx(o.sortie) ? forme_cellules::valeurs
                                                                               : forme_cellules::brutes;
}

QStringList lignes_csv(const grille_texte& table, forme_cellules forme)
{
    if (forme == forme_cellules::valeurs)
        return lignes_en_valeurs(table, true);
    // The raw form reuses the TSV lines and splits them again at the tabs. That works because
    // ligne_tsv has already turned stray tabs into blanks and padded short cells, so every row
    // splits into as many fields as the header.
    QStringList lignes = lignes_tsv(table);
    // The TSV fields line up with the header fields (a header holding tabs spreads its cells).
    QList<bool> texte_libre;
    // Marks the fields whose content is names, labels or dates, by their exact header. In these a
    // comma between digits, as in a name "P1,2", is part of the text and must not become a point.
    if (!lignes.isEmpty())
        for (const QStringView e : QStringView(lignes.first()).split(QLatin1Char('\t')))
            texte_libre.append(e == QLatin1String("Nom") || e == QStringLiteral("Libellé") || e == QLatin1String("Date"));
    for (qsizetype r = 0; r < lignes.size(); ++r) {
        QString& ligne = lignes[r];
        // Built in a second string because the fields being read are views into ligne. ligne is
        // replaced after the loop, once no view is in use any more.
        QString csv;
        csv.reserve(ligne.size());
        qsizetype j = 0;
        for (const QStringView champ : QStringView(ligne).split(QLatin1Char('\t'))) {
            if (j > 0)
                csv += QLatin1Char(',');
            // The header row is free text whatever its column. value(j) gives false past the end
            // of the list, so a row with more fields than the header is still read within bounds.
            csv += champ_csv(champ, r == 0 || texte_libre.value(j));
            ++j;
        }
        ligne = std::move(csv);
    }
    return lignes;
}

// The text tables are the exports' own text: UTF-8, every line ended by LF.
QByteArray octets_table_texte(const QStringList& lignes) { return octets_export(lignes); }

// What the constants window does at its creation, once per process (the ion table serves the
// unit conversion of the import too); afterwards only the constants follow the temperature.
void prepare_tables_chimie(const QString& temperature)
{
    // A reference, so setting it below marks the tables ready for the process. execute_batch calls
    // this before the import and calcule_tableau calls it again before the calculation, so the
    // second call takes the shorter branch.
    bool& pretes = etat_du_batch().tables_chimie_pretes;
    const long double t = valeur_nombre(temperature);
    if (!pretes) {
        initialise_tables_chimie(t);
        pretes = true;
        // A damaged database is said on standard error, with the other notices.
        if (!constantes().avis.isEmpty())
            avis().append(constantes().avis);
    } else {
        calcul_tous_les_KT(t);
    }
}

void calcule_tableau(document& doc, const options_batch& options)
{
    prepare_tables_chimie(options.temperature);
    // The order of the calls is the order of precedence: fields taken from the batch options, then
    // the saved settings, then the --option values, which come last so that the command line can
    // override a saved correction.
    options_calcul o;
    o.approximation = options.approximation;
    o.mode_balance = options.avec_h ? k_avec_h : k_sans_h;
    o.temperature_defaut = options.temperature;
    o.calcul_seul = false;
    o.lot_de_fichiers = true;
    lit_reglages_calcul(o);
    lit_reglages_corrections(o);
    // Not looked at afterwards: lit_options_batch has already refused a command line on which this
    // same call fails.
    QString erreur;
    options_corrections_depuis(options.reglages, o, erreur);   // checked with the command line
    etat().arret_demande = false;
    grille_texte& table = doc.table;
    bilan_calcul b;
    if (o.precipitation && o.bca.reaffecter) {
        // Built before calcul_general and closed after it, so that it meets the groups as they
        // were before the calculation and termine() can work on the completed table. Moving it
        // below the calculation would lose the first state.
        reaffectation_groupes r(table, legendes_precipitation(o.bca.texte_limite));
        b = calcul_general(table, o);
        if (const int n = r.termine(table); n > 0)
            avis().append(QString::number(n) + QStringLiteral(" groups rewritten by reaffecter_groupes"));
    } else {
        b = calcul_general(table, o);
    }
    if (b.bca_incomplet)
        avis().append(texte_message(967));
}

// Carries out a checked command line. Import, calculation, classification, table, matrix,
// extraction and pictures follow in that order, and each failure prints one line and returns its
// code at once. Files written before a failure stay in place. The collected notices are printed at
// the end of a successful run; the PHREEQC branch prints and clears them itself.
int execute_batch(document& doc, const options_batch& o)
{
    const QString prefixe = QStringLiteral("vadrolines --batch: ");
    // Replaces whatever the list held with the notices of the command line, such as a temperature
    // out of range, so they come out first.
    avis() = o.avis;
    installe_afficheur_information([](const QString& texte) { avis().append(sur_une_ligne(texte)); });
    // Its destructor removes the display function on every way out, including the many early
    // returns. Without it, later information messages would go on being added to the batch's list.
    struct retablit {
        ~retablit() { installe_afficheur_information({}); }
    } retablit_afficheur;

    etat().arret_demande = false;
    prepare_tables_chimie(o.temperature);
    grille_texte& table = doc.table;
    if (!QFileInfo(o.entree).isFile()) {
        ecrit_erreur(prefixe + o.entree + QStringLiteral(": no such file"));
        return batch_entree_refusee;
    }
    // A file that passes as text or as a data file never reaches the workbook reader. What is
    // neither text nor a workbook ends in the data file reader, which then gives the refusal.
    if (!est_fichier_texte(o.entree) && !est_fichier_dia(o.entree) && est_classeur(o.entree)) {
        feuille_classeur feuille;
        QString erreur;
        if (!lit_classeur(o.entree, 1, feuille, erreur)) {
            ecrit_erreur(prefixe + o.entree + QStringLiteral(": ") + erreur);
            return batch_entree_refusee;
        }
        options_import_classeur oc;
        oc.unite = o.unite;
        oc.nom_fichier = QFileInfo(o.entree).fileName();
        const resultat_import_classeur r = importe_feuille(table, feuille, oc);
        if (r.issue != issue_classeur::reussi) {
            // The reader's own detail is preferred, folded to one line; a general phrase stands in
            // when it gave none.
            ecrit_erreur(prefixe + o.entree + QStringLiteral(": ")
                         + sur_une_ligne(r.detail.isEmpty() ? QStringLiteral("no analysis imported") : r.detail));
            return batch_entree_refusee;
        }
        for (const QString& l : r.journal)
            avis().append(l);
    } else if (est_fichier_texte(o.entree)) {
        options_import_texte oi;
        oi.unite = o.unite;
        oi.avis_echec = false;  // the batch says in one line why it stops
        const resultat_import_texte r = importe_texte(table, o.entree, oi);
        if (r.issue != issue_import::reussi) {
            ecrit_erreur(prefixe + o.entree + QStringLiteral(": ") + raison_import(r.issue));
            return batch_entree_refusee;
        }
        // The import log goes with the other notices, after the table (its first line names the file).
        for (const QString& ligne : r.journal.mid(1))
            avis().append(sur_une_ligne(ligne));
    } else {
        // The main window's own reader: table, legends, colours and window sections.
        if (!ouvre_fichier_dia(doc, o.entree, true)) {
            // The last notice is taken for the reason, because the reader reports through the
            // information display, which adds to this list.
            ecrit_erreur(prefixe + o.entree + QStringLiteral(": ")
                         + (avis().isEmpty() ? QStringLiteral("not a data file") : avis().last()));
            return batch_entree_refusee;
        }
    }
    // A common test after the three readers: a file may open without error and still hold no row
    // to calculate.
    if (table.nb_analyses <= 0) {
        ecrit_erreur(prefixe + o.entree + QStringLiteral(": no analysis in the file"));
        return batch_entree_refusee;
    }

    // A correction factor for a column the table lacks would change nothing, silently.
    for (auto it = o.reglages.begin(); it != o.reglages.end(); ++it)
        if (it.key().startsWith(QLatin1String("facteur."))
            && !colonne_existe(table, it.key().mid(static_cast<qsizetype>(std::strlen("facteur."))))) {
            // A usage error rather than a bad input, since it is the option that does not fit the
            // file. The test has to wait until here because the columns are known only after the
            // import.
            ecrit_erreur(prefixe + QStringLiteral("--option ") + it.key() + QStringLiteral(": no column ")
                         + it.key().mid(static_cast<qsizetype>(std::strlen("facteur."))) + QStringLiteral(" in ")
                         + o.entree);
            return batch_usage;
        }
    calcule_tableau(doc, o);
    // After the calculation, so that columns the calculation fills can be classified as well, and
    // before any output, so that the class column is in the table written.
    if (!o.classes.isEmpty()) {
        QString raison;
        if (!classe_tableau_batch(doc, o, raison)) {
            ecrit_erreur(prefixe + raison);
            return batch_entree_refusee;
        }
    }
    if (o.phreeqc) {
        // The index table is the output; the pictures asked for are drawn all the same.
        const int code = execute_phreeqc_batch(doc, o);
        // A PHREEQC failure does not stop the pictures, since they are drawn from the completed
        // table; a refused input or an output that could not be written does. A failure of the
        // pictures then takes the place of PHREEQC's code.
        if (code != batch_reussi && code != batch_phreeqc_echec)
            return code;
        if (const int c = ecrit_images(doc, o); c != batch_reussi)
            return c;
        // With --phreeqc the run ends here: the completed table, the matrix and the extraction
        // further down are not written.
        return code;
    }

    // Text tables go out in UTF-8 with LF, to a file as to standard output, since the tools
    // that read them (pandas, R, spreadsheets on Linux) expect it; data files keep their rules.
    bool ecrit = false;
    QString raison;
    const forme_cellules forme = forme_sortie(o);
    // A function rather than a value, so the text is built only in the branches that need it; .dia
    // and .xlsx outputs and a run for pictures alone skip the work.
    const auto texte = [&] {
        if (o.format == options_batch::format_texte::csv)
            return octets_table_texte(lignes_csv(table, forme));
        if (forme == forme_cellules::valeurs)
            return octets_table_texte(lignes_tsv_valeurs(table));
        return octets_tsv(table);
    };
    // Pictures without --out: nothing is written, and this counts as success so that the run goes
    // on to the pictures.
    if (o.sortie.isEmpty() && !o.images.isEmpty()) {
        ecrit = true;
    } else if (o.sortie.isEmpty()) {
        // csv and plain values are built whole before they are written. The raw TSV goes out piece
        // by piece instead, so a large table is not held a second time in memory.
        if (o.format == options_batch::format_texte::csv || forme == forme_cellules::valeurs) {
            const QByteArray octets = texte();
            ecrit = std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stdout)
                        == static_cast<size_t>(octets.size())
                    && std::fflush(stdout) == 0;
        } else {
            ecrit = ecrit_tsv_sortie_standard(table);
        }
    } else if (est_fichier_dia(o.sortie)) {
        ecrit = enregistre_fichier_dia(doc, o.sortie, &raison);
    } else if (est_xlsx(o.sortie)) {
        ecrit = ecrit_tableau_xlsx(table, o.sortie, raison, forme);
    } else {
        const resultat_ecriture r = enregistre_octets(o.sortie, texte());
        ecrit = r.ok;
        raison = r.raison;
    }
    if (!ecrit) {
        // Standard output gives no reason of its own, so a fixed text is used; for a file, raison
        // was filled by the writer that failed.
        ecrit_erreur(prefixe + (o.sortie.isEmpty() ? QStringLiteral("standard output: cannot be written") : raison));
        return batch_ecriture_impossible;
    }
    if (!o.correlation.isEmpty()) {
        const matrice_correlation m = calcule_correlation(table, options_correlation_depuis(o.reglages));
        if (m.taille > 0 && m.analyses_retenues == 0)
            avis().append(sur_une_ligne(texte_message(152)));
        const QString texte_matrice = texte_tsv_correlation(m);
        if (est_xlsx(o.correlation)) {
            // The same labels and values as the text, the coefficients as number cells.
            const QStringList lignes = texte_matrice.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // At least two rows are asked for even when the text has fewer lines. Empty parts were
            // dropped in the split, so the line end after the last row does not add an empty row.
            grille_texte g(m.taille, static_cast<int>(std::max<qsizetype>(lignes.size(), 2)));
            for (int r = 0; r < lignes.size(); ++r)
                g.fixe_ligne(r, lignes.at(r).split(QLatin1Char('\t')));
            g.nb_analyses = static_cast<int>(lignes.size()) - 1;
            QString erreur;
            if (!ecrit_tableau_xlsx(g, o.correlation, erreur)) {
                ecrit_erreur(prefixe + erreur);
                return batch_ecriture_impossible;
            }
        } else if (const resultat_ecriture r = enregistre_octets(o.correlation, texte_matrice.toUtf8()); !r) {
            ecrit_erreur(prefixe + r.raison);
            return batch_ecriture_impossible;
        }
    }
    if (!o.extraction.isEmpty()) {
        options_extraction oe;
        QString erreur;
        // Needs the completed table as well as the options, which is why this one is not checked
        // while parsing. A failure still counts as a command line error.
        if (!options_extraction_depuis(o.reglages, table, oe, erreur)) {
            ecrit_erreur(prefixe + erreur);
            return batch_usage;
        }
        oe.nom_fichier = QFileInfo(o.entree).fileName();
        // A column chosen by option gives the layout by group; a negative index means none was
        // chosen and gives the statistics.
        const QStringList lignes = oe.colonne >= 0 ? extraction_par_groupe(table, grille_legendes(), oe)
                                                   : extraction_calcul(table, grille_legendes(), oe);
        // One column per group with a legend: a table whose groups have none (a text or a
        // workbook input) has nothing to lay out, and an empty file would pass for a result.
        if (lignes.isEmpty()) {
            ecrit_erreur(prefixe + QStringLiteral("--extract: nothing written to ") + o.extraction
                         + QStringLiteral(": extraction.colonne lays out one column per group with a legend, and no "
                                          "group of the table has one (a .dia file keeps the legends; without "
                                          "extraction.colonne the statistics need none)"));
            return batch_entree_refusee;
        }
        if (const resultat_ecriture r = enregistre_octets(o.extraction, octets_table_texte(lignes)); !r) {
            ecrit_erreur(prefixe + r.raison);
            return batch_ecriture_impossible;
        }
    }
    // The pictures come last, so a picture that fails leaves the table, matrix and extraction
    // already written.
    if (const int code = ecrit_images(doc, o); code != batch_reussi)
        return code;
    for (const QString& a : avis())
        ecrit_erreur(prefixe + a);
    return batch_reussi;
}

bool lit_option_phreeqc(const QStringList& arguments, qsizetype& i, options_batch& o, bool& reconnue, QString& erreur)
{
    const QString& a = arguments.at(i);
    // Set on every path, so the caller can trust it whatever the return value: an option that is
    // not one of the three leaves i, o and erreur untouched and returns true.
    reconnue = a == QLatin1String("--phreeqc") || a == QLatin1String("--database")
               || a == QLatin1String("--phreeqc-programme");
    if (a == QLatin1String("--phreeqc")) {
        o.phreeqc = true;
        return true;
    }
    if (!reconnue)
        return true;
    if (i + 1 >= arguments.size()) {
        erreur = a + QStringLiteral(" needs a value");
        return false;
    }
    const QString v = arguments.at(++i);
    if (a == QLatin1String("--phreeqc-programme")) {
        o.programme_phreeqc = chemin_programme_utilisateur(v);
        // Checked at once, for a file that can be run, so that a wrong path is reported as a
        // command line error and not after the calculation. The message shows the path as typed.
        if (!QFileInfo(o.programme_phreeqc).isFile() || !QFileInfo(o.programme_phreeqc).isExecutable()) {
            erreur = QStringLiteral("--phreeqc-programme: no program ") + v;
            return false;
        }
        return true;
    }
    // An item by its number or its file name (".dat" may be left out), else a file by its path.
    bool ok = false;
    // A number is tried first, so a database file whose name is just digits has to be given with a
    // path, such as "./3".
    const int item = v.toInt(&ok);
    // Dropped before the new value is read, so a later --database with a number or a name is not
    // overruled by the file of an earlier one.
    o.fichier_base_phreeqc.clear();
    if (ok) {
        o.base_phreeqc = item;
        if (item < 0 || item >= bases_phreeqc().size()) {
            erreur = QStringLiteral("--database takes an item from 0 to 3, a database name or a file, not ") + v;
            return false;
        }
        return true;
    }
    for (int k = 0; k < bases_phreeqc().size(); ++k) {
        const QString nom = bases_phreeqc().at(k);
        // Compared without regard to case, with and without the extension: "PHREEQC" becomes
        // "PHREEQC.dat" and matches phreeqc.dat. A known name therefore wins over a file of the
        // same name in the current folder.
        if (v.compare(nom, Qt::CaseInsensitive) == 0 || (v + QStringLiteral(".dat")).compare(nom, Qt::CaseInsensitive) == 0) {
            o.base_phreeqc = k;
            return true;
        }
    }
    if (!QFileInfo(v).isFile()) {
        erreur = QStringLiteral("--database takes an item from 0 to 3, a database name (")
                 + bases_phreeqc().join(QStringLiteral(", ")) + QStringLiteral(") or a file, not ") + v;
        return false;
    }
    // Made absolute so that it still names the same file if the working directory changes before
    // PHREEQC is run.
    o.fichier_base_phreeqc = QFileInfo(v).absoluteFilePath();
    return true;
}

int execute_phreeqc_batch(document& doc, const options_batch& o)
{
    const QString prefixe = QStringLiteral("vadrolines --batch --phreeqc: ");
    grille_texte& table = doc.table;
    options_phreeqc op;
    op.base = o.base_phreeqc;
    op.fichier_base = o.fichier_base_phreeqc;
    op.programme = o.programme_phreeqc;
    op.temperature_defaut = o.temperature;
    // When no analysis is marked, all are sent; a single mark restricts the run to the marked
    // ones.
    op.toutes = !analyses_marquees(table);
    // Rows start at 1 to leave out the header. The indices go into grille_indices(), which the
    // output code below reads.
    const bilan_phreeqc b = traite_phreeqc(table, 1, table.RowCount() - 1, op, grille_indices());
    const QString ecartees = texte_valeurs_ecartees(b.entree);
    for (const QString& l : decoupe_lignes(ecartees))
        if (!l.trimmed().isEmpty())
            ecrit_erreur(prefixe + l.trimmed());
    // A water PHREEQC cannot solve is named; the others keep their indices.
    for (const sortie_phreeqc::solution* s : b.echouees()) {
        // Solutions count from 1 and the lists from 0, hence k - 1: solution 3 takes the name at
        // index 2. value() gives an empty name when the index is out of range, whereas
        // lignes_tableau is indexed directly and so needs the bounds test before it.
        const int k = s->numero;
        QString l = QStringLiteral("solution ") + QString::number(k) + QLatin1Char(' ') + b.entree.noms.value(k - 1);
        if (k >= 1 && k <= b.entree.nb_blocs())
            l += QStringLiteral(" (row ") + QString::number(b.entree.lignes_tableau[static_cast<size_t>(k - 1)])
                 + QLatin1Char(')');
        l += QStringLiteral(": no indices, PHREEQC could not solve it");
        if (!s->erreurs.isEmpty())
            l += QStringLiteral(" (") + s->erreurs.last().simplified() + QLatin1Char(')');
        ecrit_erreur(prefixe + l);
    }
    for (const QString& c : b.copies_impossibles)
        ecrit_erreur(prefixe + c + QStringLiteral(": copy for the user cannot be written"));
    // The notices raised on the way (the thermodynamic database among them).
    for (const QString& a : avis())
        ecrit_erreur(prefixe + a);
    // Cleared because they have just been printed, ahead of the outcome below, whatever it is.
    avis().clear();
    QString raison;
    // The outcomes fall into two kinds. Those that return had nothing to run or could not reach a
    // program or database, so there is no table. Those that set raison and break go on to write
    // the indices that were read, and report the failure afterwards.
    switch (b.issue) {
    case issue_phreeqc::reussi:
        break;
    case issue_phreeqc::tableau_vide:
    case issue_phreeqc::aucune_marquee:
        ecrit_erreur(prefixe + QStringLiteral("no analysis to send"));
        return batch_entree_refusee;
    case issue_phreeqc::entree_impossible:
        ecrit_erreur(prefixe + QStringLiteral("in.pqi cannot be written in a private folder of ") + QDir::tempPath());
        return batch_ecriture_impossible;
    case issue_phreeqc::programme_absent:
        // When neither the command line nor a setting names a program, the search also covered
        // PATH, and the message says so; otherwise the one named program is what could not be
        // found.
        ecrit_erreur(prefixe + QStringLiteral("PHREEQC not found (")
                     + (o.programme_phreeqc.isEmpty() && programme_phreeqc_nomme().isEmpty()
                            ? b.programme + QStringLiteral(" or phreeqc on PATH")
                            : b.programme)
                     + QStringLiteral(")"));
        return batch_phreeqc_echec;
    case issue_phreeqc::base_absente:
        ecrit_erreur(prefixe + b.base + QStringLiteral(": no such database"));
        return batch_phreeqc_echec;
    case issue_phreeqc::lancement_impossible:
        raison = b.programme + QStringLiteral(" could not be started: ") + b.erreur_standard;
        break;
    case issue_phreeqc::delai_depasse:
        raison = QStringLiteral("PHREEQC did not finish in time and was stopped");
        break;
    case issue_phreeqc::arrete:
        raison = QStringLiteral("PHREEQC was stopped");
        break;
    case issue_phreeqc::erreurs:
        raison = QStringLiteral("PHREEQC failed (exit status ") + QString::number(b.code_sortie) + QStringLiteral(")");
        // At most 20 lines, so that a long run of errors does not flood the terminal. The general
        // errors are preferred; the full list is used when there are none.
        for (const QString& l : (b.sortie.erreurs_generales.isEmpty() ? b.sortie.erreurs : b.sortie.erreurs_generales).mid(0, 20))
            ecrit_erreur(prefixe + l);
        break;
    case issue_phreeqc::sans_sortie:
        raison = QStringLiteral("PHREEQC wrote no output");
        break;
    case issue_phreeqc::sortie_incomplete:
        // Counts the solutions that are missing: with 10 sent and 7 read back, it reads "3 of 10
        // solutions without indices".
        raison = QStringLiteral("PHREEQC's output stops before its end: ")
                 + QString::number(b.entree.nb_blocs() - static_cast<int>(b.sortie.solutions.size()))
                 + QStringLiteral(" of ") + QString::number(b.entree.nb_blocs())
                 + QStringLiteral(" solutions without indices");
        break;
    case issue_phreeqc::sortie_illisible:
        raison = QStringLiteral("PHREEQC's output cannot be read (empty, or none of PHREEQC's markers)");
        break;
    }

    // The indices read, even after a failure: nothing PHREEQC gave is lost.
    // The same text as the completed table: UTF-8 with LF, tab- or comma-separated.
    const forme_cellules forme = forme_sortie(o);
    const QByteArray octets = octets_table_texte(
        o.format == options_batch::format_texte::csv ? lignes_csv(grille_indices(), forme)
        : forme == forme_cellules::valeurs           ? lignes_tsv_valeurs(grille_indices())
                                                     : lignes_tsv(grille_indices()));
    bool ecrit = false;
    QString raison_ecriture = QStringLiteral("standard output: cannot be written");
    if (o.sortie.isEmpty()) {
        ecrit = std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stdout)
                    == static_cast<size_t>(octets.size())
                && std::fflush(stdout) == 0;
    } else if (est_xlsx(o.sortie)) {
        ecrit = ecrit_tableau_xlsx(grille_indices(), o.sortie, raison_ecriture);
    } else {
        const resultat_ecriture r = enregistre_octets(o.sortie, octets);
        ecrit = r.ok;
        raison_ecriture = r.raison;
    }
    // Tested before PHREEQC's own failure, so when both happen the exit status is that of the
    // output that was not written.
    if (!ecrit) {
        ecrit_erreur(prefixe + raison_ecriture);
        return batch_ecriture_impossible;
    }
    // The reason comes after the table is out: a caller that gets this status may still have a
    // partial table of indices.
    if (!raison.isEmpty()) {
        ecrit_erreur(prefixe + raison);
        return batch_phreeqc_echec;
    }
    return batch_reussi;
}

// Returns to its caller only for a refused command line or for --help. Every other run ends the
// process from here, so code placed after a call to it does not run in that case.
int lance_batch(const QStringList& arguments)
{
    options_batch o;
    QString erreur;
    if (!lit_options_batch(arguments, o, erreur)) {
        ecrit_erreur(QStringLiteral("vadrolines --batch: ") + erreur + QStringLiteral(" (see --help)"));
        return batch_usage;
    }
    if (o.aide) {
        std::fputs(aide_batch().toLocal8Bit().constData(), stdout);
        return batch_reussi;
    }
    initialise_rep_programme();
    // The language file is optional: when it is not in the program folder, the built-in texts are
    // used and nothing is said.
    if (QFileInfo::exists(chemin_programme(etat().fichier_langue)))
        lire_fichier_langue(etat().fichier_langue);
    // The batch's own document, never the window's: it lives until the process ends below.
    document doc;
    const int code = execute_batch(doc, o);
    // Everything is written and flushed: the process ends here rather than free the table's
    // cells one by one, which takes a good part of the run on 10 500 analyses.
    std::fflush(stdout);
    // std::_Exit runs no destructors and no exit handlers and need not flush the streams, so both
    // flushes must come first. The objects local to execute_batch have been destroyed by then, as
    // it has returned; doc is the one left to the system.
    std::fflush(stderr);
    std::_Exit(code);
}
