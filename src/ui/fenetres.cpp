/*
 * Builds the application's windows once, wires them to one another and destroys them, all through
 * one global record that many of the callbacks read when they run. cree_fenetres creates the
 * windows first, then installs callbacks and runs the relie_ functions, which need these pointers
 * already filled. Requests from the main window pass through a controller, which re-emits them to
 * the window that answers; the tool windows send their return, exit, export and line-selection
 * requests back by the same route. The remaining links are direct callbacks or mouse filters on
 * the main table, used for columns such as "Piper", "XY" or "Korjinski" whose cells drive a
 * diagram. detruit_fenetres empties the record at the end.
 */
#include "ui/fenetres.h"

#include "ui/affectation_diagrammes.h"
#include "ui/controleur.h"
#include "ui/panneau_groupes.h"
#include "ui/commandes_classeurs.h"
#include "ui/panneau_bdh.h"
#include "ui/panneau_corrections.h"
#include "ui/panneau_export.h"
#include "ui/panneau_extraction.h"
#include "ui/fenetre_choix_feuille.h"
#include "ui/fenetre_classification.h"
#include "ui/fenetre_constantes.h"
#include "ui/fenetre_durov.h"
#include "ui/fenetre_message.h"
#include "ui/fenetre_principale_aide.h"
#include "ui/fenetre_export_image.h"
#include "ui/fenetre_groupes.h"
#include "ui/grille_analyses.h"
#include "ui/fenetre_korjinski.h"
#include "ui/fenetre_phreeqc.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "ui/fenetre_schoeller.h"
#include "ui/fenetre_stabler.h"
#include "ui/fenetre_statistiques.h"
#include "ui/fenetre_stiff.h"
#include "ui/fenetre_titrage.h"
#include "ui/fenetre_xy.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/messages.h"
#include "diagrams/emplacements/emplacements.h"
#include "table/colonnes.h"
#include "chem/calcul.h"
#include "chem/ions.h"
#include "io/document_dia.h"
#include "table/operations_tableau.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace {
// The one record of window pointers. Lambdas that capture nothing reach the windows through it
// when they are called, so they must not run once detruit_fenetres has reset it.
fenetres_application g_fenetres;

// A right or middle click on a cell of the "XY" column, one cell selected: the question that
// marks or clears that column for every analysis.
class filtre_colonne_xy : public QObject {
public:
    // The view becomes the filter's parent, so the filter is deleted with it and m_vue needs no
    // separate release.
    filtre_colonne_xy(QTableView* vue, std::function<void()> redessine) : QObject(vue), m_vue(vue), m_redessine(std::move(redessine)) {}

protected:
    // Returning true swallows the press, so the table does not also treat it as a selection click;
    // each path that is not ours goes to the base class, which lets the event through.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress)
            return QObject::eventFilter(o, e);
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::RightButton && m->button() != Qt::MiddleButton)
            return QObject::eventFilter(o, e);
        // indexAt expects viewport coordinates, which is what the event carries because the filter
        // is installed on the viewport and not on the view.
        const QModelIndex i = m_vue->indexAt(m->position().toPoint());
        grille_texte& t = tableau_principal();
        // The column is searched by its heading at each click, so the test still holds after
        // columns are inserted or moved. With several cells selected the click is left to the
        // other handlers.
        if (!i.isValid() || i.column() != cherche_colonne(t, QStringLiteral("XY"))
            || (m_vue->selectionModel() && m_vue->selectionModel()->selectedIndexes().size() > 1))
            return QObject::eventFilter(o, e);
        const QString texte = texte_message(146) + QStringLiteral("\n\n") + texte_message(147) + QStringLiteral("\n\n")
            + texte_message(148);
        const QChar r = dialogue_message(texte_message(145), QStringLiteral("ONE"), texte, texte_message(140), texte_message(139));
        // 'O' writes "oui" for the whole column and 'N' empties it. Another answer still consumes
        // the click, but leaves before the table is flagged as modified.
        if (r == u'O')
            XY_tous(t, QStringLiteral("oui"));
        else if (r == u'N')
            XY_tous(t, QString());
        else
            return true;
        etat().donnees_modifiees = true;
        if (m_redessine)
            m_redessine();
        return true;
    }

