/*
 * Puts the workbook commands in the main window's File menu and carries them out. Files chosen by
 * the user or handed over by path go through one batch routine: a lone workbook opens the sheet
 * window and is imported when that window calls back, while several files are imported one after
 * the other without it. One long-lived object holds the two windows and the import log that these
 * steps share. The model commands write a workbook beside the program's files, unless an existing
 * copy is kept, and show it in the spreadsheet program found from a list file or on PATH.
 */
#include "ui/commandes_classeurs.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "groups/groupes.h"
#include "io/classeur.h"
#include "io/ecriture_xlsx.h"
#include "io/import_classeur.h"
#include "io/modeles_classeurs.h"
#include "io/nature_fichier.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_choix_feuille.h"
#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include "chem/calcul.h"

#include <QAction>
#include <QLabel>
#include <QCollator>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>

namespace {

// True when the spreadsheet setting is "Texte"; the menu commands then show message 897 and touch
// no workbook.
bool texte_seul() { return parametres().tableur == QLatin1String("Texte"); }

// The unit of several files at once: closing the question cancels.
bool demande_unite(TForm1* f, const QStringList& fichiers, unite_import& unite)
{
    QMessageBox q(f);
    q.setWindowTitle(f->titre_de_base().trimmed());
    QStringList noms;
    for (const QString& c : fichiers)
        noms << QFileInfo(c).fileName();
    q.setText(texte_message(1107));
    q.setInformativeText(noms.join(QLatin1Char('\n')));
    // The index of the clicked button is cast to unite_import, so the labels must stay in the
    // order of its values: a click on "meq/L" (i = 1) gives the unit of value 1. On Cancel or
    // Escape no button matches and `unite` keeps what the caller put in it.
    QPushButton* boutons[3];
    const char* textes[] = {"mg/L", "meq/L", "mmol/L"};
    for (int i = 0; i < 3; ++i)
        boutons[i] = q.addButton(QString::fromLatin1(textes[i]), QMessageBox::AcceptRole);
    q.addButton(QMessageBox::Cancel);
    q.setEscapeButton(QMessageBox::Cancel);
    q.exec();
    for (int i = 0; i < 3; ++i)
        if (q.clickedButton() == boutons[i]) {
            unite = static_cast<unite_import>(i);
            return true;
        }
    return false;
}

// State shared by the menu actions and the callbacks of the sheet window. The windows are only
// pointed to, not owned; the log is a member so that every workbook of a batch writes to the same
// one.
struct commandes_classeurs {
    TForm1* f;
    TForm_choix_xls* choix;
    journal_import journal;

    // Reads the sheet window and the settings anew at each call, so a unit fixed by
    // traite_fichiers or a setting changed by the previous workbook counts for the next one.
    options_lot_classeurs options(int feuille) const
    {
        options_lot_classeurs o;
        o.feuille = feuille;
        o.import.filtre = choix->filtre();
        o.import.du = choix->du();
        o.import.au = choix->au();
        o.import.unite = choix->unite();
        o.import.ne_pas_vider_groupe = parametres().ne_pas_vider_groupe;
        o.import.n_col_lointaine = parametres().n_col_lointaine;
        o.import.calcul = [w = f] { w->calcul_general_tableau(); };
        return o;
    }

    // One workbook of a batch of n; false when the batch must stop.
    bool importe(const QString& chemin, int k, int n, int feuille, resultat_import_classeur& r)
    {
        options_lot_classeurs o = options(feuille);
        const progression p = f->progression_longue();
        // The callback holds `p` by reference: `o` must not be used once this method has returned.
        o.import.progression = [&p](int fait, int total) { return p.continuer(fait, total); };
        f->debut_operation_longue(chemin);
        bool arret = false;
        r = importe_classeur(f->table, chemin, k, n, o, journal, arret);
        f->fin_operation_longue();
        if (r.issue == issue_classeur::reussi) {
            // The table now differs from what was last saved. The flag is raised only for an
            // import that succeeded.
            etat().donnees_modifiees = true;
            // The import can turn this setting on. It is copied to the parameters, where options()
            // finds it for the next workbooks, and to the menu item so that its tick agrees.
            if (r.ne_pas_vider_groupe) {
                parametres().ne_pas_vider_groupe = true;
                if (f->menu_options->MenuItem_ne_pas_vider_groupe)
                    f->menu_options->MenuItem_ne_pas_vider_groupe->setChecked(true);
            }
            // Legends found below the analyses, for the groups still unnamed.
            grille_texte& legendes = grille_legendes();
            // Groups count from 1 and the list from 0: group 1 takes legendes.at(0). With three
            // legends g runs from 1 to 3, and legends beyond k_nb_groupes are dropped. A cell that
            // already has text is left alone.
            for (int g = 1; g <= r.legendes.size() && g <= k_nb_groupes; ++g)
                if (legendes.cellule(1, g).trimmed().isEmpty())
                    legendes.fixe_cellule(1, g, r.legendes.at(g - 1));
        }
        f->af_nb_analyse();
        // Two ways to stop: the import itself asks for it through `arret`, or the program-wide
        // stop flag is up. A workbook that merely failed does not stop the batch by itself.
        return !arret && !etat().arret_demande;
    }

