/*
 * Draws two stacked bars for each water, cations above anions, cut into whole per-cent shares of
 * the meq/L total. traite_canvas reads the slots, fits the element height and the fonts to the
 * page, then goes through one or two columns of waters. For each water parts_stabler turns the
 * concentrations into shares, and for each bar positions_legendes_stabler keeps the captions
 * apart. The slots, the page layout and the font fitting are shared with the Stiff diagram, so a
 * change there moves this drawing too. Positions are per mille, while fonts and text widths are in
 * pixels and are converted where the two meet.
 */
#include "diagrams/stabler/stabler.h"

#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

std::array<int, 5> parts_stabler(const std::array<double, 5>& valeurs)
{
    std::array<double, 5> v{};
    double total = 0;
    for (size_t i = 0; i < 5; ++i) {
        v[i] = std::isfinite(valeurs[i]) && valeurs[i] > 0 ? valeurs[i] : 0;
        total += v[i];
    }
    std::array<int, 5> p{};
    // Leaves before the division below when there is nothing to share out: a water without
    // analyses gives five zeros, and so an empty bar.
    if (!(total > 1e-5))
        return p;
    int plus_grande = 0;
    for (size_t i = 0; i < 5; ++i) {
        p[i] = static_cast<int>(std::nearbyint(v[i] / total * 100));
        plus_grande = std::max(plus_grande, p[i]);
    }
    // Rounding can miss 100 either way. Values 1, 1, 1, 0, 0 round to 33, 33, 33 and the first
    // becomes 34; values 1, 1, 4, 0, 0 round to 17, 17, 67, which makes 101, and the 67 becomes
    // 66. The largest share is at least 20, so a correction of a few units cannot make it
    // negative.
    for (size_t i = 0; i < 5; ++i)
        if (p[i] == plus_grande) {
            int autres = 0;
            for (size_t j = 0; j < 5; ++j)
                if (j != i)
                    autres += p[j];
            p[i] = 100 - autres;
            break;
        }
    return p;
}

std::vector<int> positions_legendes_stabler(const std::vector<int>& debuts, const std::vector<int>& longueurs,
                                            const std::vector<int>& largeurs)
{
    // The three vectors must have the same length, as they are read with one index.
    std::vector<int> x(debuts.size(), 0);
    // The lowest int means that no caption comes before the first one, which is then held only by
    // its own segment.
    int fin_precedente = std::numeric_limits<int>::min();
    for (size_t i = 0; i < debuts.size(); ++i) {
        if (longueurs[i] <= 0) {
            x[i] = debuts[i];
            continue;
        }
        // Two segments of 30 at 350 and 380 with captions 50 and 40 wide: the first would be
        // centred at 340 and is held at 350, ending at 400; the second would be centred at 375 and
        // is pushed to 400. A row of narrow segments can therefore carry its captions past the end
        // of the bar.
        x[i] = std::max({debuts[i] + longueurs[i] / 2 - largeurs[i] / 2, debuts[i], fin_precedente});
        fin_precedente = x[i] + largeurs[i];
    }
    return x;
}