private:
    QTableView* m_vue;
    std::function<void()> m_redessine;
};
} // namespace

// The pointers in the returned record are filled by cree_fenetres and reset by detruit_fenetres,
// so callers must stay between the two.
fenetres_application& fenetres() { return g_fenetres; }

// Declared ahead because cree_fenetres calls these functions before their definitions.
void relie_fenetres(fenetres_application& f);
void relie_piper(fenetres_application& f);
void relie_titrage_et_statistiques(fenetres_application& f);
void relie_korjinski_et_irrigation(fenetres_application& f);
void relie_compositions(fenetres_application& f);
void relie_xy(fenetres_application& f);

fenetres_application& cree_fenetres()
{
    fenetres_application& f = g_fenetres;
    // Form1 serves as the "already built" mark: a second call returns the same record without
    // creating windows or connecting signals twice.
    if (f.Form1)
        return f;
    f.Form1 = new TForm1;
    f.Form3 = new TForm3;
    f.Form4 = new TForm4;
    f.Form5 = new TForm5;
    f.Form2 = new TForm2;
    f.Form6 = new TForm6;
    // The constants window fills table_ions, so it exists before any file is read.
    f.Form_Constante = new TForm_Constante;
    f.Form7 = new TForm7;
    f.Form8 = new TForm8;
    f.FormStat = new TFormStat;
    f.Form9_pH = new TForm9_pH;
    // This pointer comes from a function and not from new, and detruit_fenetres does not delete
    // it, unlike the other windows of this list.
    f.Form9 = Form9();
    f.Form10 = new TForm10;
    f.Form_choix_xls = new TForm_choix_xls;
    f.Form11 = new TForm11;
    f.Form_CHD = new TForm_CHD;
    f.Form_durov = new TForm_durov;

    // The window is looked up at the time of the call, and the cast turns it into the plain
    // QWidget pointer the callback returns.
    f.Form1->fenetre_export_image = [] { return static_cast<QWidget*>(g_fenetres.Form6); };
    installe_aide_colonnes(*f.Form1);
    installe_commandes_classeurs(f.Form1, f.Form_choix_xls);
    installe_panneau_export(f.Form1);
    installe_panneau_corrections(f.Form1);
    installe_panneau_extraction(f.Form1);
    installe_panneau_bdh(f.Form1);
    // A value typed with "m" is mmol/L: its column's ion gives the molar mass.
    installe_masse_molaire([](const QString& entete) { return masse_molaire_entete(entete); });
    // The default temperature and the constants window's temperature are linked.
    QObject::connect(f.Form1, &TForm1::temperature_calcul, f.Form_Constante, &TForm_Constante::fixe_temperature);
    // The return half of the temperature link: a value validated in the constants window goes to
    // the main window, while the connection above carries the main window's value the other way.
    f.Form_Constante->sur_temperature_validee = [](const QString& t) {
        g_fenetres.Form1->temperature_depuis_constantes(t);
    };
    // Every read of a file and every deletion ends with the calculation pass.
    QObject::connect(f.Form1, &TForm1::tableau_modifie, f.Form1, [] { g_fenetres.Form1->calcul_general_tableau(); });
    // calcul_seul is cleared before the calculation, so the pass that follows a read runs with
    // that option off whatever its earlier state. The callback uses Form1 through the global
    // record, which is why detruit_fenetres replaces it with an empty one.
    installe_apres_lecture([] {
        options_courantes().calcul_seul = false;
        g_fenetres.Form1->calcul_general_tableau();
    });
    installe_phreeqc(*f.Form1);
    // The classification window reads the main window's file label.
    f.Form_CHD->texte_fichier = [] { return g_fenetres.Form1->label_fichier->text(); };
    // A file counts as loaded as soon as fichier_courant is not empty; the label text above is not
    // used for this test.
    f.Form_CHD->fichier_charge = [] { return !g_fenetres.Form1->fichier_courant.isEmpty(); };
    f.Form_CHD->retour_fenetre_principale = [] {
        g_fenetres.Form1->show();
        g_fenetres.Form1->raise();
        g_fenetres.Form1->activateWindow();
    };
    // This call comes first among the links because it also creates the controller and stores it
    // in f.liens.
    relie_fenetres(f);
    relie_piper(f);
    relie_titrage_et_statistiques(f);
    relie_korjinski_et_irrigation(f);
    relie_compositions(f);
    relie_xy(f);
    relie_groupes_diagrammes(f);
    installe_commandes_groupes(f);
    return f;
}

