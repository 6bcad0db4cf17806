// The diagrams' group assignment: a click opens the group window TForm7 on its analysis, a
// zone painted with Ctrl (or "Affectation par lot") re-assigns every analysis it covers. The
// Piper, XY and Riverside windows share this code; each keeps its own zone, a mask the size of
// its screen image, forgotten at every redraw.
#include "ui/affectation_diagrammes.h"

#include "diagrams/cadre/cadre.h"
#include "diagrams/points_lot/points_lot.h"
#include "groups/groupes.h"
#include "groups/lot_groupes.h"
#include "table/colonnes.h"
#include "ui/fenetre_groupes.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "ui/fenetre_xy.h"
#include "ui/fenetres.h"
#include "session/document_principal.h"

#include <QLabel>

#include <QEvent>
#include <QPainter>

#include <memory>

void zone_lot::peint(QImage& image, QPoint q, bool debut)
{
    const int W = image.width(), H = image.height();
    // The mask must match the image pixel for pixel, since the same coordinates are painted in
    // both.
    if (masque.largeur() != W || masque.hauteur() != H)
        masque.dimensionne(W, H);
    // Pen width dim(20), as the dot has always been.
    const int diametre = std::max(2, dim(20, W));
    // After a redraw has emptied the mask, `dernier` still holds the end of a forgotten stroke;
    // joining to it would paint a line the user never drew.
    const QPoint a = debut || masque.est_vide() ? q : dernier;
    // The mask decides which analyses are taken; the image only shows it. Both get the same
    // segment and width so that what is seen is what is chosen.
    masque.peint_trait(a, q, diametre);
    dernier = q;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(couleur_reperage(), diametre, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (a == q)
        p.drawPoint(q);
    else
        p.drawLine(a, q);
}

QRect zone_lot::rectangle(QPoint a, QPoint b, int W)
{
    // The margin is the whole pen width, computed as in peint, so that the round ends of the
    // stroke fall inside whichever way it was drawn. Change both formulas together.
    const int d = std::max(2, dim(20, W));
    return QRect(a, b).normalized().adjusted(-d, -d, d, d);
}

namespace {
// Shared through a shared_ptr by a window's callbacks and its activation filter, and released with
// the last of them.
struct liaison_lot {
    zone_lot zone;
};

// Coming back to a diagram ends a batch left unfinished: its zone is drawn away and forgotten.
class fin_de_lot_a_l_activation : public QObject {
public:
    fin_de_lot_a_l_activation(QWidget* fenetre, const QWidget* groupes, std::shared_ptr<liaison_lot> l,
                              std::function<void()> redessine)
        : QObject(fenetre), m_groupes(groupes), m_lot(std::move(l)), m_redessine(std::move(redessine))
    {
        // The window is also the QObject parent of the filter, so it deletes it.
        fenetre->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Not while the group window is open on that zone.
        if (e->type() == QEvent::WindowActivate && !m_lot->zone.masque.est_vide() && !m_groupes->isVisible()
            && m_redessine)
            m_redessine();
        // The base version returns false, so the window still receives its activation event.
        return QObject::eventFilter(o, e);
    }

private:
    const QWidget* m_groupes;
    std::shared_ptr<liaison_lot> m_lot;
    std::function<void()> m_redessine;
};
}  // namespace

void relie_groupes_diagrammes(fenetres_application& f)
{
    TForm7* groupes = f.Form7;
    if (!groupes)
        return;

    if (TForm3* piper = f.Form3) {
        auto l = std::make_shared<liaison_lot>();
        piper->peinture_lot = [piper, l](QPoint q, bool debut) {
            const QPoint avant = debut ? q : l->zone.dernier;
            l->zone.peint(piper->image_ecran, q, debut);
            if (QWidget* z = piper->zone_dessin())
                z->update(zone_lot::rectangle(avant, q, piper->image_ecran.width()));
        };
        piper->apres_dessin = [l] { l->zone.masque.vide(); };
        piper->ouvre_fenetre_groupes = [piper, groupes, l](int analyse, char lettre, bool lot) {
            appel_groupes a;
            a.origine = QStringLiteral("Piper");
            a.lot = lot || !l->zone.masque.est_vide();
            a.analyse = analyse;
            a.lettre = QString(QLatin1Char(lettre));
            a.options = &grille_options_groupes();
            a.zone = [piper, l] { return analyses_dans_zone(l->zone.masque, points_lot(piper->piper)); };
            a.redessine = [piper] { piper->piper_graphe(); };
            groupes->ouvre(a);
        };
        new fin_de_lot_a_l_activation(piper, groupes, l, [piper] { piper->piper_graphe(); });
        // Table and diagram side by side: the group window sits at the option panel's left and
        // bottom, clear of both.
        // After the windows have taken their places (connected earlier, in cree_fenetres).
        QObject::connect(piper, &TForm3::cote_a_cote_demande, groupes, [piper, groupes] {
            if (QWidget* panneau = piper->panneau_options)
                groupes->place = panneau->mapToGlobal(QPoint(0, panneau->height() - groupes->height()));
        });
    }

    if (TForm2* xy = f.Form2) {
        auto l = std::make_shared<liaison_lot>();
        xy->peinture_lot = [xy, l](QPoint q, bool debut) {
            const QPoint avant = debut ? q : l->zone.dernier;
            l->zone.peint(xy->image_ecran, q, debut);
            if (QWidget* z = xy->zone_dessin())
                z->update(zone_lot::rectangle(avant, q, xy->image_ecran.width()));
        };
        xy->apres_dessin = [l] { l->zone.masque.vide(); };
        xy->ouvre_fenetre_groupes = [xy, groupes, l](int analyse, bool lot) {
            appel_groupes a;
            a.origine = QStringLiteral("XY");
            a.lot = lot || !l->zone.masque.est_vide();
            a.analyse = analyse;
            a.lettre = a.lot ? QStringLiteral("X") : QStringLiteral(" ");
            a.options = &grille_options_groupes();
            a.zone = [xy, l] { return analyses_dans_zone(l->zone.masque, points_lot(xy->xy, xy->image_ecran.width())); };
            a.redessine = [xy] {
                xy->panneau_info->hide();
                xy->XY_graphe();
            };
            groupes->ouvre(a);
        };
        new fin_de_lot_a_l_activation(xy, groupes, l, [xy] { xy->XY_graphe(); });
    }

    if (TForm10* irr = f.Form10) {
        auto l = std::make_shared<liaison_lot>();
        irr->peinture_lot = [irr, l](QPoint q, bool debut) {
            const QPoint avant = debut ? q : l->zone.dernier;
            l->zone.peint(irr->image_ecran, q, debut);
            if (QWidget* z = irr->zone_dessin())
                z->update(zone_lot::rectangle(avant, q, irr->image_ecran.width()));
        };
        irr->zone_peinte = [l] { return !l->zone.masque.est_vide(); };
        irr->apres_dessin = [l] { l->zone.masque.vide(); };
        irr->ouvre_fenetre_groupes = [irr, groupes, l](int analyse, bool lot) {
            appel_groupes a;
            a.origine = QStringLiteral("Riverside");
            a.lot = lot || !l->zone.masque.est_vide();
            a.analyse = analyse;
            a.lettre = QStringLiteral(" ");
            a.options = &grille_options_groupes();
            a.zone = [irr, l] {
                return analyses_dans_zone(l->zone.masque, points_lot(irr->irrigation, tableau_principal().nb_analyses));
            };
            a.redessine = [irr] { irr->redessine(); };
            groupes->ouvre(a);
        };
        new fin_de_lot_a_l_activation(irr, groupes, l, [irr] { irr->redessine(); });
    }
}
