/*
 * Adds a File menu action that toggles a dialog turning the analysis table into three text files
 * for BDH+. Opening the dialog loads six settings from an ini file into its fields; a first step
 * reads the formatting workbook into memory and previews it, and a second one checks the table,
 * asks about each doubt and writes the files. The second step runs the first by itself when no
 * formatting has been read. The steps share the flags that say whether the fields were edited,
 * whether a formatting is loaded and whether the user chose to stop. Fields are read again at each
 * use, so the widgets hold the current settings.
 */
#include "ui/panneau_bdh.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "io/bdh.h"
#include "io/classeur.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/commandes_classeurs.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves the messages only; paths used for reading or writing come from chemin_programme or
// rep_programme.
QString rep_sans_barre() { return QDir::toNativeSeparators(QDir(rep_programme()).absolutePath()); }

// Being a child of the main window, it lives as long as that window and can be the receiver of the
// dialog's connections. The widget pointers stay null until construit has run, so the other
// methods must not be called before it.
struct panneau_bdh : QObject {
    TForm1* f;
    QDialog* d = nullptr;
    QLineEdit* champs[6] = {};
    QLabel* marques[6] = {};
    QLabel* dossier_classeur = nullptr;
    QLabel* noms = nullptr;
    QPlainTextEdit* apercu = nullptr;
    QPushButton* reenregistrer = nullptr;
    // Folder of the formatting workbook. The settings hold just the file name, so this is kept
    // apart and survives closing and reopening the dialog.
    QString dossier_formatage;
    formatage_bdh formatage;
    // True once formatage has been read successfully; traite relies on it before using that
    // content.
    bool lu = false;
    // Typing in a field sets it, and enregistre does nothing while it is false.
    bool modifie = false;
    // Raised when the user prefers to go and add the missing columns, so that traite gives up
    // without going further.
    bool arret = false;

    explicit panneau_bdh(TForm1* fenetre) : QObject(fenetre), f(fenetre) {}

    QString chemin_ini() const { return chemin_programme(QStringLiteral("vuzUriva.ini")); }

    ini_bdh ini() const
    {
        ini_bdh i;
        // The order of these pointers must match champs, the array in ouvre and the labels in
        // construit; a swap would silently put one setting into another.
        QString* v[] = {&i.fichier_description, &i.prefixe, &i.repertoire, &i.mail_contributeurs, &i.mail_validateurs, &i.site};
        for (int k = 0; k < 6; ++k)
            *v[k] = champs[k]->text().trimmed();
        // A relative output folder (the shipped settings' one) lies in the program folder.
        if (QDir::isRelativePath(i.repertoire))
            i.repertoire = QDir(rep_programme()).filePath(i.repertoire);
        return i;
    }

    // One edited field shows all six red numbers, as the settings are saved together. The names
    // are refreshed on each call, even when the flag does not change.
    void marque(bool m)
    {
        modifie = m;
        reenregistrer->setVisible(m);
        for (QLabel* l : marques)
            l->setVisible(m);
        montre_noms();
    }

    // The names are computed from the fields as they stand, so they follow the typing before
    // anything is saved.
    void montre_noms() { noms->setText(fichiers_bdh(ini()).join(QLatin1Char('\n'))); }

    // On a missing ini file the fields keep their content and false tells bascule not to show the
    // dialog. Otherwise unsaved edits are replaced by what the file holds.
    bool ouvre()
    {
        ini_bdh i;
        if (!lit_ini_bdh(chemin_ini(), i)) {
            affiche_information(QStringLiteral(" fichier vuzUriva.ini  impossible à trouver\n\n dans ") + rep_sans_barre());
            return false;
        }
        const QString v[] = {i.fichier_description, i.prefixe, i.repertoire, i.mail_contributeurs, i.mail_validateurs, i.site};
        for (int k = 0; k < 6; ++k) {
            // Filling a field from the file must not be taken for an edit, so its signals are held
            // back during setText.
            const QSignalBlocker b(champs[k]);
            champs[k]->setText(v[k]);
        }
        // Defaults to the program folder the first time; later openings keep the folder last used.
        if (dossier_formatage.isEmpty())
            dossier_formatage = rep_programme();
        dossier_classeur->setText(QDir::toNativeSeparators(dossier_formatage));
        // A formatting read earlier is dropped, so each opening starts with the workbook to be
        // read again.
        formatage = formatage_bdh();
        lu = false;
        apercu->clear();
        // Comes after the fields are filled, because it recomputes the output names from them.
        marque(false);
        return true;
    }