void diagramme_stabler::traite_canvas(QPainter& p, char mode, int H, int W)
{
    // With an invalid mode nothing is drawn, and `places` and `sans_emplacement` keep the values
    // of the previous drawing.
    if (!mode_dessin_valide(mode))
        return;
    const options_stabler& o = options;
    toile t(p, mode, H, W);
    t.debut(false, o.police);
    const grille_texte& tab = table ? *table : grille_vide();
    places = lit_emplacements(tab, QStringLiteral("Stiff"), k_emplacements_stiff);
    const std::vector<int> lignes = places.lignes_utilisees();
    const int N = static_cast<int>(lignes.size());
    // True when the table has analyses but no slot holds one, which tells this case from an empty
    // table.
    sans_emplacement = N == 0 && tab.nb_analyses > 0;

    const int page = hauteur_page(o.a4, H, W);
    // Room above the first water for its captions and the titles: the element height gives way
    // before anything runs off the page, and the bars and captions shrink with it.
    const auto hauteur_pm = [&t](int taille, bool gras) {
        // Measuring changes the canvas's current font, so each text drawn further down selects its
        // own again.
        t.police(t.dim(taille), gras);
        return ::mid(t.p.fontMetrics().height(), t.W);
    };
    int marge_haut = o.exterieur ? hauteur_pm(15, false) : 0;
    if (o.titre2)
        marge_haut = std::max(marge_haut, hauteur_pm(32, true));
    // The place title is drawn 80 above y0, so the margin has to be at least that.
    if (o.titre)
        marge_haut = std::max(marge_haut, 80);
    const mise_en_page_stiff mp = mise_en_page_de(N, page, o.hauteur, marge_haut + 10, 10);
    const disposition_colonnes dc = mp.colonnes;
    const int h = mp.espacement;
    const int y0 = mp.y0;
    const int w = dc.colonnes == 1 ? 300 : 240;
    // A fifth of the element for each bar, kept between 2 and 20. An element of 100 gives bars of
    // 20; the 60 left over gives outer captions 30 above and 30 under.
    const int barre_h = std::clamp(h * 20 / 100, 2, 20);
    // Captions above and under the bars keep within the element; inside, within the bar.
    const int px_legendes = police_ajustee(t, t.dim(15), false,
                                           o.exterieur ? t.dim((h - 2 * barre_h) / 2) - 1 : t.dim(barre_h) + 2, 0, {});
    const int px_noms = police_ajustee(t, t.dim(o.taille), false, t.dim(h) - 2, 0, {});

    if (o.titre) {
        t.police(t.dim(o.taille_titre), o.gras);
        p.save();
        applique_mode_plume(p, mode_plume::copie);
        p.setPen(o.couleur_noms);
        const Qt::Alignment a = o.position == titre_centre ? Qt::AlignHCenter
                                : o.position == titre_a_gauche ? Qt::AlignLeft : Qt::AlignRight;
        p.drawText(QRect(QPoint(10, t.dim(y0 - 80)), QPoint(t.dim(950), t.dim(o.taille_titre + y0 - 80))),
                   a | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, o.lieu);
        p.restore();
    }
    if (o.titre2) {
        t.police(t.dim(32), true);
        t.couleur_texte(QColor(128, 128, 128));
        t.texte_pixels(t.dim(30), t.dim(y0) - p.fontMetrics().height(), QStringLiteral("Stabler"), 0, false);
    }

    // A value that is not finite counts as 0, so it takes no share and does not disturb the
    // others.
    const auto meq = [&tab](const QString& ion, int r) {
        const double v = static_cast<double>(valeur_meq(tab, ion, r));
        return std::isfinite(v) ? v : 0.0;
    };
    // Drawing order of the bars (indices into the swatches) and their captions.
    const segment_stabler ordre_c[5] = {seg_ca, seg_mg, seg_k, seg_na, seg_h};
    // Both arrays hold segment numbers. Shares, names and colours are all looked up by that
    // number, so changing the order here moves a segment together with its caption and colours.
    const segment_stabler ordre_a[5] = {seg_alcalinite, seg_so4, seg_no3, seg_cl, seg_oh};
    const QString noms[nb_segments_stabler] = {QStringLiteral("Ca"),  QStringLiteral("Mg"),  QStringLiteral("Na"),
                                               QStringLiteral("K"),   o.texte_alcalinite,    QStringLiteral("SO4"),
                                               QStringLiteral("Cl"),  QStringLiteral("NO3"), QStringLiteral("H3O+"),
                                               QStringLiteral("OH-")};
    for (int col = 1; col <= dc.colonnes; ++col) {
        const int x0 = dc.colonnes == 1 ? 350 : (col == 1 ? 170 : 670);
        const int nb = col == 1 ? dc.premiere : dc.seconde;
        for (int k = 1; k <= nb; ++k) {
            // The second column carries on where the first one stops: with 7 waters split 4 and 3,
            // its first water has index 4.
            const int r = lignes[static_cast<size_t>((col - 1) * dc.premiere + k - 1)];
            const int y = y0 + (k - 1) * h;
            t.police(px_noms);
            t.couleur_texte(o.couleur_noms);
            // A name too long for the room left of its bars (in the second column, right of the
            // first column's captions) is cut with an ellipsis.
            const int debut = col == 1 ? t.dim(4) : t.dim(170 + w + 50);
            const QString nom = p.fontMetrics().elidedText(nom_affiche(tab, r, o.affichage) + QStringLiteral(" "),
                                                           Qt::ElideRight, std::max(0, t.dim(x0) - debut));
            // Right-aligned on the start of the bars; the space added to the name keeps it off
            // them.
            t.texte_pixels(t.dim(x0) - p.fontMetrics().horizontalAdvance(nom), t.dim(y), nom, 0, false);

            // Shares in the order of parts_stabler, then drawn in the bars' order.
            std::array<double, 5> vc{meq(QStringLiteral("Ca"), r), meq(QStringLiteral("Mg"), r),
                                     meq(QStringLiteral("Na"), r), meq(QStringLiteral("K"), r),
                                     meq(QStringLiteral("H3O+"), r)};
            std::array<double, 5> va{meq(QStringLiteral("Cl"), r), meq(o.colonne_alcalinite, r),
                                     meq(QStringLiteral("SO4"), r), meq(QStringLiteral("NO3"), r),
                                     meq(QStringLiteral("OH-"), r)};
            // `pc` and `pa` follow the order of `vc` and `va`, which is neither the enum's nor the
            // drawing order. The ten assignments below translate it and must change with those two
            // lists.
            const std::array<int, 5> pc = parts_stabler(vc), pa = parts_stabler(va);
            std::array<int, nb_segments_stabler> part{};
            part[seg_ca] = pc[0];
            part[seg_mg] = pc[1];
            part[seg_na] = pc[2];
            part[seg_k] = pc[3];
            part[seg_h] = pc[4];
            part[seg_cl] = pa[0];
            part[seg_alcalinite] = pa[1];
            part[seg_so4] = pa[2];
            part[seg_no3] = pa[3];
            part[seg_oh] = pa[4];

            for (int barre = 0; barre < 2; ++barre) {
                const segment_stabler* ordre = barre == 0 ? ordre_c : ordre_a;
                const int haut = y + barre_h * barre;
                std::vector<int> debuts, longueurs, largeurs;
                int x = x0;
                // Has to come before the captions are measured in the loop below, since the name
                // was written in another font.
                t.police(px_legendes);
                for (int s = 0; s < 5; ++s) {
                    // Each length is cut to a whole number, so a bar may end up to 4 short of w:
                    // shares 34, 33, 33 of 240 give 81 + 79 + 79 = 239.
                    const int l = w * part[ordre[s]] / 100;
                    p.fillRect(QRect(t.point(x, haut), t.point(x + l, haut + barre_h)), o.fonds[ordre[s]]);
                    debuts.push_back(x);
                    // A length of 0 marks a segment without caption; a share above 0 always counts
                    // at least 1 and gets its name.
                    longueurs.push_back(part[ordre[s]] > 0 ? std::max(1, l) : 0);
                    // A few per mille between two captions keeps them apart.
                    largeurs.push_back(::mid(p.fontMetrics().horizontalAdvance(noms[ordre[s]]), W) + 4);
                    x += l;
                }
                const std::vector<int> xl = positions_legendes_stabler(debuts, longueurs, largeurs);
                for (int s = 0; s < 5; ++s) {
                    if (longueurs[static_cast<size_t>(s)] <= 0)
                        continue;
                    int yt = haut + barre_h / 4;
                    if (o.exterieur) {
                        t.couleur_texte(o.couleur_noms);
                        // Outer captions stand above the cation bar and under the anion bar, so
                        // they never fall between the two, which touch.
                        yt = barre == 0 ? haut - ::mid(p.fontMetrics().height(), W) : haut + barre_h;
                    } else {
                        t.couleur_texte(o.textes[ordre[s]]);
                    }
                    t.ecrire_texte(xl[static_cast<size_t>(s)], yt, noms[ordre[s]]);
                }
            }
        }
    }
}
