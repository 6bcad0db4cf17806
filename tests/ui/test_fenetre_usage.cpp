// The main window as a user meets it: questions answered during a read, nothing replaced
// without the offer to save it, the program's own files appended, a window that fits the
// screen, a cancelled reopening that leaves the file name, and an edited row worked out again.
#include "app/dialogue.h"
#include "app/etat.h"
#include "app/fichiers_recents.h"
#include "app/messages.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_message.h"
#include "ui/fenetre_principale.h"
#include "ui/grille_analyses.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
const QString k_exemple = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");

class fenetre_usage : public ::testing::Test {
protected:
    void SetUp() override
    {
        rep = std::make_unique<rep_programme_temporaire>();
        reinitialise_etat();
        initialise_tables_chimie();
        f = std::make_unique<TForm1>();
        f->resize(1200, 700);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString& texte, const QString&,
                                           const QString&) {
            questions << texte;
            return reponses.isEmpty() ? QChar('E') : reponses.takeFirst();
        });
        installe_afficheur_information([this](const QString& t) { informations << t; });
    }
    void TearDown() override
    {
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
        f.reset();
    }
    int col(const char* nom) const { return cherche_colonne(f->table, QString::fromUtf8(nom)); }
    QString cellule(const char* nom, int ligne) const { return f->table.cellule(col(nom), ligne); }
    // The exemple read, then one value typed in "Nouvelle valeur": a modified table.
    void exemple_modifie()
    {
        ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
        ASSERT_FALSE(etat().donnees_modifiees);
        f->fixe_cellule_courante(col("pH"), 1);
        f->saisie->nouvelle_valeur->setText(QStringLiteral("8,2"));
        f->valide_nouvelle_valeur();
        ASSERT_TRUE(etat().donnees_modifiees);
    }
    QString ecrit(const QString& nom, const QByteArray& octets)
    {
        const QString chemin = dossier.filePath(nom);
        EXPECT_TRUE(ecrire_octets(chemin, octets));
        return chemin;
    }

    std::unique_ptr<rep_programme_temporaire> rep;
    QTemporaryDir dossier;
    std::unique_ptr<TForm1> f;
    QList<QChar> reponses;
    QStringList questions, informations;
};
} // namespace

// A question raised while a file is being read takes its answer from the keyboard and the
// mouse, delivered as the desktop delivers them: to the top-level window first.
TEST_F(fenetre_usage, question_pendant_une_lecture_prend_sa_reponse)
{
    installe_dialogues_graphiques();
    f->debut_operation_longue(k_exemple);
    bool bloquee = false;
    // Should the question never take its answer, this ends it (and the test fails) instead of
    // hanging the suite.
    QTimer secours;
    secours.setSingleShot(true);
    QObject::connect(&secours, &QTimer::timeout, [&bloquee] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            bloquee = true;
            d->done(0);
        }
    });
    struct cas {
        int touche;  // 0: a click on "Oui"
        char attendu;
    };
    for (const cas& c : {cas{Qt::Key_Return, 'O'}, cas{Qt::Key_Escape, 'E'}, cas{0, 'O'}}) {
        QTimer::singleShot(50, [c] {
            TForm9* q = Form9();
            QWindow* fenetre = q->windowHandle();
            ASSERT_NE(fenetre, nullptr);
            if (c.touche)
                QTest::keyClick(fenetre, static_cast<Qt::Key>(c.touche));
            else
                QTest::mousePress(fenetre, Qt::LeftButton, {},
                                  q->Button_oui->mapTo(q, q->Button_oui->rect().center()));
        });
        secours.start(3000);
        EXPECT_EQ(dialogue_message(QStringLiteral("Groupes"), QStringLiteral("NOE"), QStringLiteral("Garder ?")),
                  QLatin1Char(c.attendu))
            << c.touche;
        EXPECT_FALSE(bloquee) << c.touche;
        bloquee = false;
    }
    secours.stop();
    EXPECT_TRUE(f->operation_en_cours());
    f->fin_operation_longue();
}