// The links between windows, through the controller: first who asks, then who answers.
void relie_fenetres(fenetres_application& f)
{
    // The controller has no parent, so the record owns it and detruit_fenetres deletes it
    // explicitly.
    controleur* c = f.liens = new controleur;
    TForm1* principale = f.Form1;
    // Connects a signal of the main window to a signal of the controller: the controller only
    // re-emits, and the real work is in the lambdas connected further down. A new window therefore
    // needs both halves, the relay here and an answer below.
    const auto relaie = [principale, c](auto demande, auto signal) { QObject::connect(principale, demande, c, signal); };
    relaie(&TForm1::phreeqc_demande, &controleur::ouvre_phreeqc);
    relaie(&TForm1::constantes_demandees, &controleur::ouvre_constantes);
    relaie(&TForm1::classification_demandee, &controleur::ouvre_classification);
    relaie(&TForm1::piper_demande, &controleur::ouvre_piper);
    relaie(&TForm1::ternaires_demandes, &controleur::ouvre_ternaires);
    relaie(&TForm1::titrage_demande, &controleur::ouvre_titrage);
    relaie(&TForm1::statistiques_demandees, &controleur::ouvre_statistiques);
    relaie(&TForm1::korjinski_demande, &controleur::ouvre_korjinski);
    relaie(&TForm1::riverside_demande, &controleur::ouvre_riverside);
    relaie(&TForm1::schoeller_demande, &controleur::ouvre_schoeller);
    relaie(&TForm1::stiff_demande, &controleur::ouvre_stiff);
    relaie(&TForm1::stabler_demande, &controleur::ouvre_stabler);
    relaie(&TForm1::durov_demande, &controleur::ouvre_durov);
    relaie(&TForm1::xy_demande, &controleur::ouvre_xy);
    // The explicit list type converts the various window pointers to their common base, whose four
    // signals are then connected alike. A tool window left out of this list would have no working
    // return, exit, export or line selection through the controller.
    for (fenetre_outil* w : std::initializer_list<fenetre_outil*>{f.Form3, f.Form2, f.Form8, f.Form10, f.Form9_pH,
                                                                 f.FormStat, f.Form4, f.Form5, f.Form11,
                                                                 f.Form_durov}) {
        QObject::connect(w, &fenetre_outil::retour_demande, c, &controleur::retour_au_tableau);
        QObject::connect(w, &fenetre_outil::sortie_demandee, c, &controleur::quitte);
        QObject::connect(w, &fenetre_outil::export_image_demande, c, &controleur::exporte_image);
        QObject::connect(w, &fenetre_outil::ligne_choisie, c, &controleur::selectionne_ligne);
    }

    QObject::connect(c, &controleur::retour_au_tableau, principale, [principale] {
        // The main window is enabled again before it is activated, since a disabled window would
        // come to the front without accepting input.
        principale->setEnabled(true);
        principale->raise();
        principale->activateWindow();
    });
    QObject::connect(c, &controleur::quitte, principale, &TForm1::sortie);
    TForm6* export_image = f.Form6;
    QObject::connect(c, &controleur::exporte_image, export_image,
                     [export_image](diagramme* d, char mode, int W, int H) { export_image->exporter_image(d, mode, W, H); });
    // ligne counts analyses from 1 while model rows start at 0, so analysis 5 selects row 4. The
    // current column is kept; with no current cell its index is -1 and the max turns it into
    // column 0.
    QObject::connect(c, &controleur::selectionne_ligne, principale, [principale](int ligne) {
        if (QTableView* v = principale->StringGrid1) {
            const QModelIndex i = v->currentIndex();
            v->setCurrentIndex(v->model()->index(ligne - 1, std::max(0, i.column())));
        }
    });

    QObject::connect(c, &controleur::ouvre_phreeqc, principale, [] { Button18Click(); });
    TForm_Constante* constantes = f.Form_Constante;
    QObject::connect(c, &controleur::ouvre_constantes, constantes,
                     [constantes, principale] { constantes->montre_sur(principale); });
    TForm_CHD* classification = f.Form_CHD;
    QObject::connect(c, &controleur::ouvre_classification, classification, [classification] {
        classification->show();
        classification->raise();
        classification->activateWindow();
    });
    TForm3* piper = f.Form3;
    QObject::connect(c, &controleur::ouvre_piper, piper, [principale, piper] {
        principale->ouvre_fenetre_outil(piper);
        piper->lance();
    });
    QObject::connect(c, &controleur::ouvre_ternaires, piper, [principale, piper] {
        principale->ouvre_fenetre_outil(piper);
        piper->lance_ternaire();
    });
    TForm9_pH* titrage = f.Form9_pH;
    QObject::connect(c, &controleur::ouvre_titrage, titrage, [principale, titrage] {
        principale->ouvre_fenetre_outil(titrage);
        titrage->redessine();
    });
    TFormStat* stat = f.FormStat;
    QObject::connect(c, &controleur::ouvre_statistiques, stat, [principale, stat] {
        principale->ouvre_fenetre_outil(stat);
        stat->active();
    });
    TForm8* kor = f.Form8;
    QObject::connect(c, &controleur::ouvre_korjinski, kor, [principale, kor] {
        principale->ouvre_fenetre_outil(kor);
        kor->Korjinski_graphe();
    });
    TForm10* irr = f.Form10;
    QObject::connect(c, &controleur::ouvre_riverside, irr, [principale, irr] {
        principale->ouvre_fenetre_outil(irr);
        irr->redessine();
    });
    // The composition windows draw on a square when their diagram is one.
    const auto ouvre_composition = [principale, c](auto signal, fenetre_composition* w, bool carre,
                                                   std::function<void()> avant = {}) {
        QObject::connect(c, signal, w, [principale, w, carre, avant] {
            principale->ouvre_fenetre_outil(w);
            if (avant)
                avant();
            w->lance(carre);
        });
    };
    ouvre_composition(&controleur::ouvre_schoeller, f.Form4, true);
    ouvre_composition(&controleur::ouvre_stiff, f.Form5, false);
    TForm11* stabler = f.Form11;
    // The alkalinity is filled in the preliminary step, so it is already there when lance runs.
    ouvre_composition(&controleur::ouvre_stabler, stabler, false, [stabler] { stabler->remplit_alcalinite(); });
    ouvre_composition(&controleur::ouvre_durov, f.Form_durov, true);
    TForm2* xy = f.Form2;
    QObject::connect(c, &controleur::ouvre_xy, xy, [principale, xy](int comment) {
        principale->ouvre_fenetre_outil(xy);
        xy->setGeometry(principale->geometry());
        // Drops the way back left by an earlier opening from the statistics window; otherwise a
        // window now opened from the main table would still carry it.
        xy->retour_statistiques = nullptr;
        xy->show();
        xy->lance(comment);
    });
}

