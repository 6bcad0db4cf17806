#include "cli/images_batch.h"

#include "cli/batch.h"
#include "cli/reglages_batch.h"
#include "cli/sections_diagrammes.h"
#include "diagrams/cadre/export_image.h"
#include "diagrams/dendrogramme/dendrogramme.h"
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
#include "table/colonnes.h"
#include "app/rep_programme.h"
#include "groups/groupes.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cstdio>
#include <cstring>

const QStringList& noms_diagrammes_batch()
{
    static const QStringList n = {QStringLiteral("piper"), QStringLiteral("dendrogramme"), QStringLiteral("titrage"),
                                    QStringLiteral("schoeller"), QStringLiteral("stiff"), QStringLiteral("stabler"),
                                    QStringLiteral("xy"), QStringLiteral("korjinski"), QStringLiteral("riverside"),
                                    QStringLiteral("wilcox"), QStringLiteral("ternaire")};
    return n;
}

bool batch_demande_images(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--picture") == 0)
            return true;
    return false;
}

bool lit_image_batch(const QString& valeur, image_batch& image, QString& erreur)
{
    const qsizetype egal = valeur.indexOf(QLatin1Char('='));
    if (egal <= 0 || egal == valeur.size() - 1) {
        erreur = QStringLiteral("--picture takes NAME=FILE, not ") + valeur;
        return false;
    }
    image.diagramme = valeur.left(egal).trimmed().toLower();
    image.chemin = valeur.mid(egal + 1);
    if (!noms_diagrammes_batch().contains(image.diagramme)) {
        erreur = QStringLiteral("unknown diagram ") + valeur.left(egal) + QStringLiteral(" (known: ")
            + noms_diagrammes_batch().join(QStringLiteral(", ")) + QLatin1Char(')');
        return false;
    }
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
    if (c.size() != 2 || c.at(0).trimmed().isEmpty() || c.at(1).trimmed().isEmpty()) {
        erreur = QStringLiteral("--xy takes two column headers joined by a comma, not ") + valeur;
        return false;
    }
    return true;
}