// Import, open and reopen over a modified table first offer to save it; "Annuler" keeps it.
TEST_F(fenetre_usage, remplacer_un_tableau_modifie_propose_de_l_enregistrer)
{
    const QString texte = ecrit(QStringLiteral("a.txt"), "#unit=mg/L\nNom\tCa\tpH\nP1\t20\t7\n");
    struct cas {
        const char* quoi;
        std::function<void(TForm1&)> action;
    };
    const cas actions[] = {
        {"import", [&](TForm1& w) { w.importe_fichier_texte(texte); }},
        {"ouverture", [&](TForm1& w) { w.ouvre_selon_table(texte, QStringLiteral("t"), true); }},
        {"fichier affiché", [&](TForm1& w) {
             w.fichier_courant = k_exemple;
             w.rouvre_fichier_affiche();
         }},
    };
    for (const cas& c : actions) {
        exemple_modifie();
        // The reopening of a data file first asks "replace or append" (Yes: replace).
        const bool question_avant = std::string(c.quoi) == "fichier affiché";
        questions.clear();
        reponses = question_avant ? QList<QChar>{QChar('O'), QChar('E')} : QList<QChar>{QChar('E')};
        c.action(*f);
        ASSERT_FALSE(questions.isEmpty()) << c.quoi;
        EXPECT_TRUE(questions.last().contains(texte_message(1157))) << c.quoi;
        EXPECT_EQ(f->table.nb_analyses, 50) << c.quoi;
        EXPECT_EQ(double(valeur_nombre(cellule("pH", 1))), 8.2) << c.quoi;
        if (std::string(c.quoi) == "import") {
            EXPECT_FALSE(f->import->isVisible());  // the panel does not show a file left unread
        }

        // "Ne pas enregistrer": the action goes on.
        reponses = question_avant ? QList<QChar>{QChar('O'), QChar('N')} : QList<QChar>{QChar('N')};
        questions.clear();
        c.action(*f);
        EXPECT_EQ(f->table.nb_analyses, question_avant ? 50 : 1) << c.quoi;
        // The offer to save comes once for the whole action.
        EXPECT_EQ(questions.filter(texte_message(1157)).size(), 1) << c.quoi;
        EXPECT_FALSE(etat().donnees_modifiees) << c.quoi;
    }
    // An unmodified table is replaced without that question.
    questions.clear();
    f->importe_fichier_texte(texte);
    EXPECT_TRUE(questions.isEmpty());
}