// The statistics window opens its files in the text editor.
void relie_titrage_et_statistiques(fenetres_application& f)
{
    TFormStat* stat = f.FormStat;
    // Splits the path into folder and file name, the two arguments the editor takes: "/data/r.txt"
    // gives "/data" and "r.txt".
    stat->ouvre_editeur = [](const QString& chemin) {
        const QFileInfo i(chemin);
        return blocnote(i.absolutePath(), i.fileName());
    };
}

// The Piper window and the main window: the place title kept in step both ways, the two side
// by side, the "Piper" column of the table.
void relie_piper(fenetres_application& f)
{
    TForm1* principale = f.Form1;
    TForm3* piper = f.Form3;
    // The second title is the main window's place text, kept in step both ways.
    piper->lieu_principal = [principale] {
        const QLabel* l = principale->findChild<QLabel*>(QStringLiteral("label_lieu"));
        // "Lieu :" is the label's bare caption, so it is returned as an empty place, as is a
        // missing label.
        return l && l->text() != QLatin1String("Lieu :") ? l->text() : QString();
    };
    QObject::connect(piper, &TForm3::titre2_modifie, principale, [principale](const QString& t) {
        if (QLabel* l = principale->findChild<QLabel*>(QStringLiteral("label_lieu")))
            l->setText(t);
    });
    QObject::connect(piper, &TForm3::cote_a_cote_demande, principale, [principale, piper] {
        // Without a screen, a 1600 by 1000 area is assumed so that the split below still has a
        // size to work on.
        const QRect e = piper->screen() ? piper->screen()->availableGeometry() : QRect(0, 0, 1600, 1000);
        piper->setGeometry(e.x(), e.y(), e.width() * 2 / 3, e.height());
        // The main window gets what the integer division leaves, so no pixel is lost to rounding.
        // For a width of 1600, Piper takes 1600 * 2 / 3 = 1066 and the main window 534, placed at
        // 1600 - 534 - 2 = 1064: it overlaps Piper by two pixels.
        const int largeur = e.width() - e.width() * 2 / 3;
        principale->setGeometry(e.x() + e.width() - largeur - 2, e.y(), largeur, e.height());
        // Both windows are meant to be used together here, so the main one is enabled while Piper
        // stays open.
        principale->setEnabled(true);
        principale->show();
    });
    // The "Piper" column of the table: a double click cycles its letters, a right click on its
    // header puts them everywhere or takes them all away.
    const auto colonne_piper = [] { return cherche_colonne(tableau_principal(), QStringLiteral("Piper")); };
    // The handler already in place is saved before being replaced, and the new one passes on the
    // cells it does not treat. Assigning without this copy would cut off the other columns.
    auto autre = principale->bascule_groupe;
    principale->bascule_groupe = [autre, colonne_piper, piper](int c, int l) {
        // The test on c comes first so that a negative index can never match a failed column
        // search. Rows run from 1 to nb_analyses; row 0 holds the headings and is left to the
        // previous handler.
        if (c >= 0 && c == colonne_piper() && l >= 1 && l <= tableau_principal().nb_analyses) {
            grille_texte& t = tableau_principal();
            t.fixe_cellule(c, l, etiquette_piper_suivante(t.cellule(c, l)));
            etat().donnees_modifiees = true;
            // A hidden diagram is not redrawn; the change stays in the table.
            if (piper->isVisible())
                piper->piper_graphe();
            return;
        }
        if (autre)
            autre(c, l);
    };
    if (QTableView* v = principale->StringGrid1) {
        QHeaderView* entete = v->horizontalHeader();
        // Qt emits customContextMenuRequested only under this policy.
        entete->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(entete, &QHeaderView::customContextMenuRequested, principale,
                         [entete, colonne_piper, piper](const QPoint& q) {
                             // The logical index stays tied to the model column even if sections
                             // are moved on screen; it is -1 beyond the last section, which the
                             // next test rejects.
                             const int c = entete->logicalIndexAt(q);
                             if (c < 0 || c != colonne_piper())
                                 return;
                             const QString texte = texte_message(156) + QStringLiteral("\r") + texte_message(157)
                                 + QStringLiteral("\n\n") + texte_message(158);
                             const QChar r = dialogue_message(texte_message(155), QStringLiteral("NOE"), texte,
                                                              texte_message(140), texte_message(159));
                             // Only 'O' and 'N' go further; another answer leaves the column and
                             // the modified flag untouched.
                             if (r != u'O' && r != u'N')
                                 return;
                             grille_texte& t = tableau_principal();
                             // debut_lot and fin_lot bracket the whole loop, so no early exit may
                             // be added between them. Row 0 is skipped to keep the heading; 'O'
                             // writes "CLA" in each analysis row and 'N' an empty text.
                             t.debut_lot();
                             for (int l = 1; l <= t.nb_analyses; ++l)
                                 t.fixe_cellule(c, l, r == u'O' ? QStringLiteral("CLA") : QString());
                             t.fin_lot();
                             etat().donnees_modifiees = true;
                             if (piper->isVisible())
                                 piper->piper_graphe();
                         });
    }
    // Moving through the table marks the matching analysis on the Piper diagram, only while that
    // window is visible.
    QObject::connect(principale, &TForm1::ligne_parcourue, piper, [piper](int ligne) {
        if (piper->isVisible())
            piper->marque_analyse(ligne);
    });
}

