// The main window's groups and data files: the legend table, open and save, the recent-file
// menu, the file label and the recovery copy.
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/fichiers_recents.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "io/document_dia.h"
#include "io/nature_fichier.h"
#include "groups/groupes.h"
#include "table/grille_texte.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_schoeller.h"
#include "ui/fenetre_stiff.h"
#include "ui/fenetre_xy.h"
#include "ui/fenetres.h"
#include "ui/grille_groupes.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include "io/import_texte.h"
#include "session/document_principal.h"

namespace {

// A click on the file label reopens the file it shows.
class filtre_label_fichier : public QObject {
public:
    explicit filtre_label_fichier(TForm1* f) : QObject(f), m_f(f) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            m_f->rouvre_fichier_affiche();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TForm1* m_f;
};

// A click on the main window itself (not on a control that takes it) hands the legends to
// the diagram grids, as leaving the legend table does.
class filtre_clic_fenetre : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            copie_legendes_vers_options(grille_options_groupes());
        return QObject::eventFilter(o, e);
    }
};

// What the window shows while a data file is read: the file memo in place of the table, the
// progress panel, and the rows read in the status label every ten rows. Esc stops the read.
suivi_lecture suivi_fenetre(TForm1* f)
{
    suivi_lecture s;
    // TXT and CSV files opened as data files come through the import panel.
    s.texte = [q = QPointer<TForm1>(f)](const QString& chemin, grille_texte& cible, QString* erreur) {
        if (q)
            return q->lit_texte_pour_dia(chemin, cible, erreur);
        // The window is gone (end of the process): the file's unit, else mg/L.
        options_import_texte o;
        o.unite = unite_import::mg_l;
        o.avis_echec = false;
        const resultat_import_texte r = importe_texte(cible, chemin, o);
        if (erreur)
            *erreur = r.detail;
        return r.issue == issue_import::reussi;
    };
    s.debut = [f](const QString& chemin) {
        f->debut_operation_longue(chemin);
        f->lignes_progression[1]->setText(QStringLiteral("0"));
        f->lignes_progression[2]->clear();
    };
    s.fin = [f] {
        f->fin_operation_longue();
        f->af_nb_analyse();
    };
    const progression pompe = f->progression_longue();
    // Pending events (the repaint, Esc) run some 30 times a second: running them at every
    // tenth row would make the read several times slower than the reading itself.
    // The first tenth row runs them at once, so the memo shows without delay.
    auto horloge = std::make_shared<QElapsedTimer>();
    s.lignes.avance = [f, pompe, horloge](int fait, int total) {
        const QString n = QString::number(fait);
        f->label_statut->setText(n);
        f->lignes_progression[1]->setText(n + QStringLiteral(" / ") + QString::number(total));
        if (horloge->isValid() && horloge->elapsed() < 30)
            return !etat().arret_demande;
        horloge->start();
        return pompe.continuer(fait, total);
    };
    s.entete_ajout = [f](const QString& premiere_ligne) { f->setWindowTitle(premiere_ligne); };
    return s;
}

// Until the diagram windows are built, their captions only name the file.
void titres_par_defaut(const QString& nom)
{
    const fenetres_application& w = fenetres();
    const QString entre = QStringLiteral("(") + nom + QLatin1Char(')');
    if (w.Form3)
        w.Form3->setWindowTitle(QStringLiteral(" P i p e r  ") + entre);
    if (w.Form4)
        w.Form4->setWindowTitle(QStringLiteral(" Schoeller-Berkaloff  ") + entre);
    if (w.Form5)
        w.Form5->setWindowTitle(QStringLiteral(" S t i f f   ") + entre);
    if (w.Form2)
        w.Form2->setWindowTitle(QStringLiteral(" X Y ") + entre);
}

QString dossier_dia()
{
    const QString d = lire_parametre(QStringLiteral("rep_dia"), rep_programme());
    return QFileInfo(d).isDir() ? d : rep_programme();
}