    void fin_du_lot()
    {
        // The log is written to disk only when it holds errors, and the editor opens only if that
        // writing succeeded.
        if (journal.nb_erreurs() > 0 && journal.ecrit())
            blocnote(rep_programme(), journal.chemin());
    }

    // False when the workbook cannot be read: the table and the file it came from stay.
    bool montre_choix(const QString& chemin)
    {
        QStringList feuilles;
        QString erreur;
        if (!liste_feuilles_classeur(chemin, feuilles, erreur)) {
            affiche_information(QStringLiteral("Impossible de lire la liste des feuilles :\r\n") + erreur);
            // With analyses in the table the label still names the file they came from, so it is
            // reset only when the table is empty.
            if (f->table.nb_analyses == 0)
                f->label_fichier->setText(texte_message(2));
            return false;
        }
        choix->montre_classeur(chemin, feuilles);
        choix->ecrit_memo(texte_message(950));
        // The main window waits, as for every tool window; this one keeps its own size.
        f->ouvre_fenetre_outil(nullptr);
        choix->resize(640, 440);
        // Half of 640 x 440 is 320 x 220, which centres the window on the main one.
        choix->move(f->geometry().center() - QPoint(320, 220));
        choix->show();
        choix->raise();
        choix->activateWindow();
        return true;
    }

    // "Traiter " of the sheet window.
    void traite_feuille()
    {
        // A copy of the path, since montre_choix may have to show the same workbook again after
        // the import.
        const QString chemin = choix->chemin();
        // The main window was disabled while the sheet window was open; it must be usable again
        // before the import and its messages.
        f->setEnabled(true);
        choix->hide();
        resultat_import_classeur r;
        // The returned value only tells a batch whether to go on; with one workbook, r.issue
        // decides what follows.
        importe(chemin, 1, 1, choix->feuille_courante(), r);
        fin_du_lot();
        if (r.issue == issue_classeur::reussi) {
            f->finalise_lecture(chemin);
        } else if (r.issue == issue_classeur::sans_nom || r.issue == issue_classeur::bornes_invalides) {
            // Another sheet, or other bounds, may do.
            montre_choix(chemin);
            // Comes after montre_choix, which writes its own text in the memo first.
            choix->ecrit_memo(r.detail);
        }
    }

    // "Traiter des fichiers Excel": one or several workbooks (and data files).
    void ouvre()
    {
        if (texte_seul()) {
            affiche_message(897);
            f->lire_fichier_donnees(true);
            return;
        }
        const QString dossier = lire_parametre(QStringLiteral("rep_xls"), rep_programme());
        // A cancelled dialog gives an empty list: no replacement question is asked and
        // traite_fichiers returns at once.
        QStringList fichiers = QFileDialog::getOpenFileNames(
            f, texte_message(108), dossier,
            texte_message(109) + QStringLiteral(" (*.xls *.xlsx *.ods *.dia *.XLS *.XLSX *.ODS *.DIA);;")
                + texte_message(682) + QStringLiteral(" (*)"));
        // A workbook replaces the table: a modified one is offered for saving first (a data
        // file asks on its own road).
        if (std::any_of(fichiers.cbegin(), fichiers.cend(), [](const QString& c) { return est_classeur(c); })
            && !f->accepte_remplacement())
            return;
        traite_fichiers(fichiers);
    }