// The expanded Durov window from the XY window, and the "Schoeller" and "Stiff" columns of the
// table.
void relie_compositions(fenetres_application& f)
{
    TForm1* principale = f.Form1;
    // From the XY window's presets too, over it: its "Tableau" still gives the table back.
    TForm_durov* durov = f.Form_durov;
    TForm2* xy = f.Form2;
    // The Durov window takes the XY window's exact place and is shown before lance; the XY window
    // is neither hidden nor closed.
    QObject::connect(xy, &TForm2::durov_etendu_demande, durov, [durov, xy] {
        durov->setGeometry(xy->geometry());
        durov->show();
        durov->raise();
        durov->activateWindow();
        durov->lance(true);
    });

    // The "Schoeller" and "Stiff" columns of the table: a double click on a cell takes or
    // frees a slot, one on the header empties the column or numbers from the current row.
    const auto colonne_emplacement = [principale](int c, int& maxi, bool& resserre) {
        // The heading in row 0 decides everything: the column name is returned, with its number of
        // slots in maxi and resserre true only for "Stiff". For another column the result is empty
        // and maxi has no meaning, so callers must test the name first.
        const QString nom = principale->table.cellule(c, 0).trimmed();
        maxi = nom == QLatin1String("Schoeller") ? k_emplacements_schoeller : k_emplacements_stiff;
        resserre = nom == QLatin1String("Stiff");
        return nom == QLatin1String("Schoeller") || nom == QLatin1String("Stiff") ? nom : QString();
    };
    const auto rafraichit = [principale] {
        etat().donnees_modifiees = true;
        // The table is shown by two views, the main one and the frozen one, and either may be
        // null; both need repainting for the change to appear everywhere.
        for (QTableView* v : {principale->grille->vue, principale->grille->vue_figee})
            if (v)
                v->viewport()->update();
    };
    // Same chaining as for the Piper column: the earlier handler is kept and receives the double
    // clicks on other columns.
    auto cellule_avant = principale->grille->sur_double_clic_cellule;
    principale->grille->sur_double_clic_cellule = [principale, cellule_avant, colonne_emplacement, rafraichit](int c, int l) {
        int maxi = 0;
        bool resserre = false;
        const QString nom = colonne_emplacement(c, maxi, resserre);
        if (nom.isEmpty()) {
            if (cellule_avant)
                cellule_avant(c, l);
            return;
        }
        // The table is flagged as modified and repainted only when the slot was really changed, as
        // the returned value tells.
        if (bascule_emplacement(principale->table, nom, l, maxi, resserre))
            rafraichit();
    };
    auto entete_avant = principale->grille->sur_double_clic_entete;
    principale->grille->sur_double_clic_entete = [principale, entete_avant, colonne_emplacement, rafraichit](int c) {
        int maxi = 0;
        bool resserre = false;
        const QString nom = colonne_emplacement(c, maxi, resserre);
        if (nom.isEmpty()) {
            if (entete_avant)
                entete_avant(c);
            return;
        }
        const QChar r = dialogue_message(nom, QStringLiteral("NOE"), nom,
                                         QStringLiteral("Vider la colonne"),
                                         QStringLiteral("Numéroter depuis l'analyse courante"));
        // 'N' empties the column and 'O' numbers from the grid's current row, with maxi as the
        // limit for that diagram. Another answer returns before rafraichit, so the table is not
        // flagged as modified.
        if (r == QLatin1Char('N'))
            vide_emplacements(principale->table, nom);
        else if (r == QLatin1Char('O'))
            numerote_emplacements(principale->table, nom, principale->grille->ligne_courante(), maxi);
        else
            return;
        rafraichit();
    };
}