QString filtres(bool complet)
{
    const QString tous = texte_message(682) + QStringLiteral(" (*)");
    if (complet)
        return texte_message(176) + QStringLiteral(" (*.dia *.txt *.tsv *.csv);;Texte Tab (*.txt *.tsv);;") + tous;
    return texte_message(176) + QStringLiteral(" (*.dia);;Texte Tab (*.txt *.tsv);;") + tous;
}

bool est_fichier_donnees(const QString& chemin) { return nature_de_fichier(chemin) != nature_fichier::classeur; }

// The spreadsheet choice "text files only": no workbook, hence no appending offered.
bool texte_seul() { return parametres().tableur == QLatin1String("Texte"); }

// The answer to "replace or append": Yes reads the file in place of the table, No appends it.
bool remplace_ou_ajoute(TForm1* f, const QString& chemin, QChar reponse, bool complet)
{
    if (reponse == u'O') {
        if (!ouvre_fichier_dia(document_principal(), chemin, complet, suivi_fenetre(f)))
            return false;
        etat().donnees_modifiees = false;
        return true;
    }
    if (reponse != u'N')
        return false;
    // The title shows the file's first line while its rows come in.
    const QString titre = f->windowTitle();
    if (!ajoute_fichier_dia(document_principal(), chemin, suivi_fenetre(f))) {
        f->setWindowTitle(titre);
        return false;
    }
    etat().donnees_modifiees = true;
    return true;
}

// The path as the file label and the title show it.
QString chemin_court(const QString& chemin) { return chemin.left(100); }

}  // namespace

panneau_fichiers::panneau_fichiers(QWidget* parent) : QWidget(parent)
{
    // The data-file panels; reading the data alone belongs to the advanced display.
    auto* panneaux = new QGridLayout(this);
    panneaux->setContentsMargins(0, 0, 0, 0);
    lire = new QPushButton(this);
    lire->setObjectName(QStringLiteral("Panel_lire_dia"));
    enregistre_texte_compose(lire, [] { return QLatin1Char(' ') + texte_message(19); });
    enregistre_texte(lire, 934, sorte_texte::bulle);
    enregistre_aide(lire, 934);
    lire_donnees = new QPushButton(this);
    lire_donnees->setObjectName(QStringLiteral("Panel_lire_donnees"));
    enregistre_texte(lire_donnees, 179);
    enregistrer = new QPushButton(this);
    enregistrer->setObjectName(QStringLiteral("Panel_enregistrer"));
    enregistre_texte(enregistrer, 20);
    enregistre_texte(enregistrer, 685, sorte_texte::bulle);
    enregistre_aide(enregistrer, 685);
    panneaux->addWidget(lire, 0, 0);
    panneaux->addWidget(enregistrer, 0, 1);
    panneaux->addWidget(lire_donnees, 1, 0, 1, 2);
    connect(lire, &QPushButton::clicked, this, [this] {
        if (sur_lire)
            sur_lire(true);
    });
    connect(lire_donnees, &QPushButton::clicked, this, [this] {
        if (sur_lire)
            sur_lire(false);
    });
    connect(enregistrer, &QPushButton::clicked, this, [this] {
        if (sur_enregistrer)
            sur_enregistrer();
    });
}

void panneau_fichiers::ajoute_recents(QMenu* menu)
{
    menu_rouvrir = menu->addMenu(QString());
    enregistre_texte(menu_rouvrir->menuAction(), 5);
    separateur_recents = menu->addSeparator();
    for (int k = 0; k < 5; ++k) {
        auto* a = menu->addAction(QString());
        connect(a, &QAction::triggered, this, [this, k] {
            if (sur_recent)
                sur_recent(k);
        });
        actions_recentes << a;
    }
}

void panneau_fichiers::montre_recents(const QStringList& places)
{
    m_recents = places;
    const bool montre = !places.value(0).isEmpty();
    menu_rouvrir->clear();
    for (int k = 0; k < actions_recentes.size(); ++k) {
        const QString chemin = places.value(k);
        actions_recentes[k]->setText(libelle_fichier_recent(chemin));
        actions_recentes[k]->setVisible(montre && !chemin.isEmpty());
        if (!chemin.isEmpty()) {
            auto* a = menu_rouvrir->addAction(libelle_fichier_recent(chemin));
            connect(a, &QAction::triggered, this, [this, k] {
                if (sur_recent)
                    sur_recent(k);
            });
        }
    }
    menu_rouvrir->setEnabled(montre);
    separateur_recents->setVisible(montre);
}

