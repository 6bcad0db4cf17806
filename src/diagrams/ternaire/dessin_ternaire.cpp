/*
 * Paints the layers that turn a plain triangle into the ternary figure: names and graduations,
 * tinted regions, user lines and region texts. Everything is placed in per mille, with the apex at
 * (500, 120) and the base at y = 900. The stored lines and regions stay unmirrored, and each
 * function applies the mirror x to 1000 - x itself. The tint is opaque, so colore_surfaces has to
 * run before whatever must remain visible over it.
 */
#include "diagrams/ternaire/dessin_ternaire.h"

#include "groups/groupes.h"

#include <QImage>
#include <QLineF>
#include <QPainter>

#include <cmath>

void noms_axes_ternaire(toile& t, const etat_ternaire& e, int mc)
{
    const fichier_ternaire& f = e.fichier;
    const bool miroir = f.inverse;
    t.couleur_texte(couleur_selon_mode(Qt::black, mc));
    t.police(t.dim(45));
    const QString& bas = f.grandeurs[0].nom;
    const QString& droite = f.grandeurs[1].nom;
    const QString& gauche = f.grandeurs[2].nom;
    // The mirror exchanges the left and right names, leaves the bottom one in place and, through a
    // and b below, reverses the graduations of all three sides.
    t.ecrire_texte(187, 541, miroir ? droite : gauche, 600);
    t.ecrire_texte(393, 910, bas, 0);
    t.ecrire_texte(753, 426, miroir ? gauche : droite, -600);
    t.police(t.dim(38));
    const QString a = miroir ? QStringLiteral("100") : QStringLiteral("0");
    const QString b = miroir ? QStringLiteral("0") : QStringLiteral("100");
    t.ecrire_texte(26, 850, a, 600);
    t.ecrire_texte(430, 160, b, 600);
    t.ecrire_texte(548, 121, a, -600);
    t.ecrire_texte(950, 820, b, -600);
    t.ecrire_texte(898, 905, a, 1);
    t.ecrire_texte(70, 905, b, 1);
}

QColor teinte_de_surface(const QColor& c)
{
    // Halfway to white, fully opaque: a component of 128 becomes 191 and black becomes 127. The
    // opacity lets colore_surfaces use 0 for "nothing to paint".
    return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
}

