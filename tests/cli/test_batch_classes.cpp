/*
 * Checks the classification options of the batch command inside the test process, first through
 * the argument parser alone, then through execute_batch on the example document. The second test
 * keeps one document and one options object for three runs in a row: a table of classes, the same
 * settings with a dendrogram picture, and a run refused for an unknown column. Each run changes
 * just a few fields of those options, so the order of the blocks matters.
 */
#include "base/fichier_texte.h"
#include "cli/batch.h"
#include "cli/images_batch.h"
#include "diagrams/dendrogramme/dendrogramme.h"
#include "commun/environnement_test.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>

TEST(batch_classes, options)
{
    options_batch o;
    QString erreur;
    // The list mixes "Ca, Mg" and "Mg,Cl" to show that blanks around a comma are dropped, and
    // "12,5" shows that a decimal comma is read as 12.5.
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--classes", "Ca, Mg,Cl", "--seuil", "12,5",
                                   "--classes-unit", "mg/L", "--classes-brutes", "--ordre-arbre"},
                                  o, erreur))
        << erreur.toStdString();
    EXPECT_EQ(o.classes, (QStringList{"Ca", "Mg", "Cl"}));
    EXPECT_DOUBLE_EQ(o.seuil, 12.5);
    EXPECT_TRUE(o.classes_mg);
    EXPECT_FALSE(o.classes_normees);
    EXPECT_TRUE(o.ordre_arbre);
    // One refusal per rule: a classification on a single column, a list option with no value after
    // it, a threshold that is not a number, a negative threshold, and an unknown unit.
    const QStringList mauvaises[] = {
        {"vadrolines", "--batch", "a.dia", "--classes", "Ca"},
        {"vadrolines", "--batch", "a.dia", "--classes"},
        {"vadrolines", "--batch", "a.dia", "--seuil", "beaucoup"},
        {"vadrolines", "--batch", "a.dia", "--seuil", "-3"},
        {"vadrolines", "--batch", "a.dia", "--classes-unit", "ppm"},
    };
    for (const QStringList& m : mauvaises) {
        options_batch x;
        erreur.clear();
        EXPECT_FALSE(lit_options_batch(m, x, erreur)) << m.join(' ').toStdString();
        EXPECT_FALSE(erreur.isEmpty());
    }
    // The dendrogram is the tree of the classification the same command runs.
    options_batch sans;
    // The picture is refused while the arguments are read, and the message has to name the option
    // that would make it possible.
    EXPECT_FALSE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--picture", "dendrogramme=a.png"}, sans, erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("--classes")));
    for (const char* option : {"--classes", "--seuil", "--classes-unit", "--classes-brutes", "--ordre-arbre"})
        EXPECT_TRUE(aide_batch().contains(QLatin1String(option))) << option;
}

TEST(batch_classes, exemple_livre)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    options_batch o;
    o.entree = QStringLiteral(VADROLINES_DONNEES_SOURCE) + QStringLiteral("/exemple.dia");
    o.sortie = d.filePath(QStringLiteral("classes.tsv"));
    o.classes = QStringList{"Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4", "NO3"};
    o.seuil = 25;
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    const QStringList lignes = lire_lignes(o.sortie);
    // One header line and 50 analyses.
    ASSERT_EQ(lignes.size(), 51);
    const QStringList entete = lignes.at(0).split('\t');
    const qsizetype cg = entete.indexOf(QStringLiteral("Groupe")), cc = entete.indexOf(QStringLiteral("Classe CHD"));
    ASSERT_GE(cc, 0);
    // Every group of the example falls in one class; the gypsum, coastal and granite waters
    // each have a class of their own, the karst and the alluvial plain share one.
    std::map<QString, std::set<QString>> classes_du_groupe;
    std::map<QString, std::set<QString>> groupes_de_la_classe;
    for (qsizetype r = 1; r < lignes.size(); ++r) {
        const QStringList c = lignes.at(r).split('\t');
        // Both maps are filled from the same rows, one in each direction, with sets so that
        // repeated pairs count once.
        classes_du_groupe[c.at(cg).trimmed()].insert(c.at(cc));
        groupes_de_la_classe[c.at(cc)].insert(c.at(cg).trimmed());
    }
    ASSERT_EQ(classes_du_groupe.size(), 5u);
    for (const auto& [g, cl] : classes_du_groupe)
        EXPECT_EQ(cl.size(), 1u) << g.toStdString();
    // Five groups with one class each, of which groups 1 and 2 share theirs, leave 5 - 1 = 4
    // distinct classes.
    EXPECT_EQ(groupes_de_la_classe.size(), 4u);
    EXPECT_EQ(*classes_du_groupe["1"].begin(), *classes_du_groupe["2"].begin());

    // The dendrogram of that run, as a picture.
    o.images = {image_batch{QStringLiteral("dendrogramme"), d.filePath(QStringLiteral("arbre.png"))}};
    o.taille_images = 50;
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    const QImage arbre(d.filePath(QStringLiteral("arbre.png")));
    // A picture that was not written or cannot be decoded loads as a null QImage of width 0, so
    // these two checks also cover the existence of the file.
    EXPECT_EQ(arbre.width(), 751);
    EXPECT_EQ(arbre.height(), hauteur_dendrogramme(751));
    // The picture request is dropped so that the refusal below can come from the column list
    // alone.
    o.images.clear();

    // A column that is not in the table refuses the run and writes nothing.
    o.classes = QStringList{"Ca", "Absente"};
    o.sortie = d.filePath(QStringLiteral("jamais.tsv"));
    EXPECT_EQ(execute_batch(doc, o), batch_entree_refusee);
    EXPECT_FALSE(QFileInfo::exists(o.sortie));
}