options_panneau_fichiers panneau_fichiers::options() const { return {m_recents}; }

panneau_legendes::panneau_legendes(QWidget* parent) : QWidget(parent)
{
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    StringGrid2 = new vue_legendes(this);
    StringGrid2->setMinimumWidth(44 + 250 + 30 + 30 + 20);
    // Narrow screens get lower rows, so the 30 groups still fit beside the table.
    const QScreen* ecran = QGuiApplication::primaryScreen();
    StringGrid2->verticalHeader()->setDefaultSectionSize(ecran && ecran->geometry().width() < 1401 ? 15 : 19);
    pile->addWidget(StringGrid2, 1);
    label_nb_groupes = new QLabel(this);
    enregistre_texte(label_nb_groupes, 874);
    label_groupe_courant = new QLabel(this);
    auto* sous_legendes = new QHBoxLayout;
    sous_legendes->addWidget(label_nb_groupes);
    sous_legendes->addStretch(1);
    sous_legendes->addWidget(label_groupe_courant);
    pile->addLayout(sous_legendes);
    connect(StringGrid2, &vue_legendes::groupe_choisi, this, [this](int k) {
        m_options.groupe_courant = k;
        label_groupe_courant->setText(QString::number(k));
    });
}

void TForm1::construit_fichiers()
{
    init_table_groupes(grille_options_groupes());

    auto* zone = new QWidget(this);
    auto* pile = new QVBoxLayout(zone);
    pile->setContentsMargins(0, 0, 0, 0);
    fichiers = new panneau_fichiers(zone);
    enregistre_controle_avance(fichiers->lire_donnees);
    pile->addWidget(fichiers);
    legendes = new panneau_legendes(zone);
    pile->addWidget(legendes, 1);
    colonne_panneaux->addWidget(zone, 1);
    fichiers->sur_lire = [this](bool complet) { lire_fichier_donnees(complet); };
    fichiers->sur_enregistrer = [this] { enregistre_tableau(); };
    fichiers->sur_recent = [this](int k) { rouvre_fichier_recent(k); };

    auto* lire = menu_fichier->addAction(QString());
    enregistre_texte(lire, 1082);
    connect(lire, &QAction::triggered, this, [this] { lire_fichier_donnees(true); });
    auto* lire_donnees = menu_fichier->addAction(QString());
    enregistre_texte(lire_donnees, 1083);
    connect(lire_donnees, &QAction::triggered, this, [this] { lire_fichier_donnees(false); });
    auto* enregistrer = menu_fichier->addAction(QString());
    enregistrer->setShortcut(QKeySequence::Save);
    enregistre_texte(enregistrer, 879);
    connect(enregistrer, &QAction::triggered, this, [this] { enregistre_tableau(); });
    fichiers->ajoute_recents(menu_fichier);
    label_fichier->installEventFilter(new filtre_label_fichier(this));
    label_fichier->setCursor(Qt::PointingHandCursor);
    installEventFilter(new filtre_clic_fenetre(this));
    label_dossier_propose = new QLabel(this);
    label_dossier_propose->hide();
    ligne_recherche->addWidget(label_dossier_propose);
    titre_fenetres = titres_par_defaut;

    lire_fichiers_recents();
    init_menu_anc_fic_nom();

    // The frame's start, exit and tool windows reach the data file through these.
    ouvrir_fichier_donnees = [this](const QString& c) { return ouvre_fichier_ligne_commande(c); };
    sauvegarde_auto = [this](const QString& m) { sauvegarde_auto_fenetre(m); };
    enregistrer_sous = [this] { return enregistre_tableau(); };
    couleur_groupe = [](int g) { return couleur_fond_groupe(g); };
    // The legend table's headers follow the language, like every visible text.
    static const int entetes[4] = {875, 876, 877, 878};
    for (int c = 0; c < 4; ++c) {
        auto* entete = new QAction(this);
        connect(entete, &QAction::changed, this, [entete, c] {
            if (grille_legendes().cellule(c, 0) != entete->text())
                grille_legendes().fixe_cellule(c, 0, entete->text());
        });
        enregistre_texte(entete, entetes[c]);
    }
    legendes->StringGrid2->aide = [this](const QString& a, const QString& b, const QString& c) { affiche_aide(a, b, c); };
    // A colour chosen in any group grid shows at once in the analysis table.
    if (StringGrid1)
        connect(&notificateur_groupes::instance(), &notificateur_groupes::groupes_modifies,
                StringGrid1->viewport(), qOverload<>(&QWidget::update));
}