    // Step 1: the six fields back into "vuzUriva.ini".
    void enregistre(bool sans_question)
    {
        // With no edit pending there is neither a question nor a write, whichever button or step
        // led here.
        if (!modifie)
            return;
        if (!sans_question
            && dialogue_message(QString(), QStringLiteral("NO"),
                                QStringLiteral("Voulez-vous enregistrer les modifications dans  \n\nvuzUriva.ini   du "
                                               "répertoire   ")
                                    + rep_sans_barre() + QStringLiteral("  ?"))
                   != u'O')
            return;
        ini_bdh i = ini();
        // ini() has turned a relative folder into an absolute one; the typed text is put back so
        // that the file keeps it relative. A field holding "sortie" is saved as "sortie", not as a
        // path inside the program folder.
        i.repertoire = champs[2]->text().trimmed();
        // When the write fails the marks stay, so the edits remain pending and can be saved again.
        if (!ecrit_ini_bdh(chemin_ini(), i))
            return affiche_information(QStringLiteral("impossible d'écrire ") + chemin_ini());
        marque(false);
    }

    // The chosen path is split in two: the name goes to the first field, the folder to
    // dossier_formatage. A cancel leaves both as they were.
    void choisit_classeur()
    {
        const QString c = QFileDialog::getOpenFileName(d, QStringLiteral(" Sélectionner le fichier de FORMATAGE"),
                                                       dossier_formatage,
                                                       QStringLiteral("Fichiers Excel (*.xls *.xlsx *.ods);;Tous les fichiers (*)"));
        if (c.isEmpty())
            return;
        champs[0]->setText(QFileInfo(c).fileName());
        dossier_formatage = QFileInfo(c).absolutePath();
        dossier_classeur->setText(QDir::toNativeSeparators(dossier_formatage));
    }

