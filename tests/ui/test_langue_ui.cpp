/*
 * Checks that the main window's texts follow the chosen language and that its display options take
 * effect, are saved and are read back. Controls register a message number or a function composing
 * their text, and a language change goes through that register to refresh them. The fixture gives
 * each test a new program directory, default parameters and small language files, in which a
 * message without its own wording reads as a language code and its number, such as "fr17".
 * Settings meant to be found at start must be written before the window is created.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "commun/environnement_test.h"
#include "langues_test.h"
#include "ui/fenetre_message.h"
#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {
// The window is not created in SetUp(), because several tests first have to write a parameter or a
// file that the window reads while starting.
class langue_ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, since the language files and parameters used later are looked up in the
        // program directory. The returned object keeps the temporary directory alive until the
        // fixture is destroyed.
        dossier = nouveau_rep_programme();
        reinitialise_etat();
        parametres() = parametres_programme{};
        mode_avec_numero() = false;
        installe_langues_test();
    }
    void TearDown() override
    {
        // Destroys the window while its program directory still exists; dossier is released later,
        // with the fixture.
        fenetre.reset();
        // This switch is shared state: left on, it would put numbers in front of the texts of
        // whatever runs next.
        mode_avec_numero() = false;
    }
    // The new window is built before the assignment destroys the old one, so a test that wants a
    // true restart calls fenetre.reset() first. The returned reference is valid until the window
    // is replaced or reset.
    TForm1& cree()
    {
        fenetre = std::make_unique<TForm1>();
        applique_langue();
        return *fenetre;
    }
    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<TForm1> fenetre;
};

// Every registered text shows the current message of its number.
void verifie_textes_enregistres()
{
    // Counts the texts really compared, since entries without a control, without a message number
    // or of an unhandled class are skipped.
    int vus = 0;
    for (int i = 0; i < nb_textes_enregistres(); ++i) {
        QObject* o = controle_enregistre(i);
        const int n = message_enregistre(i);
        if (!o || n < 0)
            continue;
        QString montre;
        // Tooltips are read from either a widget or an action. If the control were neither, montre
        // would stay empty and the comparison below would fail unless the message were empty too.
        if (sorte_enregistree(i) == sorte_texte::bulle) {
            if (auto* w = qobject_cast<QWidget*>(o))
                montre = w->toolTip();
            else if (auto* a = qobject_cast<QAction*>(o))
                montre = a->toolTip();
        } else if (sorte_enregistree(i) != sorte_texte::legende) {
            // Kinds other than a tooltip or a caption have no single message to compare with.
            continue;
        } else if (auto* a = qobject_cast<QAction*>(o))
            montre = a->text();
        else if (auto* m = qobject_cast<QMenu*>(o))
            montre = m->title();
        else if (auto* b = qobject_cast<QPushButton*>(o))
            montre = b->text();
        else if (auto* l = qobject_cast<QLabel*>(o))
            montre = l->text();
        else
            continue;
        ++vus;
        EXPECT_EQ(montre, texte_message(n)) << "message " << n;
    }
    // Without this the loop could skip everything and still pass.
    EXPECT_GT(vus, 10);
}
} // namespace

TEST_F(langue_ui, textes_de_la_langue_enregistree_des_la_creation)
{
    // No one applies the texts here: the window loads the saved language itself, and every
    // window built after it gets its texts as it registers them.
    ecrire_parametre(QStringLiteral("langage"), k_langue_anglais);
    // Drops messages already in memory, so the English texts below can only come from the file the
    // window loads itself.
    liste_messages().clear();
    fenetre = std::make_unique<TForm1>();
    EXPECT_TRUE(fenetre->menu_langue->MenuItem_anglais->isChecked());
    EXPECT_EQ(fenetre->menu_langue->title(), texte_message(397));
    EXPECT_EQ(texte_message(397), QStringLiteral("&Language"));
    QLabel plus_tard;
    // Registering is enough to set the text: no language change follows before the check.
    enregistre_texte(&plus_tard, 393);
    EXPECT_EQ(plus_tard.text(), QStringLiteral("French"));
}

TEST_F(langue_ui, changer_de_langue_change_tous_les_textes_a_la_fois)
{
    TForm1& f = cree();
    // Called for its effect: this second window exists before the language changes, so its
    // registered texts are tested along with those of the main window.
    Form9();
    EXPECT_TRUE(f.menu_langue->MenuItem_francais->isChecked());
    EXPECT_EQ(f.menu_langue->MenuItem_anglais->text(), QStringLiteral("Anglais"));
    EXPECT_EQ(f.menu_langue->MenuItem_portugais->text(), QStringLiteral("fr683"));
    verifie_textes_enregistres();

    struct cas {
        // A pointer to member lets one loop trigger and check a different menu entry for each
        // case.
        QAction* menu_langues::*element;
        QString fichier;
        QString menu_anglais;
    };
    // MenuItem_portugais is paired with k_langue_espagnol, so the expected label is the Spanish
    // "Inglés". French comes last because the checks after the loop expect French texts.
    for (const cas& c : {cas{&menu_langues::MenuItem_anglais, k_langue_anglais, QStringLiteral("English")},
                         cas{&menu_langues::MenuItem_allemand, k_langue_allemand, QStringLiteral("Englisch")},
                         cas{&menu_langues::MenuItem_portugais, k_langue_espagnol, QStringLiteral("Inglés")},
                         cas{&menu_langues::MenuItem_francais, k_langue_francais, QStringLiteral("Anglais")}}) {
        (f.menu_langue->*c.element)->trigger();
        EXPECT_EQ(etat().fichier_langue, c.fichier);
        EXPECT_TRUE((f.menu_langue->*c.element)->isChecked());
        EXPECT_EQ(f.menu_langue->MenuItem_anglais->text(), c.menu_anglais);
        verifie_textes_enregistres();
    }
    EXPECT_EQ(Form9()->Button_annuler->text(), QStringLiteral("Annuler"));

    // Each trigger flips the numbering. Message 394 goes from "Anglais" to "394 Anglais" and back
    // on the second trigger; the number is put before the "&" of a menu title.
    f.menu_langue->MenuItem_avec_numero->trigger();
    EXPECT_EQ(f.menu_langue->MenuItem_anglais->text(), QStringLiteral("394 Anglais"));
    EXPECT_EQ(Form9()->Button_annuler->text(), QStringLiteral("399 Annuler"));
    EXPECT_EQ(f.menu_options->title(), QStringLiteral("398 &Options"));
    verifie_textes_enregistres();
    f.menu_langue->MenuItem_avec_numero->trigger();
    EXPECT_EQ(f.menu_langue->MenuItem_anglais->text(), QStringLiteral("Anglais"));
}

TEST_F(langue_ui, autres_fichier_hors_du_repertoire_copie_puis_applique)
{
    TForm1& f = cree();
    // English is chosen first because it supplies the messages that the additional file does not
    // define.
    f.menu_langue->MenuItem_anglais->trigger();
    QTemporaryDir ailleurs;
    const QString source = QDir(ailleurs.path()).filePath(QStringLiteral("Vadroline_lng.it.txt"));
    // Only 394 is defined here; the first line carries no message number.
    ecrire_lignes(source, {QStringLiteral("' una riga"), QStringLiteral("394 Inglese")});
    f.choisit_fichier_langue(source);
    // The state keeps the bare file name, not the source path, as the file has been copied into
    // the program directory.
    EXPECT_EQ(etat().fichier_langue, QStringLiteral("Vadroline_lng.it.txt"));
    EXPECT_TRUE(f.menu_langue->MenuItem_autres->isChecked());
    EXPECT_FALSE(f.menu_langue->MenuItem_anglais->isChecked());
    EXPECT_EQ(f.menu_langue->MenuItem_anglais->text(), QStringLiteral("Inglese"));
    // Only that message changed; the rest is English.
    EXPECT_EQ(f.menu_langue->MenuItem_allemand->text(), QStringLiteral("German"));
    EXPECT_TRUE(QFileInfo::exists(chemin_programme(QStringLiteral("Vadroline_lng.it.txt"))));

    // With "avec n°" the additional text also carries its number.
    f.menu_langue->MenuItem_avec_numero->trigger();
    EXPECT_EQ(f.menu_langue->MenuItem_anglais->text(), QStringLiteral("394 Inglese"));
    EXPECT_EQ(f.menu_langue->MenuItem_allemand->text(), QStringLiteral("395 German"));
}

TEST_F(langue_ui, langue_enregistree_cochee_au_demarrage)
{
    ecrire_parametre(QStringLiteral("langage"), k_langue_espagnol);
    TForm1& f = cree();
    EXPECT_TRUE(f.menu_langue->MenuItem_portugais->isChecked());
    EXPECT_EQ(f.menu_langue->MenuItem_anglais->text(), QStringLiteral("Inglés"));
    // The first window has to go before the restart. With the Spanish file removed, the saved
    // choice can no longer be loaded and the next window falls back to French.
    fenetre.reset();
    QFile::remove(chemin_programme(k_langue_espagnol));
    TForm1& g = cree();
    EXPECT_EQ(etat().fichier_langue, k_langue_francais);
    EXPECT_TRUE(g.menu_langue->MenuItem_francais->isChecked());
}

TEST_F(langue_ui, textes_composes_et_actions_suivent_la_langue)
{
    cree();
    // Held by pointer so that the label can be destroyed halfway through the test.
    auto etiquette = std::make_unique<QLabel>();
    int actions = 0;
    // The function is kept and run again at a language change, giving " fr17 " at first and " en17
    // " after English is chosen.
    enregistre_texte_compose(etiquette.get(), [] { return QLatin1Char(' ') + texte_message(17) + QLatin1Char(' '); });
    // Registering does not run the action: the counter is 1, not 2, after the first language
    // change.
    enregistre_action_langue(etiquette.get(), [&] { ++actions; });
    EXPECT_EQ(etiquette->text(), QStringLiteral(" fr17 "));
    const int avant = nb_textes_enregistres();
    fenetre->menu_langue->MenuItem_anglais->trigger();
    EXPECT_EQ(etiquette->text(), QStringLiteral(" en17 "));
    EXPECT_EQ(actions, 1);
    // A destroyed control leaves the table and its action is no longer run.
    etiquette.reset();
    fenetre->menu_langue->MenuItem_francais->trigger();
    // The label had both a text and an action, yet the count drops by one: actions are not counted
    // among the registered texts.
    EXPECT_EQ(nb_textes_enregistres(), avant - 1);
    EXPECT_EQ(actions, 1);
}

TEST_F(langue_ui, bascules_du_menu_options)
{
    // Written before the window is created, as the menu entry takes its initial check mark from
    // this file.
    ecrire_lignes(etat().fichier_parametres, {QStringLiteral("Feuille1-Only = true")});
    TForm1& f = cree();
    EXPECT_TRUE(f.menu_options->MenuItem_feuille1_only->isChecked());
    EXPECT_FALSE(f.menu_options->MenuItem_zoom_molette->isChecked());
    struct cas {
        QAction* menu_options_principal::*element;
        bool parametres_programme::*champ;
    };
    for (const cas& c : {cas{&menu_options_principal::MenuItem_feuille1_only, &parametres_programme::feuille1_only},
                         cas{&menu_options_principal::MenuItem_zoom_molette, &parametres_programme::zoom_molette},
                         cas{&menu_options_principal::MenuItem_barres_defilement, &parametres_programme::barres_defilement}}) {
        // The expected value is relative to the state found, because the entries do not start
        // alike: Feuille1-Only is true from the file and zoom_molette is false.
        const bool avant = parametres().*c.champ;
        (f.menu_options->*c.element)->trigger();
        EXPECT_EQ(parametres().*c.champ, !avant);
        EXPECT_EQ((f.menu_options->*c.element)->isChecked(), !avant);
    }
    // Scroll bars wrap the main window's panels and table, and unwrap them again.
    f.menu_options->MenuItem_barres_defilement->setChecked(false);
    // The pointer is kept to prove that the same widget is put inside the scroll area and later
    // given back as central widget, not rebuilt.
    QWidget* centre = f.centralWidget();
    ASSERT_FALSE(qobject_cast<QScrollArea*>(centre));
    f.menu_options->MenuItem_barres_defilement->setChecked(true);
    auto* defilement = qobject_cast<QScrollArea*>(f.centralWidget());
    ASSERT_TRUE(defilement);
    EXPECT_EQ(defilement->widget(), centre);
    EXPECT_EQ(defilement->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    f.menu_options->MenuItem_barres_defilement->setChecked(false);
    EXPECT_EQ(f.centralWidget(), centre);
    // The loop flipped Feuille1-Only from true to false, so "false" is what has to be read back
    // after writing.
    ecrire_variables_fichier_parametre();
    EXPECT_EQ(lire_parametre(QStringLiteral("Feuille1-Only")), QStringLiteral("false"));
}

TEST_F(langue_ui, affichage_reduit_et_avance)
{
    TForm1& f = cree();
    // isVisible() is true only if the ancestors are shown too, so the window must be shown before
    // the visibility checks.
    f.show();
    auto* avance = new QLabel(QStringLiteral("x"), f.centralWidget());
    avance->show();
    f.enregistre_controle_avance(avance);
    std::vector<bool> reactions;
    // The callback is not run when added: the list checked further down holds just the two
    // changes, true for reduced and then false for advanced.
    f.ajoute_reaction_affichage([&](bool reduit) { reactions.push_back(reduit); });
    EXPECT_TRUE(avance->isVisible());
    EXPECT_EQ(f.affichage->title(), QStringLiteral("Affichage"));
    EXPECT_EQ(f.affichage->boutons->button(0)->text(), QStringLiteral("réduit"));

    QWidget* inserer = f.findChild<QWidget*>(QStringLiteral("Inserer"));
    QWidget* quitter = f.findChild<QWidget*>(QStringLiteral("Quitter"));
    ASSERT_TRUE(inserer && quitter);
    // These controls sit in different sections and were not registered by the test; the reduced
    // display must hide them and the advanced display bring them back.
    const std::vector<QWidget*> des_sections = {f.saisie->valeur_courante, f.recherche->champ_recherche, inserer,
                                                f.calcul->RadioGroup_approximation, f.calcul->Edit_temperature_defaut};
    for (QWidget* w : des_sections)
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
    // Hidden by its owner before the display is reduced: stays hidden afterwards.
    f.saisie->bouton_saisie_globale->hide();

    // Button 0 selects the reduced display and button 1 the advanced one. Reducing also turns on
    // ne_pas_vider_groupe, in both the menu and the parameters, and returning to advanced turns it
    // off.
    f.affichage->boutons->button(0)->click();
    EXPECT_FALSE(avance->isVisible());
    for (QWidget* w : des_sections)
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    EXPECT_TRUE(quitter->isVisible());
    EXPECT_TRUE(f.calcul->Panel_calculer->isVisible());
    EXPECT_TRUE(parametres().options_minimum);
    EXPECT_TRUE(f.menu_options->MenuItem_ne_pas_vider_groupe->isChecked());
    EXPECT_TRUE(parametres().ne_pas_vider_groupe);
    // A control added later in the reduced display is hidden at once.
    auto* tardif = new QLabel(QStringLiteral("y"), f.centralWidget());
    // Shown explicitly first, so that the hiding can only come from the registration below.
    tardif->show();
    f.enregistre_controle_avance(tardif);
    EXPECT_FALSE(tardif->isVisible());

    f.affichage->boutons->button(1)->click();
    EXPECT_TRUE(avance->isVisible());
    for (QWidget* w : des_sections)
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
    EXPECT_FALSE(f.saisie->bouton_saisie_globale->isVisible());
    EXPECT_TRUE(tardif->isVisible());
    EXPECT_FALSE(parametres().ne_pas_vider_groupe);
    EXPECT_EQ(reactions, (std::vector<bool>{true, false}));

    // Saved the way the exit procedure saves, and read back at the next start.
    f.affichage->boutons->button(0)->click();
    f.menu_options->MenuItem_feuille1_only->setChecked(true);
    f.menu_quitter_sans_confirmation->setChecked(true);
    f.case_aide_flottante->setChecked(true);
    f.ecrit_parametres();
    fenetre.reset();
    // Back to defaults in memory, so what the second window shows must have been read from the
    // saved parameters. The first window is destroyed before this, and f must not be used any
    // more.
    parametres() = parametres_programme{};
    TForm1& g = cree();
    EXPECT_TRUE(g.affichage->boutons->button(0)->isChecked());
    EXPECT_TRUE(g.menu_options->MenuItem_feuille1_only->isChecked());
    EXPECT_TRUE(g.menu_options->MenuItem_ne_pas_vider_groupe->isChecked());
    EXPECT_TRUE(g.menu_quitter_sans_confirmation->isChecked());
    EXPECT_TRUE(g.case_aide_flottante->isChecked());
}

TEST_F(langue_ui, listes_ouvertes_dans_l_editeur)
{
    TForm1& f = cree();
    // A stand-in editor records what it was asked to open.
    const QString trace = chemin_programme(QStringLiteral("trace.txt"));
    const QString editeur = chemin_programme(QStringLiteral("editeur.sh"));
    // The script appends its first argument to the trace file, giving one line for each file
    // opened.
    ecrire_octets(editeur, (QStringLiteral("#!/bin/sh\necho \"$1\" >> '") + trace + QStringLiteral("'\n")).toUtf8());
    // The owner's execute permission is needed for the script to be started as a program.
    QFile::setPermissions(editeur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    parametres().editeur_texte = editeur;
    QStringList titres;
    // Captured by reference, so the same responder refuses the first request and accepts the
    // second.
    QChar reponse = QLatin1Char('N');
    installe_repondeur_dialogue([&](const QString& titre, const QString&, const QString& texte, const QString& non,
                                    const QString& oui) {
        // Joining the four strings lets one comparison check the title, the question and both
        // button labels.
        titres.append(titre + QLatin1Char('|') + texte + QLatin1Char('|') + non + QLatin1Char('|') + oui);
        return reponse;
    });
    f.menu_options->MenuItem_correspondance->trigger();
    reponse = QLatin1Char('O');
    f.menu_options->MenuItem_correspondance->trigger();
    // Removed before the local variables it refers to go out of scope.
    installe_repondeur_dialogue(nullptr);
    ASSERT_EQ(titres.size(), 2);
    EXPECT_EQ(titres.first(), QStringLiteral("fr814|\rfr815|Non|Oui"));
    QStringList notes;
    installe_afficheur_information([&](const QString& t) { notes.append(t); });
    f.menu_options->MenuItem_rep_openoffice->trigger();
    f.menu_options->MenuItem_rep_winphreeqc->trigger();
    f.menu_options->MenuItem_rep_R->trigger();
    installe_afficheur_information(nullptr);
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes.at(0), QStringLiteral("  le fichier <rep_nom_openoffice_scalc.txt>\r  présent dans le répertoire ")
                               + rep_programme()
                               + QStringLiteral("\rdevrait contenir le répertoire de Open(Libre)Office en 2ème ligne"
                                                "\r                 et le nom de l'exécutable en 3ème ligne"));
    EXPECT_TRUE(notes.at(2).endsWith(QStringLiteral("\r   en ligne 10 le script de calcul")));

    // The correspondence file appears once although its entry was triggered twice, since the
    // answer 'N' must not open it.
    const QStringList attendus = {chemin_programme(QStringLiteral("Vadrolines_correspondance.txt")),
                                  chemin_programme(QStringLiteral("rep_nom_openoffice_scalc.txt")),
                                  chemin_programme(QStringLiteral("rep_nom_winphreeqc.txt")),
                                  chemin_programme(QStringLiteral("rep_nom_R_script.txt"))};
    QElapsedTimer t;
    t.start();
    // The editor runs as a separate process, so its output arrives later. The loop handles events
    // in slices of at most 20 ms and gives up after 5 seconds, leaving the comparison below to
    // fail.
    while (lire_lignes(trace).size() < attendus.size() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList ouverts = lire_lignes(trace);
    // The processes may finish in any order, so both lists are sorted before they are compared.
    ouverts.sort();
    QStringList tries = attendus;
    tries.sort();
    EXPECT_EQ(ouverts, tries);
}

TEST_F(langue_ui, chaque_texte_enregistre_existe_dans_les_fichiers_livres)
{
    const QString donnees = QStringLiteral(VADROLINES_DONNEES_SOURCE);
    for (const QString& nom : {k_langue_francais, k_langue_anglais})
        if (!QFileInfo::exists(QDir(donnees).filePath(nom)))
            GTEST_SKIP() << "language file " << nom.toStdString() << " not shipped in data/ yet";
    // Both windows are created to fill the register of texts; the loop then walks that register
    // against the shipped files.
    cree();
    Form9();
    for (const QString& nom : {k_langue_francais, k_langue_anglais}) {
        // QFile::copy() does not overwrite, so the small test file of the same name has to be
        // removed first.
        QFile::remove(chemin_programme(nom));
        ASSERT_TRUE(QFile::copy(QDir(donnees).filePath(nom), chemin_programme(nom)));
        ASSERT_TRUE(lire_fichier_langue(nom));
        for (int i = 0; i < nb_textes_enregistres(); ++i) {
            const int n = message_enregistre(i);
            if (n < 0)
                continue;
            // A message counts as absent when it is blank or starts with "ww(". The message list
            // is checked directly, so the controls need no refresh after each file is read.
            EXPECT_FALSE(texte_message(n).trimmed().isEmpty() || texte_message(n).startsWith(QStringLiteral("ww(")))
                << nom.toStdString() << ": message " << n;
        }
    }
}

// The standard dialogs speak the chosen language: Qt's own translations follow the menu.
TEST_F(langue_ui, dialogues_standard_dans_la_langue_choisie)
{
    // The code is the part between the last two dots, in lower case: "Vadroline_lngX.PT.txt" gives
    // "pt", and "langue.txt", with a single dot, gives an empty string.
    EXPECT_EQ(code_langue(k_langue_allemand), QStringLiteral("de"));
    EXPECT_EQ(code_langue(QStringLiteral("Vadroline_lngX.PT.txt")), QStringLiteral("pt"));
    EXPECT_EQ(code_langue(QStringLiteral("langue.txt")), QString());
    TForm1& f = cree();
    // Also a probe: it returns false when Qt's translation files cannot be loaded, and the test is
    // then skipped.
    if (!charge_traductions_qt(k_langue_francais))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    struct cas {
        QString fichier, annuler, regarder;
    };
    for (const cas& c : {cas{k_langue_francais, QStringLiteral("Annuler"), QStringLiteral("Voir dans :")},
                         cas{k_langue_allemand, QStringLiteral("Abbrechen"), QString()},
                         cas{k_langue_anglais, QStringLiteral("Cancel"), QStringLiteral("Look in:")}}) {
        f.choisit_langue(c.fichier);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.annuler) << c.fichier.toStdString();
        const QString regarder = QCoreApplication::translate("QFileDialog", "Look in:");
        // An empty expected text means that the exact wording is left open: it must merely differ
        // from the English source text.
        if (c.regarder.isEmpty())
            EXPECT_NE(regarder, QStringLiteral("Look in:"));
        else
            EXPECT_EQ(regarder, c.regarder) << c.fichier.toStdString();
    }
    // Translators belong to the application, not to the window, so they are unloaded here.
    // translate() then returns the source text again.
    charge_traductions_qt(QString());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