void TForm1::init_menu_anc_fic_nom() { fichiers->montre_recents(etat().fichiers_recents); }

void TForm1::finalise_lecture(const QString& chemin_donne)
{
    const QString chemin = QDir::cleanPath(QFileInfo(chemin_donne).absoluteFilePath());
    fichier_courant = chemin;
    label_fichier->setText(chemin_court(chemin));
    setWindowTitle(titre_de_base() + chemin_court(chemin));
    ajoute_fichier_recent(chemin);
    const QString dossier = QFileInfo(chemin).absolutePath();
    ecrire_parametre(QStringLiteral("rep_dia"), dossier);
    ecrire_parametre(QStringLiteral("rep_xls"), dossier);
    init_menu_anc_fic_nom();
    af_nb_analyse();
    if (titre_fenetres)
        titre_fenetres(QFileInfo(chemin).fileName());
    legendes->StringGrid2->viewport()->update();
    garde_dans_l_ecran();
}

bool TForm1::accepte_remplacement()
{
    if (std::exchange(m_remplacement_accepte, false) || !etat().donnees_modifiees || table.nb_analyses <= 0)
        return true;
    const QChar r = dialogue_message(texte_message(98), QStringLiteral("NOE"), QStringLiteral("\r\r") + texte_message(1157),
                                     texte_message(1158), texte_message(100));
    if (r == u'O')
        return enregistre_tableau();
    return r == u'N';
}

bool TForm1::ouvre_selon_table(const QString& chemin, const QString& titre, bool complet)
{
    if (!est_fichier_texte(chemin))
        return rouvre_donnees(chemin, titre, QString(), false, complet);
    // A text file always replaces the table (it has no groups or settings to append).
    if (!accepte_remplacement())
        return false;
    if (!remplace_ou_ajoute(this, chemin, u'O', complet))
        return false;
    finalise_lecture(chemin);
    return true;
}

void TForm1::lire_fichier_donnees(bool complet)
{
    const QString titre = texte_message(complet ? 178 : 179);
    QString chemin = QFileDialog::getOpenFileName(this, titre, dossier_dia(), filtres(complet));
    if (chemin.isEmpty())
        return;
    if (!QFileInfo(chemin).fileName().contains(QLatin1Char('.')))
        chemin += QStringLiteral(".dia");
    ouvre_selon_table(chemin, titre, complet);
}

bool TForm1::enregistre_tableau()
{
    if (table.nb_analyses == 0) {
        affiche_message(177);
        return false;
    }
    const QString nom = QFileInfo(fichier_courant).fileName();
    const qsizetype point = nom.indexOf(QLatin1Char('.'));
    const QString propose = point > 0 ? nom.left(point) : (point == 0 ? QString() : nom);
    // The proposed folder stays in view above the table while the dialog is open.
    label_dossier_propose->setText(dossier_dia());
    label_dossier_propose->show();
    // ".dia" is added whenever the name lacks it, before the question about an existing file.
    const QString chemin = choisit_fichier_a_ecrire(
        this, texte_message(175), QDir(dossier_dia()).filePath(propose),
        texte_message(176) + QStringLiteral(" (*.dia);;") + texte_message(682) + QStringLiteral(" (*)"),
        [](const QString& c, const QString&) { return est_fichier_dia(c) ? c : c + QStringLiteral(".dia"); });
    label_dossier_propose->hide();
    if (chemin.isEmpty())
        return false;
    if (!enregistre_fichier_dia(document_principal(), chemin))
        return false;
    etat().donnees_modifiees = false;
    finalise_lecture(chemin);
    return true;
}