    // Step 2: "<=  1- utiliser ce Formatage".
    void utilise_formatage()
    {
        arret = false;
        const grille_texte& t = f->table;
        // One missing column is enough to ask. Yes hides the dialog so that the user can reach the
        // table and add the columns; no carries on without them.
        if (!colonne_existe(t, QStringLiteral("Heure")) || !colonne_existe(t, QStringLiteral("Minute"))) {
            if (dialogue_message(QString(), QStringLiteral("NO"),
                                 QStringLiteral(" les deux colonnes <Heure> ou <Minute> n'existent pas dans le tableau\n\n "
                                                "(Oui) créer ces colonnes supplémentaires cf.  \n\n (Non) continuer"))
                == u'O') {
                arret = true;
                d->hide();
                return;
            }
        }
        const QString nom = champs[0]->text().trimmed();
        const QString chemin = QDir(dossier_formatage).filePath(nom);
        // An empty name is tested separately since it would otherwise resolve to the folder
        // itself. The old formatting is forgotten, and the workbook picked next is not read here:
        // the step has to be started again.
        if (nom.isEmpty() || !QFileInfo(chemin).isFile()) {
            apercu->clear();
            formatage = formatage_bdh();
            lu = false;
            affiche_information(QStringLiteral(" fichier ") + nom + QStringLiteral("  impossible à trouver\n\n dans ")
                                + QDir::toNativeSeparators(dossier_formatage) + QStringLiteral("\n\n => Choisir un autre fichier"));
            choisit_classeur();
            return;
        }
        // Just this exact name leads to the offer to rename; a no goes on with the workbook under
        // its present name.
        if (nom == QStringLiteral("vuzUriva_NEW_à_renommer.xlsx")) {
            if (dialogue_message(QString(), QStringLiteral("NO"),
                                 QStringLiteral(" le nom du fichier de Formatage devrait être modifié \n et adapté à la version "
                                                "de ce formatage \n\n")
                                     + nom + QStringLiteral("\n\n Renommer le XLS et modifier ce champ de saisie ?"))
                == u'O') {
                // A name without extension keeps the workbook's own; a file replaced (once the
                // user said so) is written whole or not at all.
                const QString cible = choisit_fichier_a_ecrire(
                    d, QStringLiteral(" Adapter le nom du fichier de FORMATAGE à la période ciblée"), dossier_formatage,
                    QStringLiteral("Fichiers Excel (*.xls *.xlsx *.ods);;Tous les fichiers (*)"),
                    [suffixe = QFileInfo(chemin).suffix()](const QString& c, const QString&) {
                        // With an xlsx workbook, "riviere" becomes "riviere.xlsx", while "v1.2"
                        // already contains a dot and is left alone.
                        return QFileInfo(c).fileName().contains(QLatin1Char('.')) ? c : c + QLatin1Char('.') + suffixe;
                    });
                if (cible.isEmpty())
                    return;
                QFile source(chemin);
                // A source that cannot be opened gives a default result, and nothing is written to
                // the target. The message below shows the reason carried by the result or, without
                // one, the two paths.
                const resultat_ecriture r = !source.open(QIODevice::ReadOnly)
                                                ? resultat_ecriture{}
                                                : enregistre_octets(cible, source.readAll());
                if (!r) {
                    affiche_information(!r.raison.isEmpty()
                                            ? r.raison
                                            : QStringLiteral(" copie impossible :\n\n") + QDir::toNativeSeparators(chemin)
                                                  + QStringLiteral("\n -> ") + QDir::toNativeSeparators(cible));
                    return;
                }
                champs[0]->setText(QFileInfo(cible).fileName());
                dossier_formatage = QFileInfo(cible).absolutePath();
                enregistre(true);
                ouvre();
                return;
            }
        }
        // Pending edits are saved without a question before the workbook is read.
        enregistre(true);
        feuille_classeur feuille;
        QString erreur;
        // The second call runs only if the first succeeded, so erreur holds the message of the
        // step that failed. With lu at false, whatever formatage then contains is not used by
        // traite.
        if (!lit_classeur(chemin, 1, feuille, erreur) || !lit_formatage_bdh(feuille, chemin, formatage, erreur)) {
            lu = false;
            return affiche_information(erreur);
        }
        lu = true;
        // The cells of a line, without the empty ones the widest line added at its end.
        const auto cellules = [](QStringList l) {
            while (!l.isEmpty() && l.last().trimmed().isEmpty())
                l.removeLast();
            return l.join(QLatin1Char('\t'));
        };
        QStringList texte;
        // value(0) yields an empty line when the table has no row, where at(0) would be out of
        // range. This first line is shown without a number; the following ones read like "1
        // <...>".
        texte << cellules(formatage.table.value(0));
        for (int i = 1; i < formatage.table.size(); ++i)
            texte << QString::number(i) + QStringLiteral("  <") + cellules(formatage.table.at(i)) + QLatin1Char('>');
        texte << QString() << formatage.entete_mesures << formatage.entete_echantillons << formatage.entete_debits;
        // Widened before the product so that a large table cannot overflow an int. With 120
        // analyses and 40 parameters the preview announces 4800 lines.
        const long long n = static_cast<long long>(t.nb_analyses) * formatage.nb_parametres();
        // The column count is the number of separators in the measures heading plus one: "a;b;c"
        // has two semicolons and gives three columns.
        texte << QStringLiteral("Nlignes = nECH * nb(paramètre/ech) = ") + QString::number(t.nb_analyses) + QStringLiteral(" * ")
                     + QString::number(formatage.nb_parametres()) + QStringLiteral(" = ") + QString::number(n)
                     + QStringLiteral("   sur ") + QString::number(formatage.entete_mesures.count(QLatin1Char(';')) + 1)
                     + QStringLiteral(" colonnes");
        texte << QString::number(formatage.altitudes.size()) + QStringLiteral(" altitudes");
        apercu->setPlainText(texte.join(QLatin1Char('\n')));
    }