    // Workbooks are imported here without asking about a modified table, so the caller must ask
    // first, as ouvre and ouvre_fichier_confie do. The list is taken by value because it is sorted
    // here.
    void traite_fichiers(QStringList fichiers)
    {
        if (fichiers.isEmpty())
            return;
        // Numeric order on the file name alone, whatever the folder: "puits2.xls" comes before
        // "puits10.xls".
        QCollator ordre;
        ordre.setNumericMode(true);
        std::sort(fichiers.begin(), fichiers.end(),
                  [&ordre](const QString& a, const QString& b) { return ordre.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0; });
        const int n = static_cast<int>(fichiers.size());
        // Several files skip the sheet window, so the unit is asked once for all of them and
        // stored there, where options() reads it. Cancelling leaves before any file is read.
        if (n > 1) {
            unite_import u = choix->unite();
            if (!demande_unite(f, fichiers, u))
                return;
            choix->fixe_unite(u);
        }
        // A stop asked during an earlier operation would otherwise end this batch after its first
        // workbook.
        etat().arret_demande = false;
        const QString titre_avant = f->windowTitle();
        int lus = 0;
        for (int k = 1; k <= n; ++k) {
            const QString& chemin = fichiers.at(k - 1);
            // Saved for each file, even one that is then skipped; "rep_xls" is the folder where
            // ouvre starts next time.
            ecrire_parametre(QStringLiteral("rep_xls"), QFileInfo(chemin).absolutePath());
            ecrire_parametre(QStringLiteral("rep_dia"), QFileInfo(chemin).absolutePath());
            f->setWindowTitle(f->titre_de_base() + QFileInfo(chemin).fileName());
            if (est_fichier_dia(chemin)) {
                // QFileInfo gives size 0 for a missing file too, so that case gets the same
                // message.
                if (QFileInfo(chemin).size() == 0) {
                    affiche_information(chemin + QStringLiteral("\n\n") + texte_message(1128));
                    continue;
                }
                if (f->ouvre_selon_table(chemin, texte_message(178), true)) {
                    ++lus;
                    // In a batch the summary label at the end takes the place of this step.
                    if (n == 1)
                        f->finalise_lecture(chemin);
                }
                continue;
            }
            // Searched in the upper-cased name, so ".xla" and ".xlam" are both caught, and before
            // est_classeur has its say.
            if (QFileInfo(chemin).fileName().toUpper().contains(QLatin1String(".XLA"))) {
                // An add-in holds macros, not analyses.
                affiche_information(texte_message(1111) + QFileInfo(chemin).fileName() + texte_message(1112)
                                    + QStringLiteral("\n\n") + texte_message(1113) + QLatin1Char('\n'));
                continue;
            }
            // Files of other kinds are passed over without a message and are not counted as read.
            if (!est_classeur(chemin))
                continue;
            // The rest happens later, in traite_feuille, when the user confirms a sheet; the
            // summary below is therefore skipped. The old title comes back only if the sheets
            // could not be listed.
            if (n == 1) {
                if (!montre_choix(chemin))
                    f->setWindowTitle(titre_avant);
                return;
            }
            resultat_import_classeur r;
            // A batch takes sheet number 1 of each workbook. Success is counted before the stop is
            // tested, so a workbook read just before a stop still counts.
            const bool suite = importe(chemin, k, n, 1, r);
            if (r.issue == issue_classeur::reussi)
                ++lus;
            if (!suite)
                break;
        }
        fin_du_lot();
        if (n > 1) {
            f->label_fichier->setText(QString::number(lus) + texte_message(111) + QLatin1Char(' ')
                                      + QFileInfo(fichiers.first()).absolutePath());
            if (f->titre_fenetres)
                f->titre_fenetres(QString());
        } else if (lus == 0) {
            f->label_fichier->setText(texte_message(110));
        }
    }

    // "Fichier Excel normé": an empty workbook headed by the standard columns, which the
    // program writes itself, then shown in the spreadsheet program.
    void classeur_norme()
    {
        if (texte_seul()) {
            affiche_message(897);
            return;
        }
        if (dialogue_message(QString(), QStringLiteral("NO"), texte_message(23) + QStringLiteral(" ?")) != u'O')
            return;
        const QString chemin = chemin_programme(QStringLiteral("__Fichier exemple1.xlsx"));
        // Refusing the replacement does not end the command: the existing copy is opened as it is.
        if (remplace_copie(chemin)) {
            grille_texte vide;
            init_tableau_standard(vide, lire_colonnes_supplementaires());
            // With no analyses, only the column headings set by init_tableau_standard are there to
            // write.
            vide.nb_analyses = 0;
            QString erreur;
            if (!ecrit_tableau_xlsx(vide, chemin, erreur)) {
                affiche_information(QStringLiteral("+ erreur de copie: ") + erreur);
                return;
            }
        }
        ouvre_modele(chemin);
    }