// The XY window from the statistics window with its pair of columns, the main window's display,
// the "XY" column of the table.
void relie_xy(fenetres_application& f)
{
    TForm1* principale = f.Form1;
    TForm2* xy = f.Form2;
    // Installed on the viewport because that child widget receives the mouse presses. The filter
    // belongs to the view, and the callback only repaints, since the cells are already written by
    // then.
    if (QTableView* v = principale->StringGrid1)
        v->viewport()->installEventFilter(new filtre_colonne_xy(v, [v] { v->viewport()->update(); }));
    xy->affichage_avance = [principale] {
        // Each pointer is tested in turn before the next is followed; if one is missing, the
        // answer is false. Button 1 is the one for the advanced display.
        return principale->affichage && principale->affichage->boutons && principale->affichage->boutons->checkedId() == 1;
    };

    TFormStat* stat = f.FormStat;
    stat->ouvre_xy = [xy, stat](const QString& x, const QString& y) {
        xy->setGeometry(stat->geometry());
        // Set at each opening from the statistics window, and cleared when the XY window is opened
        // through the controller.
        xy->retour_statistiques = [stat] {
            stat->show();
            stat->setEnabled(true);
            stat->raise();
            stat->activateWindow();
        };
        taille_dessins& t = dessins();
        // The drawing size becomes a square on its larger side before the pair is opened: 800 by
        // 600 gives 800 by 800. t refers to the shared sizes, so the new values remain afterwards.
        t.W = t.H = std::max(t.W, t.H);
        xy->ouvre_paire(x, y);
    };
}