    // True for the answer 'O' alone, so closing the question in any other way counts as a no.
    bool demande(const QString& texte)
    {
        return dialogue_message(QString(), QStringLiteral("NO"), texte) == u'O';
    }

    // Step 3: "2- traiter les données".
    void traite()
    {
        // Without a formatting, the first step is run here. It can end in three ways: stopped by
        // the user, failed, or read; only the last lets the processing continue.
        if (!lu) {
            utilise_formatage();
            if (arret) {
                arret = false;
                return;
            }
            if (!lu)
                return;
        }
        // Taken once, after the first step may have altered the fields, so that the checks, the
        // file names and the content all rest on the same settings.
        const ini_bdh i = ini();
        if (!QDir(i.repertoire).exists()) {
            if (!demande(QStringLiteral("        le répertoire                  \n\n") + i.repertoire
                         + QStringLiteral("\n\n        n'exite pas                    \n\n        le créer ?                  \n")))
                return;
            // mkpath also creates the missing parent folders. It is done before the checks on the
            // data, so the folder remains even if the user gives up later.
            if (!QDir().mkpath(i.repertoire))
                return affiche_information(QStringLiteral("=>  impossible de créer le répertoire \n\n") + i.repertoire);
        }
        const grille_texte& t = f->table;
        // Stops before the counts and questions below, which make no sense on an empty table.
        if (t.nb_analyses <= 0)
            return affiche_information(QStringLiteral("    il n'y a pas d'analyses à traiter  \n\n    il faut charger des "
                                                      "données          \n"));
        const QString source = QFileInfo(f->fichier_courant).fileName();
        // The period found in the prefix is compared with the one found in the name of the current
        // data file. A difference is a warning the user may override.
        const QString pp = periode_bdh(i.prefixe), ps = periode_bdh(source);
        if (pp != ps
            && !demande(QStringLiteral("\n Il semble que les années du préfixe ne reflètent pas celles du nom du fichier de "
                                       "données\n\n préfixe : ")
                        + i.prefixe + QStringLiteral("    ( contenant la période =>  ") + pp + QStringLiteral(" )\n\n fichier : ")
                        + source + QStringLiteral("    ( contenant les années =>  ") + ps
                        + QStringLiteral(" )\n\n Continuer ?\n")))
            return;
        // Counts the analyses whose cell is not blank. A missing column has a negative index,
        // which the && stops before the cell is read, so it counts as 0 and leads to the same
        // question as an empty column.
        int libelles = 0, debits = 0;
        const int cl = cherche_colonne(t, QStringLiteral("Libellé")), cd = cherche_colonne(t, QStringLiteral("Débit"));
        for (int l = 1; l <= t.nb_analyses; ++l) {
            libelles += cl >= 0 && !t.cellule(cl, l).trimmed().isEmpty();
            debits += cd >= 0 && !t.cellule(cd, l).trimmed().isEmpty();
        }
        const QString dans = QStringLiteral(" dans ") + source + QStringLiteral("\n\n");
        if (libelles == 0
            && !demande(dans + QStringLiteral(" la colonne Libellé est vide\n\n or elle doit générer un index unique "
                                              "(sample_ID)\n\n Continuer ?\n")))
            return;
        // Reached for a partly filled column: 8 labels for 10 analyses raise this question, while
        // 0 labels raised the previous one.
        if (libelles > 0 && libelles < t.nb_analyses
            && !demande(dans + QStringLiteral(" le nombre d'index ( Libellé ) est différent du nombre d'analyse\n\n")
                        + QString::number(libelles) + QStringLiteral("  index = sample_ID ( Libellé)\n\n")
                        + QString::number(t.nb_analyses) + QStringLiteral("  analyses\n\n Continuer ?\n")))
            return;
        if (debits == 0 && !demande(dans + QStringLiteral(" la colonne Débit est vide\n\n Continuer ?\n")))
            return;
        // Asked here too because the formatting may have been read earlier, when the first step is
        // not run again.
        if ((!colonne_existe(t, QStringLiteral("Heure")) || !colonne_existe(t, QStringLiteral("Minute")))
            && !demande(dans + QStringLiteral(" la colonne Heure ou Minute n'existe pas\n\n Continuer ?\n")))
            return;
        affiche_information(QStringLiteral("===  Test d'unicité des index : sample_ID ( colonne Libellé ) ==="));
        int nb = 0;
        // The call returns the report lines and sets nb to the number of duplicates, which drives
        // everything below.
        const QStringList doublons = doublons_libelle(t, nb);
        QString resume = QStringLiteral("\n===  Test d'index réussi ===\n\n");
        if (nb > 0) {
            QStringList rapport = {QStringLiteral("Test d'index unique : doublon(s) suivant(s).... "),
                                   QString::number(t.nb_analyses) + QStringLiteral(" analyses  => ") + QString::number(nb)
                                       + QStringLiteral(" doublon(s)"),
                                   QString(), QStringLiteral("Ligne\tLibellé\tobs\tdoublon")};
            rapport += doublons;
            // The report goes to the clipboard and to a file before the question is put, so the
            // user has it whichever answer is given. The lines are tab-separated like their
            // heading.
            QApplication::clipboard()->setText(rapport.join(QStringLiteral("\r\n")));
            // completeBaseName removes the last extension only: a prefix "bilan.v2.csv" gives
            // "bilan.v2_ERREURS_index_Libellé.txt".
            const QString erreurs = QDir(i.repertoire).filePath(QFileInfo(i.prefixe).completeBaseName()
                                                                + QStringLiteral("_ERREURS_index_Libellé.txt"));
            ecrire_lignes(erreurs, rapport);
            blocnote(i.repertoire, erreurs);
            // Here yes means stop and correct, the reverse of the other questions in this method,
            // which is why the test has no negation.
            if (demande(QStringLiteral("   ") + QString::number(nb) + QStringLiteral(" doublon(s)  parmi les ")
                        + QString::number(t.nb_analyses)
                        + QStringLiteral(" analysess\n\n Ouverture du fichier d'erreurs d'unicité et copie vers le "
                                         "presse-papier\n\n (Oui) => il faut corriger ces duplicités\n\n (Non) => continuer "
                                         "malgrés tout")))
                return;
            resume = QStringLiteral("\n!!! ") + QString::number(nb) + QStringLiteral(" doublon(s) présent(s) !!!\n\n");
        }
        // The last confirmation before the files are prepared. The size is an estimate: 100
        // analyses with 40 parameters give 100 * (40 + 2) + 5 = 4205 lines.
        if (!demande(resume + QStringLiteral("\nVoulez-vous générer les trois fichiers pour BDH+ \n\n à partir des ")
                     + QString::number(t.nb_analyses) + QStringLiteral(" analyses => environ ")
                     + QString::number(static_cast<long long>(t.nb_analyses) * (formatage.nb_parametres() + 2) + 5)
                     + QStringLiteral(" lignes ?\n")))
            return;
        // The order of the list matters: the first path decides whether the overwrite question is
        // asked, and the third is the one named when no discharge was found.
        const QStringList chemins = fichiers_bdh(i);
        if (QFileInfo::exists(chemins.at(0))
            && !demande(QStringLiteral("\nLes fichiers de préfixe   ") + i.prefixe + QStringLiteral("   existent déjà \n\n")
                        + QFileInfo(chemins.at(0)).fileName() + QStringLiteral("\n\n") + i.repertoire
                        + QStringLiteral("\n\n écraser ?\n")))
            return;
        // The content is fully prepared in memory first, and the problems found on the way travel
        // with it to the writing step.
        const fichiers_prets_bdh p = prepare_fichiers_bdh(t, formatage, i, source);
        QString erreur;
        if (!ecrit_fichiers_bdh(chemins, p, erreur)) {
            // Field problems replace the general error text, as they are what the user can
            // correct. At most the first 20 are listed, to keep the message readable.
            if (!p.problemes.isEmpty())
                erreur = QStringLiteral("Des champs contiennent « ; » ou un saut de ligne ; corrigez-les, aucun fichier "
                                        "n'a été écrit :\n\n")
                         + p.problemes.mid(0, 20).join(QLatin1Char('\n'));
            return affiche_information(erreur);
        }
        // Replaces whatever the clipboard held, including a duplicate report put there above.
        QApplication::clipboard()->setText(p.debits.join(QStringLiteral("\r\n")));
        // This is information, not a failure: the three files have already been written.
        if (p.lignes_debits == 0)
            affiche_information(QStringLiteral(" Fichier ") + QFileInfo(chemins.at(2)).fileName()
                                + QStringLiteral("\n\n il n'y a aucun débit de récupéré,\n vérifier les intitulés de colonnes "
                                                 "NOM, Débit...\n dans ")
                                + source);
        QStringList n;
        for (const QString& c : chemins)
            n << QFileInfo(c).fileName();
        affiche_information(QStringLiteral("3 fichiers générés dans le répertoire\n\n") + i.repertoire + QStringLiteral("\n\n")
                            + n.join(QLatin1Char('\n')) + QStringLiteral("\n\n et le dernier copié dans le presse-papier..."));
        blocnote_multi(chemins);
    }