    // A model workbook is written beside the program's files; an older copy the user may have
    // filled in is replaced only when the user says so (the rules of the standard workbook).
    bool remplace_copie(const QString& chemin)
    {
        // True means "write the file": it does not exist yet, or the user answered O.
        if (!QFileInfo::exists(chemin))
            return true;
        return dialogue_message(texte_message(852) + QLatin1Char(' ') + chemin, QStringLiteral("NO"),
                                chemin + QStringLiteral("\r\r") + texte_message(853) + QStringLiteral("\r\r")
                                    + texte_message(854),
                                QString(), texte_message(855))
               == u'O';
    }

    // The shipped template (".xl0") copied under the name of what it holds (".xlsx"), so that
    // no spreadsheet program warns of a name that does not match the content.
    bool copie_modele(const QString& modele, const QString& chemin)
    {
        QFile source(chemin_programme(modele));
        if (!source.open(QIODevice::ReadOnly)) {
            affiche_information(QStringLiteral("Le fichier < ") + QDir::toNativeSeparators(rep_programme() + modele)
                                + QStringLiteral(" > n'a pas été trouvé"));
            return false;
        }
        const resultat_ecriture r = enregistre_octets(chemin, source.readAll());
        if (!r)
            affiche_information(QStringLiteral("++ erreur de copie: ") + source.fileName() + QStringLiteral("\n -> \n")
                                + chemin + QLatin1Char('\n') + r.raison);
        return static_cast<bool>(r);
    }

    void ouvre_modele(const QString& chemin)
    {
        // Adds the owner's write permission and keeps the others, since the user is meant to fill
        // the model in and save it.
        QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::WriteOwner);
        montre_dans_tableur(chemin);
    }

    // "Modèle Balance.xls ": the ionic-balance model, to be filled in by hand.
    void modele_balance()
    {
        if (texte_seul()) {
            affiche_message(897);
            return;
        }
        if (dialogue_message(QString(), QStringLiteral("NO"), QStringLiteral(" Modèle Balance.xls ?")) != u'O')
            return;
        const QString chemin = chemin_programme(QStringLiteral("Balance.xlsx"));
        // Returns only when a wanted copy failed; if the user keeps the old file, copie_modele is
        // not called and that file is opened.
        if (remplace_copie(chemin) && !copie_modele(QStringLiteral("Balance.xl0"), chemin))
            return;
        ouvre_modele(chemin);
    }

    // "C14": the radiocarbon model with the table's analyses written in, values and formulas at
    // once (whatever the spreadsheet program); without analyses, the shipped worked example.
    void modele_c14()
    {
        if (texte_seul()) {
            affiche_message(897);
            return;
        }
        const QString chemin = chemin_programme(QStringLiteral("C14 FH RS 2f.xlsx"));
        if (remplace_copie(chemin)) {
            if (f->table.nb_analyses > 0) {
                QString erreur;
                if (!ecrit_modele_c14(chemin, analyses_c14(f->table), erreur)) {
                    affiche_information(QStringLiteral("+ erreur de copie: ") + erreur);
                    return;
                }
            } else if (!copie_modele(QStringLiteral("C14 FH RS 2f.xl0"), chemin)) {
                return;
            }
        }
        ouvre_modele(chemin);
    }

    void montre_dans_tableur(const QString& chemin)
    {
        const QString programme = programme_tableur();
        if (programme.isEmpty()) {
            if (dialogue_message(QStringLiteral(" Problème de lancement de Open/LibreOffice "), QStringLiteral("NO"),
                                 QStringLiteral("le fichier <rep_nom_openoffice_scalc.txt> \n\rcontient des "
                                                "renseignements erronés\r\rVoulez-vous éditer ce fichier ? \r\r"))
                == u'O')
                blocnote(rep_programme(), QStringLiteral("rep_nom_openoffice_scalc.txt"));
            return;
        }
        // Arguments go as a list, without a shell, so a path with spaces such as "C14 FH RS
        // 2f.xlsx" stays one argument. Being detached, the spreadsheet outlives this program.
        QProcess::startDetached(programme, {QStringLiteral("--calc"), QFileInfo(chemin).absoluteFilePath()},
                                QFileInfo(chemin).absolutePath());
    }