namespace {
// The XY picture: the window's set-up from the data file, the columns of --xy when given
// (their bounds then fitted to the data, as the window's "Zoom tout" does).
int ecrit_image_xy(const image_batch& i, const QString& colonnes, int pourcentage, QString& erreur)
{
    diagramme_xy xy;
    const grille_texte& table = tableau_principal();
    xy_depuis_sections(sections_courantes(), xy, table);
    if (!colonnes.isEmpty()) {
        const QStringList c = colonnes.split(QLatin1Char(','));
        const QStringList liste = liste_colonnes_xy(table);
        for (const QString& nom : c)
            if (!liste.contains(nom.trimmed())) {
                erreur = QStringLiteral("--xy: no column ") + nom.trimmed();
                return batch_usage;
            }
        xy.options.colonne_x = xy.options.titre_x = c.at(0).trimmed();
        xy.options.colonne_y = xy.options.titre_y = c.at(1).trimmed();
        xy.options.unite_x = unite_selon_position(static_cast<int>(liste.indexOf(xy.options.colonne_x)), xy.options.mode_unites);
        xy.options.unite_y = unite_selon_position(static_cast<int>(liste.indexOf(xy.options.colonne_y)), xy.options.mode_unites);
        xy.options.texte_titre = titre_xy(xy.options);
        xy.remet_etiquettes();
        xy.zoom_tout();
    }
    QString corriges, pas_nul;
    if (!xy.verifie_echelles(corriges, pas_nul)) {
        erreur = i.chemin + QStringLiteral(": the XY scale has a step <= 0 on ") + pas_nul;
        return batch_ecriture_impossible;
    }
    QString raison;
    if (!exporter_fichier(xy, i.chemin, taille_export(xy.nom(), pourcentage), k_mode_fichier, &raison)) {
        erreur = i.chemin + QStringLiteral(": ") + raison;
        return batch_ecriture_impossible;
    }
    return batch_reussi;
}
// The "Ternaire" figure of the Piper window for a ternary file (--ternaire FILE, else the
// cation facies the program ships): its regions coloured, every analysis assigned to the
// group of its region, the file's legends on the groups.
int ecrit_image_ternaire(const image_batch& i, const QString& fichier, int pourcentage, QString& erreur)
{
    const QString chemin = fichier.isEmpty() ? chemin_programme(QStringLiteral("facies_cations.ternaire.txt")) : fichier;
    const auto f = lire_ternaire(chemin);
    if (!f) {
        erreur = chemin + QStringLiteral(": no ternary file there");
        return batch_usage;
    }
    // Each analysis is drawn in the group of its region, on a copy: the table written is not changed.
    const grille_texte& table = tableau_principal();
    grille_texte copie(table.ColCount(), table.RowCount());
    for (int r = 0; r < table.RowCount(); ++r)
        copie.fixe_ligne(r, table.ligne(r));
    copie.nb_analyses = table.nb_analyses;
    affecte_groupes_ternaires(copie, *f);
    diagramme_piper piper;
    piper_depuis_sections(sections_courantes(), piper, table.nb_analyses);
    piper.table = &copie;
    piper.options.figure = piper_ternaire;
    piper.ternaire.fichier = *f;
    piper.ternaire.colorer = true;
    const grandeurs_lues c = colonnes_grandeurs(tableau_principal(), *f);
    if (!c.manquantes.isEmpty())
        std::fprintf(stderr, "%s\n", (chemin + QStringLiteral(": no column ") + c.manquantes.join(QStringLiteral(", "))
                                      + QStringLiteral(" in the table: no point drawn")).toLocal8Bit().constData());
    grille_texte& options = grille_options_groupes();
    for (int r = 1; r <= k_nb_groupes; ++r)
        options.fixe_cellule(opt_legende, r, f->legendes.value(r - 1));
    const auto entier = [](const QString& t, int defaut) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        return ok ? v : defaut;
    };
    piper.options.legende_x = entier(f->legende_x, piper.options.legende_x);
    piper.options.legende_y = entier(f->legende_y, piper.options.legende_y);
    piper.options.taille_legende = entier(f->taille_legende, piper.options.taille_legende);
    QString raison;
    if (!exporter_fichier(piper, i.chemin, taille_export(piper.nom(), pourcentage), k_mode_fichier, &raison)) {
        erreur = i.chemin + QStringLiteral(": ") + raison;
        return batch_ecriture_impossible;
    }
    return batch_reussi;
}
}  // namespace