// "Ajouter" takes the bundled example and a file the program has just written.
TEST_F(fenetre_usage, ajouter_les_fichiers_du_programme)
{
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    const QString enregistre = dossier.filePath(QStringLiteral("copie.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), enregistre));
    const QString nom1 = cellule("Nom", 1);
    int attendu = 50;
    for (const QString& chemin : {k_exemple, enregistre}) {
        reponses = {QChar('N')};
        informations.clear();
        EXPECT_TRUE(f->ouvre_selon_table(chemin, QStringLiteral("t"), true)) << informations.join(' ').toStdString();
        attendu += 50;
        EXPECT_EQ(f->table.nb_analyses, attendu);
        EXPECT_TRUE(informations.isEmpty()) << informations.join(' ').toStdString();
    }
    // The appended rows are the file's analyses, numbered on from the table's.
    EXPECT_EQ(cellule("Nom", 51), nom1);
    EXPECT_EQ(cellule("n", 101).trimmed(), QStringLiteral("101"));
    EXPECT_TRUE(etat().donnees_modifiees);
}

// After an import the window still fits the work area of a 1366 × 768 and a 1600 × 1000 screen.
TEST_F(fenetre_usage, fenetre_dans_l_ecran_apres_un_import)
{
    const QString texte = ecrit(QStringLiteral("sans_unite.txt"), "Nom\tCa\tpH\nP1\t20\t7\n");
    // A diagram window's panel in the row above the table, as the Piper window adds one.
    // Its text is set before it joins the row, as the Piper window's panel is.
    auto* autre = new QPushButton(f.get());
    autre->setText(QStringLiteral("Schoeller-Berkaloff"));
    autre->sizeHint();
    f->ligne_panneaux->insertWidget(0, autre);
    for (const QSize ecran : {QSize(1366, 768), QSize(1600, 1000)}) {
        const QRect zone(0, 0, ecran.width(), ecran.height() - 32);  // a panel at the bottom
        f->setGeometry(TForm1::geometrie_initiale(QRect(QPoint(0, 0), ecran), zone));
        f->importe_fichier_texte(texte);  // no unit: the panel shows the choice and "Traiter"
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->import->isVisible());
        EXPECT_LE(f->minimumSizeHint().height(), zone.height()) << ecran.width();
        EXPECT_LE(f->minimumSizeHint().width(), zone.width()) << ecran.width();
        EXPECT_LE(f->height(), zone.height()) << ecran.width();
        EXPECT_LE(f->width(), zone.width()) << ecran.width();
        // The whole panel can be reached: the left column scrolls inside the window.
        EXPECT_TRUE(f->import->traiter->isVisibleTo(f.get()));
    }
}

// "Annuler" at the question of a recent file leaves the title and the file label alone.
TEST_F(fenetre_usage, annuler_garde_le_nom_du_fichier)
{
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    const QString autre = dossier.filePath(QStringLiteral("autre.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), autre));
    ajoute_fichier_recent(autre);
    f->init_menu_anc_fic_nom();
    const int k = static_cast<int>(etat().fichiers_recents.indexOf(autre));
    ASSERT_GE(k, 0);
    f->finalise_lecture(k_exemple);
    const QString titre = f->windowTitle(), label = f->label_fichier->text();
    reponses = {QChar('E')};
    f->rouvre_fichier_recent(k);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(f->windowTitle(), titre);
    EXPECT_EQ(f->label_fichier->text(), label);
    EXPECT_EQ(f->fichier_courant, QDir::cleanPath(QFileInfo(k_exemple).absoluteFilePath()));
}

namespace {
void copie(const grille_texte& t, grille_texte& g)
{
    g.fixe_dimensions(t.ColCount(), t.RowCount());
    for (int r = 0; r < t.RowCount(); ++r)
        g.fixe_ligne(r, t.ligne(r));
    g.nb_analyses = t.nb_analyses;
}
} // namespace

// An edited measured cell: its row's results are at once those a whole pass gives for it.
TEST_F(fenetre_usage, ligne_modifiee_recalculee_aussitot)
{
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    f->recalcule_tableau();
    struct cas {
        const char* colonne;
        int ligne;
        bool editeur;  // the cell editor of the global entry, else "Nouvelle valeur"
        const char* texte;
    };
    for (const cas& c : {cas{"pH", 3, false, "8.6"}, cas{"Ca", 4, true, "500"}}) {
        // What a whole pass makes of the table with that one cell changed.
        grille_texte attendu;
        copie(f->table, attendu);
        attendu.fixe_cellule(col(c.colonne), c.ligne, QString::fromLatin1(c.texte));
        calcul_general(attendu, options_courantes());
        const QString calcite = cellule("IsCalcite", c.ligne);

        f->fixe_cellule_courante(col(c.colonne), c.ligne);
        if (c.editeur) {
            f->passe_en_saisie_globale();
            f->fixe_cellule_courante(col(c.colonne), c.ligne);
            f->StringGrid1->setFocus();
            for (const char* x = c.texte; *x; ++x)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f->StringGrid1, *x);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            f->saisie->nouvelle_valeur->setText(QString::fromLatin1(c.texte));
            f->valide_nouvelle_valeur();
        }
        EXPECT_NE(cellule("IsCalcite", c.ligne), calcite) << c.colonne;
        EXPECT_EQ(f->table.ligne(c.ligne), attendu.ligne(c.ligne)) << c.colonne;
    }
}

// The grid clips its cells as a text grid does (no "…"), and each header has the width its text
// needs.
TEST_F(fenetre_usage, grille_sans_points_de_suspension)
{
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    for (const QTableView* v : {f->grille->vue, f->grille->vue_figee})
        EXPECT_EQ(v->textElideMode(), Qt::ElideNone);
    const auto* entete = static_cast<const entete_analyses*>(f->grille->vue->horizontalHeader());
    for (const char* nom : {"Groupe", "dureté[°THf]", "pCO2 éq.[atm]", "Libellé"}) {
        const int c = col(nom);
        ASSERT_GE(c, 0) << nom;
        const int largeur = std::max(f->grille->vue->columnWidth(c), f->grille->vue_figee->columnWidth(c));
        EXPECT_GE(largeur, entete->largeur_texte(c)) << nom;
        EXPECT_GT(entete->largeur_texte(c), 20) << nom;
    }
}

// Tab moves the editor on to the next cell: the row waits for that edit too, and neither
// value is lost.
TEST_F(fenetre_usage, tab_entre_deux_valeurs_garde_les_deux)
{
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    f->recalcule_tableau();
    grille_texte attendu;
    copie(f->table, attendu);
    ASSERT_EQ(col("Mg"), col("Ca") + 1);
    attendu.fixe_cellule(col("Ca"), 5, QStringLiteral("300"));
    attendu.fixe_cellule(col("Mg"), 5, QStringLiteral("40"));
    calcul_general(attendu, options_courantes());

    f->passe_en_saisie_globale();
    f->fixe_cellule_courante(col("Ca"), 5);
    f->StringGrid1->setFocus();
    auto tape = [](const char* texte) {
        for (const char* x = texte; *x; ++x)
            QTest::keyClick(QApplication::focusWidget(), *x);
    };
    tape("300");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    tape("40");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(premier_champ(cellule("Ca", 5)), QStringLiteral("300"));
    EXPECT_EQ(premier_champ(cellule("Mg", 5)), QStringLiteral("40"));
    EXPECT_EQ(f->table.ligne(5), attendu.ligne(5));
}