bool TForm1::ouvre_fichier_ligne_commande(const QString& chemin)
{
    // The label names the file while it is read, and the one still shown if the read fails.
    const QString avant = label_fichier->text();
    label_fichier->setText(chemin_court(chemin));
    if (!ouvre_fichier_dia(document_principal(), chemin, true, suivi_fenetre(this))) {
        label_fichier->setText(avant);
        return false;
    }
    etat().donnees_modifiees = false;
    finalise_lecture(chemin);
    return true;
}

bool TForm1::rouvre_donnees(const QString& chemin, const QString& titre, const QString& avant_texte,
                            bool seul_remplacer, bool complet)
{
    QChar r = u'O';
    if (table.nb_analyses > 0) {
        // Without workbooks (or for a text file) there is no appending: replacing is the only choice.
        QString texte = avant_texte + texte_message(180) + QStringLiteral("\r\r");
        if (!seul_remplacer)
            texte += texte_message(181);
        r = dialogue_message(titre, seul_remplacer ? QStringLiteral("OE") : QStringLiteral("NOE"), texte,
                             texte_message(183), texte_message(182));
    }
    if (r == u'O' && !accepte_remplacement())
        return false;
    const bool ok = remplace_ou_ajoute(this, chemin, r, complet);
    if (ok)
        finalise_lecture(chemin);
    return ok;
}

void TForm1::rouvre_fichier_affiche()
{
    const QString chemin = fichier_courant;
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return;
    if (!est_fichier_donnees(chemin)) {
        if (ouvrir_classeur && accepte_remplacement())
            ouvrir_classeur(chemin);
        return;
    }
    rouvre_donnees(chemin, texte_message(178), QFileInfo(chemin).fileName() + QStringLiteral("\r\r"), texte_seul());
}

void TForm1::rouvre_fichier_recent(int k)
{
    const QString chemin = etat().fichiers_recents.value(k);
    if (chemin.isEmpty())
        return;
    if (!est_fichier_donnees(chemin)) {
        // Excel cannot open a LibreOffice workbook: offer to switch the spreadsheet first.
        parametres_programme& p = parametres();
        if (QFileInfo(chemin).suffix().compare(QLatin1String("ods"), Qt::CaseInsensitive) == 0
            && p.tableur == QLatin1String("Excel")) {
            const QString question = texte_message(1114) + QFileInfo(chemin).fileName() + texte_message(1115)
                + QStringLiteral("\n\n") + texte_message(1116);
            if (dialogue_message(QString(), QStringLiteral("OE"), question) != u'O')
                return;
            p.tableur = QStringLiteral("OpenLibreOffice");
            p.librairie = QStringLiteral("librairie OpenLibreOffice");
        }
        if (ouvrir_classeur && accepte_remplacement())
            ouvrir_classeur(chemin);
        return;
    }
    // The title and the label name the file only once it is read (finalise_lecture): a
    // question answered "Annuler" leaves them naming the table still shown.
    rouvre_donnees(chemin, texte_message(103) + QFileInfo(chemin).fileName() + QLatin1Char('>'), QString(),
                   texte_seul() || est_fichier_texte(chemin));
}

void TForm1::sauvegarde_auto_fenetre(const QString& mode)
{
    if (!::sauvegarde_auto(document_principal(), mode, suivi_fenetre(this)))
        return;
    // The recovery copy was read back.
    const QString chemin = chemin_recuperation();
    label_fichier->setText(chemin_court(chemin));
    setWindowTitle(titre_de_base() + chemin_court(chemin));
    af_nb_analyse();
    if (titre_fenetres)
        titre_fenetres(QFileInfo(chemin).fileName());
    legendes->StringGrid2->viewport()->update();
}