int ecrit_images_batch(const QList<image_batch>& images, int pourcentage, const QMap<QString, QString>& reglages,
                       QString& erreur)
{
    for (const image_batch& i : images) {
        if (i.diagramme == QLatin1String("titrage")) {
            diagramme_titrage titrage;
            if (!options_titrage_depuis(reglages, titrage.options, erreur))
                return batch_usage;
            QString raison;
            if (!exporter_fichier(titrage, i.chemin, taille_export(titrage.nom(), pourcentage), k_mode_fichier, &raison)) {
                erreur = i.chemin + QStringLiteral(": ") + raison;
                return batch_ecriture_impossible;
            }
            continue;
        }
        if (i.diagramme == QLatin1String("dendrogramme")) {
            // The tree of the classification the same command ran (--classes).
            diagramme_dendrogramme d;
            d.resultat = derniere_classification_batch(&d.options.ordre_arbre);
            QString raison;
            if (!d.resultat) {
                erreur = i.chemin + QStringLiteral(": no classification (--classes) to draw");
                return batch_ecriture_impossible;
            }
            d.options.noms = noms_des_echantillons(tableau_principal(), d.resultat->n);
            if (!exporter_fichier(d, i.chemin, taille_export_dendrogramme(pourcentage), k_mode_fichier, &raison)) {
                erreur = i.chemin + QStringLiteral(": ") + raison;
                return batch_ecriture_impossible;
            }
            continue;
        }
        if (i.diagramme == QLatin1String("riverside") || i.diagramme == QLatin1String("wilcox")) {
            diagramme_riverside d;
            choisit_disposition(d.options, i.diagramme == QLatin1String("riverside") ? disposition_riverside : disposition_wilcox);
            QString raison;
            if (!exporter_fichier(d, i.chemin, taille_export(d.nom(), pourcentage), k_mode_fichier, &raison)) {
                erreur = i.chemin + QStringLiteral(": ") + raison;
                return batch_ecriture_impossible;
            }
            // A conductivity that cannot be drawn stops the points there, as on the screen; the
            // picture is kept and the reason told.
            if (!d.erreur.isEmpty())
                std::fprintf(stderr, "%s\n", (i.chemin + QStringLiteral(": ") + QString(d.erreur).replace(QLatin1Char('\n'), QLatin1Char(' '))).toLocal8Bit().constData());
            continue;
        }
        if (i.diagramme == QLatin1String("korjinski")) {
            diagramme_korjinski d;
            // The Z slice through the marked waters, so that they sit on the fields they meet.
            if (const std::optional<double> z = z_des_analyses(tableau_principal(), d.options.gz))
                d.options.z = *z;
            QString raison;
            if (!exporter_fichier(d, i.chemin, taille_export(d.nom(), pourcentage), k_mode_fichier, &raison)) {
                erreur = i.chemin + QStringLiteral(": ") + raison;
                return batch_ecriture_impossible;
            }
            continue;
        }
        // The Stiff and Stabler pictures take the width of their page at the reference size.
        const auto ecrit = [&](diagramme& d, QSize taille) {
            QString raison;
            if (!exporter_fichier(d, i.chemin, taille, k_mode_fichier, &raison)) {
                erreur = i.chemin + QStringLiteral(": ") + raison;
                return false;
            }
            return true;
        };
        constexpr int k_reference = 972;
        if (i.diagramme == QLatin1String("schoeller")) {
            diagramme_schoeller d;
            schoeller_depuis_sections(sections_courantes(), d);
            if (!ecrit(d, taille_export(d.nom(), pourcentage)))
                return batch_ecriture_impossible;
            continue;
        }
        if (i.diagramme == QLatin1String("stiff")) {
            diagramme_stiff d;
            stiff_depuis_sections(sections_courantes(), d.options);
            int W = 0, H = 0;
            taille_page_stiff(d.options.a4, k_reference, W, H);
            {
                // The scale fitted to the numbered waters, as "Zoom tout" does in the window: the
                // data file keeps no scale, and 3 meq/L would run a saline water off the page.
                QImage essai(W, H, QImage::Format_RGB32);
                QPainter p(&essai);
                d.traite_canvas(p, k_mode_fichier, H, W);
            }
            zoom_tout_stiff(d.lu_maxi, d.options.maxi, d.options.pas);
            if (!ecrit(d, taille_export(d.nom(), pourcentage, W, H)))
                return batch_ecriture_impossible;
            continue;
        }
        if (i.diagramme == QLatin1String("stabler")) {
            diagramme_stabler d;
            int W = 0, H = 0;
            taille_page_stiff(d.options.a4, k_reference, W, H);
            if (!ecrit(d, taille_export(d.nom(), pourcentage, W, H)))
                return batch_ecriture_impossible;
            continue;
        }
        if (i.diagramme == QLatin1String("xy")) {
            const int code = ecrit_image_xy(i, reglages.value(QString::fromLatin1(k_reglage_colonnes_xy)), pourcentage, erreur);
            if (code != batch_reussi)
                return code;
            continue;
        }
        if (i.diagramme == QLatin1String("ternaire")) {
            const int code = ecrit_image_ternaire(i, reglages.value(QString::fromLatin1(k_reglage_ternaire)), pourcentage, erreur);
            if (code != batch_reussi)
                return code;
            continue;
        }
        // "piper"; later diagrams add their case above.
        diagramme_piper piper;
        piper_depuis_sections(sections_courantes(), piper, tableau_principal().nb_analyses);
        // As the window opens: a data file saved on the ternary figure draws the Piper one
        // ("ternaire" is its own picture).
        if (piper.options.figure == piper_ternaire)
            piper.options.figure = piper_global;
        QString raison;
        if (!exporter_fichier(piper, i.chemin, taille_export(piper.nom(), pourcentage), k_mode_fichier, &raison)) {
            erreur = i.chemin + QStringLiteral(": ") + raison;
            return batch_ecriture_impossible;
        }
    }
    return batch_reussi;
}