    // "Voir Excel ": the workbook shown in the spreadsheet program, started on its own.
    void voir()
    {
        if (texte_seul()) {
            affiche_message(897);
            return;
        }
        // The workbook last shown in the sheet window comes before the main window's current file.
        // The test below keeps data files and vanished files away from the spreadsheet.
        const QString chemin = choix->chemin().isEmpty() ? f->fichier_courant : choix->chemin();
        if (chemin.isEmpty() || !QFileInfo(chemin).isFile() || !est_classeur(chemin)) {
            affiche_message(2);
            return;
        }
        montre_dans_tableur(chemin);
    }
};

} // namespace

QString programme_tableur()
{
    bool ok = false;
    const QStringList l = lire_lignes(chemin_programme(QStringLiteral("rep_nom_openoffice_scalc.txt")), &ok);
    // The second line is the folder and the third the program: "/opt/office/program" and "soffice"
    // give "/opt/office/program/soffice". The first line is not used. A short list, or a result
    // that is not executable, falls through to the search on PATH.
    if (ok && l.size() >= 3) {
        const QString p = QDir(l.at(1).trimmed()).filePath(l.at(2).trimmed());
        if (QFileInfo(p).isExecutable())
            return p;
    }
    for (const char* nom : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(nom));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

void installe_commandes_classeurs(TForm1* f, TForm_choix_xls* choix)
{
    auto* c = new commandes_classeurs{f, choix, {}};
    // The callbacks below keep the bare pointer `c`, so it has to live as long as the main window;
    // the window's destruction frees it.
    QObject::connect(f, &QObject::destroyed, [c] { delete c; });

    auto* ouvrir = new QAction(f);
    ouvrir->setObjectName(QStringLiteral("action_traiter_classeurs"));
    enregistre_texte(ouvrir, 17);
    enregistre_texte(ouvrir, 16, sorte_texte::bulle);
    // All five actions are inserted before this same entry, the menu's second, so they appear in
    // the order of the code. If the menu has fewer than two entries, value(1) is null and
    // insertAction appends instead.
    QAction* avant = f->menu_fichier->actions().value(1);
    f->menu_fichier->insertAction(avant, ouvrir);
    QObject::connect(ouvrir, &QAction::triggered, f, [c] { c->ouvre(); });

    auto* voir = new QAction(f);
    voir->setObjectName(QStringLiteral("action_voir_classeur"));
    enregistre_texte_compose(voir, [] { return QStringLiteral("Voir le classeur dans le tableur"); });
    f->menu_fichier->insertAction(avant, voir);
    QObject::connect(voir, &QAction::triggered, f, [c] { c->voir(); });

    auto* norme = new QAction(f);
    norme->setObjectName(QStringLiteral("action_classeur_norme"));
    enregistre_texte(norme, 23);
    f->menu_fichier->insertAction(avant, norme);
    QObject::connect(norme, &QAction::triggered, f, [c] { c->classeur_norme(); });

    auto* balance = new QAction(f);
    balance->setObjectName(QStringLiteral("action_modele_balance"));
    enregistre_texte_compose(balance, [] { return QStringLiteral("Modèle Balance.xls "); });
    f->menu_fichier->insertAction(avant, balance);
    QObject::connect(balance, &QAction::triggered, f, [c] { c->modele_balance(); });

    auto* c14 = new QAction(f);
    c14->setObjectName(QStringLiteral("action_modele_c14"));
    enregistre_texte_compose(c14, [] { return QStringLiteral("C14"); });
    f->menu_fichier->insertAction(avant, c14);
    QObject::connect(c14, &QAction::triggered, f, [c] { c->modele_c14(); });

    choix->traiter = [c] { c->traite_feuille(); };
    choix->quitter = [f] { f->close(); };
    // Command line, recent files and the data-file road hand workbooks over here.
    f->ouvrir_classeur = [c](const QString& chemin) {
        // This road skips the file dialog and, for workbooks, the question about a modified table.
        // True is returned whatever becomes of the reading.
        c->traite_fichiers({chemin});
        return true;
    };
}