    // Builds the dialog without filling it; ouvre must follow before it is shown. The widgets are
    // children of d, itself a child of the main window, so nothing is deleted by hand.
    void construit()
    {
        d = new QDialog(f);
        d->setObjectName(QStringLiteral("panneau_bdh"));
        d->setWindowTitle(QStringLiteral("BDH+"));
        auto* v = new QVBoxLayout(d);
        auto* formulaire = new QFormLayout;
        const char* etiquettes[] = {"fichier de description", "nom du fichier de sortie CSV", "repertoire de sortie",
                                    "mail contributeur(s)",   "mail validateur(s)",           "site NAME"};
        for (int k = 0; k < 6; ++k) {
            champs[k] = new QLineEdit(d);
            champs[k]->setObjectName(QStringLiteral("champ_bdh_%1").arg(k + 1));
            marques[k] = new QLabel(QString::number(k + 1), d);
            marques[k]->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
            auto* ligne = new QHBoxLayout;
            ligne->addWidget(champs[k], 1);
            ligne->addWidget(marques[k]);
            // The first field names the workbook and gets buttons to choose and open it; the third
            // is the output folder and gets a folder chooser.
            if (k == 0) {
                auto* autre = new QPushButton(QStringLiteral("choisir un autre fichier ...=>"), d);
                auto* editer = new QPushButton(QStringLiteral("<= Editer"), d);
                ligne->addWidget(autre);
                ligne->addWidget(editer);
                connect(autre, &QPushButton::clicked, this, [this] { choisit_classeur(); });
                connect(editer, &QPushButton::clicked, this, [this] {
                    const QString p = programme_tableur();
                    const QString c = QDir(dossier_formatage).filePath(champs[0]->text().trimmed());
                    // Without a spreadsheet program or without the file, the click does nothing.
                    // The program is started detached, so the dialog neither waits for it nor
                    // closes it.
                    if (!p.isEmpty() && QFileInfo(c).isFile())
                        QProcess::startDetached(p, {QStringLiteral("--calc"), c}, dossier_formatage);
                });
            } else if (k == 2) {
                auto* parcourir = new QPushButton(QStringLiteral("..."), d);
                ligne->addWidget(parcourir);
                connect(parcourir, &QPushButton::clicked, this, [this] {
                    // The chooser starts from the resolved folder, so a relative setting opens
                    // inside the program folder. A cancel leaves the field alone.
                    const QString r = QFileDialog::getExistingDirectory(d, QStringLiteral("Choix du répertoire H+"), ini().repertoire);
                    if (!r.isEmpty())
                        champs[2]->setText(r);
                });
            }
            formulaire->addRow(QString::fromUtf8(etiquettes[k]), ligne);
            // textEdited reports what the user types and not a setText, so the loading done by
            // ouvre does not mark the fields as changed.
            connect(champs[k], &QLineEdit::textEdited, this, [this] { marque(true); });
        }
        v->addLayout(formulaire);
        dossier_classeur = new QLabel(d);
        v->addWidget(dossier_classeur);
        noms = new QLabel(d);
        noms->setObjectName(QStringLiteral("af_nom_3_fichier"));
        v->addWidget(noms);
        auto* boutons = new QHBoxLayout;
        // This button appears only while edits are pending, through marque; the one next to it is
        // always shown. Both call the same method and both ask first.
        reenregistrer = new QPushButton(QStringLiteral("réenregistrer ces 6 champs  =>"), d);
        auto* sauve = new QPushButton(QStringLiteral("vuzUriva.ini : enregistrer ces 6 champs  => "), d);
        auto* utiliser = new QPushButton(QStringLiteral("<=  1- utiliser ce Formatage"), d);
        utiliser->setObjectName(QStringLiteral("bouton_formatage"));
        auto* traiter = new QPushButton(QStringLiteral("2- traiter les données"), d);
        traiter->setObjectName(QStringLiteral("bouton_traiter_bdh"));
        for (QPushButton* b : {reenregistrer, sauve, utiliser, traiter})
            boutons->addWidget(b);
        v->addLayout(boutons);
        apercu = new QPlainTextEdit(d);
        apercu->setReadOnly(true);
        // Each line of the workbook stays on one line of the preview, with horizontal scrolling
        // for the wide ones.
        apercu->setLineWrapMode(QPlainTextEdit::NoWrap);
        v->addWidget(apercu, 1);
        connect(reenregistrer, &QPushButton::clicked, this, [this] { enregistre(false); });
        connect(sauve, &QPushButton::clicked, this, [this] { enregistre(false); });
        connect(utiliser, &QPushButton::clicked, this, [this] { utilise_formatage(); });
        connect(traiter, &QPushButton::clicked, this, [this] { traite(); });
        d->resize(900, 560);
    }

    // The dialog is built at the first use and then kept, hidden between uses. Each opening
    // reloads the settings first, and if that fails it stays hidden.
    void bascule()
    {
        if (!d)
            construit();
        if (d->isVisible()) {
            d->hide();
            return;
        }
        if (!ouvre())
            return;
        // Centred on the main window, then raised by 50 pixels. For a window centred at (800, 500)
        // and a dialog of 900 by 560, the corner is at (350, 170).
        d->move(f->geometry().center() - QPoint(d->width() / 2, d->height() / 2 + 50));
        d->show();
        d->raise();
    }
};

} // namespace

// Call it once the File menu exists and has its entries, since the place of the new action is
// taken from them. The panel and the action both belong to the window.
void installe_panneau_bdh(TForm1* f)
{
    auto* p = new panneau_bdh(f);
    auto* a = new QAction(f);
    a->setObjectName(QStringLiteral("action_bdh"));
    enregistre_texte_compose(a, [] { return QStringLiteral("BDH+..."); });
    // The action goes before the third entry. With fewer than three, value(2) is null and
    // insertAction then appends at the end.
    f->menu_fichier->insertAction(f->menu_fichier->actions().value(2), a);
    QObject::connect(a, &QAction::triggered, p, [p] { p->bascule(); });
}