void detruit_fenetres()
{
    // Form1 is deleted after the other windows, several of which hold callbacks that point to it,
    // and the controller goes last. Qt removes the connections of each deleted object by itself.
    fenetres_application& f = g_fenetres;
    delete f.Form_durov;
    delete f.Form_CHD;
    delete f.Form11;
    delete f.Form_choix_xls;
    delete f.Form10;
    delete f.Form9_pH;
    delete f.Form_Constante;
    delete f.FormStat;
    delete f.Form8;
    delete f.Form7;
    delete f.Form6;
    delete f.Form2;
    delete f.Form5;
    delete f.Form4;
    delete f.Form3;
    delete f.Form1;
    delete f.liens;
    // Resetting the pointers makes a repeated call harmless, as deleting null does nothing, and
    // lets cree_fenetres build a new set because its test on Form1 passes again.
    f = fenetres_application{};
    // The reads after this point have no window to calculate in.
    installe_apres_lecture({});
}

namespace {
// Press filter for the "Korjinski" column: a right or middle click on one of its cells asks
// whether to mark or empty the whole column. It recognises the column by the clicked cell's own
// heading, not by a search, and lets other clicks through by returning false.
class filtre_colonne_korjinski : public QObject {
public:
    explicit filtre_colonne_korjinski(QTableView* v) : QObject(v), m_vue(v) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress)
            return QObject::eventFilter(o, e);
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::RightButton && m->button() != Qt::MiddleButton)
            return false;
        const QModelIndex i = m_vue->indexAt(m->position().toPoint());
        grille_texte& t = tableau_principal();
        // Validity is tested first, since an invalid index has column -1 and could not be used to
        // read a heading.
        if (!i.isValid() || t.cellule(i.column(), 0).trimmed() != QLatin1String("Korjinski"))
            return false;
        if (m_vue->selectionModel() && m_vue->selectionModel()->selectedIndexes().size() > 1)
            return false;
        const QChar r = dialogue_message(texte_message(149), QStringLiteral("NO"),
                                         texte_message(150) + QStringLiteral("\r\r") + texte_message(147)
                                             + QStringLiteral("\r\r"),
                                         texte_message(140), texte_message(139));
        // As for "XY", an answer other than 'O' or 'N' consumes the click without changing the
        // table.
        if (r == u'O')
            Korjinski_tous(t, QStringLiteral("oui"));
        else if (r == u'N')
            Korjinski_tous(t, QString());
        else
            return true;
        etat().donnees_modifiees = true;
        m_vue->viewport()->update();
        return true;
    }

private:
    QTableView* m_vue;
};
}  // namespace

// The "Korjinski" column of the table.
void relie_korjinski_et_irrigation(fenetres_application& f)
{
    TForm1* principale = f.Form1;
    // A right or middle click on a cell of the "Korjinski" column, one cell selected: the
    // whole column marked "oui" or emptied.
    if (QTableView* v = principale->StringGrid1) {
        // The view owns this filter. The "XY" filter is installed later on the same viewport, and
        // Qt calls the latest one first; it returns false for other columns, which is what lets
        // "Korjinski" clicks arrive here.
        auto* filtre = new filtre_colonne_korjinski(v);
        v->viewport()->installEventFilter(filtre);
    }
}