void colore_surfaces(toile& t, const etat_ternaire& e, int mc)
{
    const fichier_ternaire& f = e.fichier;
    // Only the counted entries are used. The number of lines matters, because a region's code is
    // accepted only if it has one sign and letter per line.
    const carte_surfaces carte(f.lignes.mid(0, f.nb_lignes), f.surfaces.mid(0, f.nb_surfaces));
    std::array<QRgb, k_nb_groupes + 1> couleurs{};
    for (int g = 1; g <= k_nb_groupes; ++g)
        couleurs[static_cast<size_t>(g)] = teinte_de_surface(couleur_selon_mode(couleur_fond_groupe(g), mc)).rgba();
    // The triangle's bounding box in pixels, one pixel of the picture per pixel drawn.
    const int x0 = t.dim(50), x1 = t.dim(950), y0 = t.dim(120), y1 = t.dim(900);
    if (x1 <= x0 || y1 <= y0 || t.W <= 0)
        return;
    QImage image(x1 - x0 + 1, y1 - y0 + 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Slopes of the left and right sides, both taken through the apex (500, 120); at y = 900 they
    // reach x = 49.3 and x = 948.
    constexpr double m1 = -777.0 / 449.0, m2 = 195.0 / 112.0;
    const double echelle = 1000.0 / t.W;
    quint32 masque_avant = 0xffffffffu;
    QRgb couleur_avant = 0;
    for (int py = y0; py <= y1; ++py) {
        const double y = (py + 0.5) * echelle;
        QRgb* ligne = reinterpret_cast<QRgb*>(image.scanLine(py - y0));
        for (int px = x0; px <= x1; ++px) {
            const double x = (px + 0.5) * echelle;
            if (y < m1 * x + (120 - 500 * m1) || y < m2 * x + (120 - 500 * m2) || y > 900)
                continue;
            const double xr = f.inverse ? 1000 - x : x;
            // The mask is cheap and neighbouring pixels mostly share it, so the region is looked
            // up only when it changes. The mirror is applied to the point tested, while the pixel
            // painted stays at px.
            const quint32 m = carte.positions().masque(xr, y);
            if (m != masque_avant) {
                masque_avant = m;
                const int g = carte.groupe(xr, y);
                couleur_avant = g > 0 ? couleurs[static_cast<size_t>(g)] : 0;
            }
            if (couleur_avant)
                ligne[px - x0] = couleur_avant;
        }
    }
    t.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    t.p.drawImage(x0, y0, image);
}

QList<QLineF> tirets_ligne(QPointF a, QPointF b, int pas)
{
    const double longueur = QLineF(a, b).length();
    // A step that rounds to 0 pixels at a small drawing still gives one interval.
    const int p = std::max(1, pas);
    int n = std::max(1, static_cast<int>(std::nearbyint(longueur / p)));
    // An odd count makes the last interval a drawn one. A length of 100 with a step of 12 gives 8,
    // raised to 9, of which 5 are drawn. Two equal points give one interval of no length.
    if (n % 2 == 0)
        ++n;
    QList<QLineF> r;
    for (int i = 0; i < n; i += 2) {
        const double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n;
        r.append(QLineF(a + (b - a) * t0, a + (b - a) * t1));
    }
    return r;
}

void lignes_ternaires(toile& t, const etat_ternaire& e, int mc)
{
    const fichier_ternaire& f = e.fichier;
    const int largeur = t.dim(f.epaisseur > 0 ? f.epaisseur : 3);
    for (int i = 0; i < f.nb_lignes && i < f.lignes.size(); ++i) {
        const ligne_ternaire& l = f.lignes.at(i);
        const QColor c = e.edition && i == e.ligne_courante ? QColor(Qt::red) : e.couleur_lignes;
        t.plume(couleur_selon_mode(c, mc), std::max(1, largeur));
        const auto x = [&](int v) { return f.inverse ? 1000 - v : v; };
        const QPointF a = t.point(x(l.x1), l.y1), b = t.point(x(l.x2), l.y2);
        if (!f.tirets) {
            t.p.drawLine(a, b);
            continue;
        }
        for (const QLineF& s : tirets_ligne(a, b, t.dim(12)))
            t.p.drawLine(s);
    }
}

void textes_surfaces(toile& t, const etat_ternaire& e, int mc)
{
    const fichier_ternaire& f = e.fichier;
    const int taille = f.taille > 0 ? f.taille : 25;
    t.police(t.dim(taille));
    for (int i = 0; i < f.nb_surfaces && i < f.surfaces.size(); ++i) {
        const surface_ternaire& s = f.surfaces.at(i);
        if (s.x == 0)
            continue;
        const QColor c = e.edition && i == e.surface_courante ? QColor(Qt::red) : QColor(Qt::black);
        t.couleur_texte(couleur_selon_mode(c, mc));
        const int longueur = static_cast<int>(s.texte.size());
        // Text width is estimated at 12 per mille a character. Three characters at x = 300 span
        // 300 to 336, so the mirrored text starts at 1000 - 300 - 36 = 664 and ends at 700.
        const int x = f.inverse ? 1000 - s.x - 12 * longueur : s.x;
        t.ecrire_texte(x, s.y, s.texte);
        if (e.encadrer || e.entourer) {
            // The minimum keeps short labels from a narrow frame: at size 25 one character gets 26
            // rather than 18, and three get 42.
            const int largeur = std::max(taille + 1, 12 * longueur + 6);
            const int centre = x + 6 * longueur;
            const QRect r(t.point(centre - largeur / 2, s.y), t.point(centre + largeur / 2, s.y + taille));
            t.plume(couleur_selon_mode(c, mc), 1);
            t.p.setBrush(Qt::NoBrush);
            if (e.encadrer)
                t.p.drawRect(r);
            if (e.entourer)
                t.p.drawEllipse(r);
        }
    }
    t.couleur_texte(couleur_selon_mode(Qt::black, mc));
}
