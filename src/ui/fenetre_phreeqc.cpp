#include "ui/fenetre_phreeqc.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "chem/calcul.h"
#include "table/colonnes.h"
#include "ui/fenetre_principale.h"
#include "ui/grille_analyses.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Both windows are children of the main window and vanish with it; these pointers then turn null,
// which is why they are tested before use.
QPointer<TForm_Phreeqc> g_panneau;
QPointer<TForm_indices_phreeqc> g_indices;

// The captions of the database choice: the file, its size, where it comes from.
const char* const k_legendes_bases[] = {
    "Wateq4f.dat :  98kB   base WATEQ4F de l'USGS, livrée avec Vadrolines",
    "phreeqc.dat : 40kB   base de PHREEQC (USGS), version livrée avec PHREEQC 3",
    "llnl-rev1,12.dat : 755kB   base LLNL (Lawrence Livermore), révision 1.12",
    "llnl.dat 621kB   base LLNL (Lawrence Livermore) livrée avec PHREEQC 3",
};

// Puts an unchanging text into the same register as the composed ones. The lambda keeps its own
// copy and returns it whenever it is asked.
void texte_fixe(QObject* controle, const char* texte, sorte_texte sorte = sorte_texte::legende, int element = -1)
{
    const QString t = QString::fromUtf8(texte);
    enregistre_texte_compose(controle, [t] { return t; }, sorte, element);
}

// The box must already have its layout, which is dereferenced here. `id` is the value checkedId
// returns later: for the databases, the position in k_legendes_bases and the number passed on as
// the base.
QRadioButton* bouton_radio(QGroupBox* boite, QButtonGroup* groupe, int id)
{
    auto* r = new QRadioButton(boite);
    boite->layout()->addWidget(r);
    groupe->addButton(r, id);
    return r;
}

// A right or middle click on a cell of the "Phreeq" column, one cell selected at most.
class filtre_colonne_phreeq : public QObject {
public:
    filtre_colonne_phreeq(QTableView* vue, QObject* parent) : QObject(parent), m_vue(vue) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The view receives its mouse events through the viewport, so the filter sits there and
        // the position is already in the coordinates indexAt expects.
        if (e->type() != QEvent::MouseButtonPress || o != m_vue->viewport())
            return false;
        auto* souris = static_cast<QMouseEvent*>(e);
        if (souris->button() != Qt::RightButton && souris->button() != Qt::MiddleButton)
            return false;
        const QModelIndex i = m_vue->indexAt(souris->position().toPoint());
        // The column is looked up at each click rather than remembered. If it is absent the search
        // gives a negative number, which no valid index can equal.
        if (!i.isValid() || i.column() != cherche_colonne(tableau_principal(), QStringLiteral("Phreeq")))
            return false;
        // With several cells selected the click is let through, so that it keeps its usual effect
        // on the selection.
        if (m_vue->selectionModel() && m_vue->selectionModel()->selectedIndexes().size() > 1)
            return false;
        question_colonne_phreeq();
        return true;
    }

private:
    QTableView* m_vue;
};

} // namespace

TForm_Phreeqc* Form_Phreeqc() { return g_panneau; }
TForm_indices_phreeqc* Form_indices_phreeqc() { return g_indices; }

TForm_Phreeqc::TForm_Phreeqc(TForm1& principale) : QWidget(&principale, Qt::Tool), m_principale(principale)
{
    setObjectName(QStringLiteral("Form_Phreeqc"));
    texte_fixe(this, "Phreeq", sorte_texte::titre);
    auto* v = new QVBoxLayout(this);

    auto* bd = new QGroupBox(this);
    bd->setObjectName(QStringLiteral("RadioGroup_bd"));
    new QVBoxLayout(bd);
    enregistre_texte(bd, 125);
    RadioGroup_bd = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i)
        texte_fixe(bouton_radio(bd, RadioGroup_bd, i), k_legendes_bases[i]);
    // Any other database, by its file.
    bouton_radio(bd, RadioGroup_bd, 4)->setObjectName(QStringLiteral("RadioButton_base_fichier"));
    bouton_base = new QPushButton(bd);
    bouton_base->setObjectName(QStringLiteral("Button_base_fichier"));
    texte_fixe(bouton_base, "Autre base de données (fichier .dat)...");
    bd->layout()->addWidget(bouton_base);
    RadioGroup_bd->button(0)->setChecked(true);
    v->addWidget(bd);
    demande_fichier_base = [this](const QString& depart) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Base de données de PHREEQC"), depart,
                                            QStringLiteral("Bases PHREEQC (*.dat);;") + texte_message(682)
                                                + QStringLiteral(" (*)"));
    };
    connect(bouton_base, &QPushButton::clicked, this, [this] {
        const QString depart = m_fichier_base.isEmpty() ? rep_programme() : QFileInfo(m_fichier_base).path();
        const QString chemin = demande_fichier_base ? demande_fichier_base(depart) : QString();
        if (!chemin.isEmpty())
            choisit_base(chemin);
    });
    m_fichier_base = lire_parametre(QStringLiteral("base_phreeqc")).trimmed();
    montre_fichier_base();

    auto* resultats = new QGroupBox(this);
    resultats->setObjectName(QStringLiteral("RadioGroup8"));
    new QVBoxLayout(resultats);
    RadioGroup8 = new QButtonGroup(this);
    texte_fixe(bouton_radio(resultats, RadioGroup8, 0), "Indices de saturation directement copiés dans le presse-papier");
    texte_fixe(bouton_radio(resultats, RadioGroup8, 1), "Ouverture des trois fichiers");
    RadioGroup8->button(1)->setChecked(true);
    v->addWidget(resultats);

    for (const char* ligne : {"Création de trois fichiers texte", "   1-fichier de sortie de Phreeqc (out.pqo)",
                              "   2-fichier résumé (resume.pq)",
                              "   3-indices de saturation (indices.txt), copiés dans le presse-papier"}) {
        auto* l = new QLabel(this);
        texte_fixe(l, ligne);
        v->addWidget(l);
    }
    Panel52 = new QPushButton(this);
    Panel52->setObjectName(QStringLiteral("Panel52"));
    texte_fixe(Panel52, "Traiter ");
    v->addWidget(Panel52);
    connect(Panel52, &QPushButton::clicked, this, &TForm_Phreeqc::Panel52Click);
}

void TForm_Phreeqc::choisit_base(const QString& chemin)
{
    m_fichier_base = QFileInfo(chemin).absoluteFilePath();
    ecrire_parametre(QStringLiteral("base_phreeqc"), m_fichier_base);
    montre_fichier_base();
    RadioGroup_bd->button(4)->setChecked(true);
}

void TForm_Phreeqc::montre_fichier_base()
{
    QAbstractButton* item = RadioGroup_bd->button(4);
    item->setText(m_fichier_base.isEmpty() ? QStringLiteral("autre base : aucun fichier choisi")
                                           : QStringLiteral("autre base : ") + m_fichier_base);
    item->setEnabled(!m_fichier_base.isEmpty());
}

void TForm_Phreeqc::Panel52Click()
{
    // Covers the table from row 1, the first row of analyses, to the last one.
    traite_phreeqc_fenetre(QLatin1Char('N'), 1, tableau_principal().RowCount() - 1);
}

TForm_indices_phreeqc::TForm_indices_phreeqc(TForm1& principale) : QWidget(&principale, Qt::Window), m_principale(principale)
{
    setObjectName(QStringLiteral("Form_indices_phreeqc"));
    enregistre_texte(this, 130, sorte_texte::titre);
    auto* v = new QVBoxLayout(this);
    label_bilan = new QLabel(this);
    v->addWidget(label_bilan);
    grille = new QTableView(this);
    // The view shows the shared grid itself, not a copy, so a new run appears here without the
    // model being set again.
    grille->setModel(&grille_indices());
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->verticalHeader()->setDefaultSectionSize(20);
    v->addWidget(grille, 1);
    auto* copier = new QPushButton(this);
    enregistre_texte(copier, 503);
    v->addWidget(copier, 0, Qt::AlignLeft);
    connect(copier, &QPushButton::clicked, this, &TForm_indices_phreeqc::copie_presse_papier);
    connect(grille, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Goes from a row of indices back to the analysis it came from. If m_lignes_tableau holds
        // {3, 7}, the second row (1) leads to table row 7, and a third (2) gives 0, which means no
        // row. The upper bound is checked too, since the table may have become shorter after the
        // run.
        const int ligne = m_lignes_tableau.size() > size_t(i.row()) ? m_lignes_tableau[i.row()] : 0;
        if (ligne >= 1 && ligne < tableau_principal().RowCount())
            m_principale.fixe_cellule_courante(std::max(0, cherche_colonne(tableau_principal(), QStringLiteral("Nom"))),
                                               ligne);
    });
    resize(900, 500);
}

// The row numbers must come from the same run as the grid on display, or a double click would lead
// to the wrong analysis. The label reads like "phreeqc.dat   5 / 6": the base, then the number
// read out of the number of blocks sent.
void TForm_indices_phreeqc::montre(const bilan_phreeqc& b)
{
    m_lignes_tableau = b.entree.lignes_tableau;
    label_bilan->setText(QFileInfo(b.base).fileName() + QStringLiteral("   ") + QString::number(b.nb_lues)
                         + QStringLiteral(" / ") + QString::number(b.entree.nb_blocs()));
    grille->resizeColumnsToContents();
    show();
    raise();
}

// Reads the shared grid rather than the view, so the whole list is copied whatever is selected,
// and the window need not be visible.
void TForm_indices_phreeqc::copie_presse_papier()
{
    QGuiApplication::clipboard()->setText(lignes_indices(grille_indices()).join(QStringLiteral("\r\n")));
}

// Writes `texte` in the "Phreeq" cell of each analysis. A missing column returns before the batch
// is opened, so debut_lot is always matched by fin_lot.
void Phreeq_tous(const QString& texte)
{
    grille_texte& t = tableau_principal();
    const int col = cherche_colonne(t, QStringLiteral("Phreeq"));
    if (col < 0)
        return;
    t.debut_lot();
    // Both bounds are needed: nb_analyses stops before unused rows at the end, and RowCount keeps
    // the write inside the table.
    for (int r = 1; r <= t.nb_analyses && r < t.RowCount(); ++r)
        t.fixe_cellule(col, r, texte);
    t.fin_lot();
    etat().donnees_modifiees = true;
}

// Yes marks all analyses with "oui" and No clears the marks; any other answer, such as closing the
// window, changes nothing.
void question_colonne_phreeq()
{
    const QChar r = dialogue_message(texte_message(153), QStringLiteral("ON"),
                                     texte_message(154) + QStringLiteral("\r\r") + texte_message(147)
                                         + QStringLiteral("\r\r"),
                                     texte_message(140), texte_message(139));
    if (r == QLatin1Char('O'))
        Phreeq_tous(QStringLiteral("oui"));
    else if (r == QLatin1Char('N'))
        Phreeq_tous(QString());
}

// The letters do not mean yes and no here: 'N' is the button captioned "Phreeq" and opens the
// panel, 'O' is "WinPhreeq" and goes straight to the interactive program. Closing the question
// does neither.
void Button18Click()
{
    const QChar r = dialogue_message(texte_message(166), QStringLiteral("NO"),
                                     texte_message(168) + QStringLiteral("\r\r") + texte_message(169),
                                     QStringLiteral("Phreeq"), QStringLiteral("WinPhreeq"));
    if (r == QLatin1Char('N') && g_panneau) {
        // At the top of the main window the first time; where the user left it afterwards.
        static bool place = false;
        if (!place && Form1()) {
            place = true;
            g_panneau->adjustSize();
            g_panneau->move(Form1()->geometry().topLeft() + QPoint(20, 40));
        }
        g_panneau->show();
        g_panneau->raise();
    } else if (r == QLatin1Char('O')) {
        traite_phreeqc_fenetre(QLatin1Char('O'), 1, tableau_principal().RowCount() - 1);
    }
}

namespace {

// Writes the input file, reports the values left out, announces the command and only then starts
// the program, so that the user has read the warnings before it opens.
void mode_interactif(int premiere, int derniere)
{
    options_entree_phreeqc oe;
    oe.temperature_defaut = temperature_defaut();
    oe.elements = lire_liste_phreeqc(chemin_programme(QStringLiteral("phreeqc_elements.txt")));
    const entree_phreeqc e = prepare_entree_phreeqc(tableau_principal(), premiere, derniere, oe);
    const QString entree = chemin_programme(QStringLiteral("in.pqi"));
    // Stops here when the file cannot be written: the program would find no input, or one from an
    // earlier run.
    if (!ecrit_entree_phreeqc(entree, e)) {
        affiche_information(texte_message(580) + QLatin1Char(' ') + entree);
        return;
    }
    const QString ecartees = texte_valeurs_ecartees(e);
    if (!ecartees.isEmpty())
        affiche_information(ecartees);

    const programme_interactif p = lit_programme_interactif();
    const QString liste = QStringLiteral("rep_nom_winphreeqc.txt");
    if (p.ok) {
        QString dossier = rep_programme();
        // The slash is added back when the message is built, so one already at the end is removed:
        // "/a/b/" would otherwise show as "/a/b//".
        if (dossier.endsWith(QLatin1Char('/')))
            dossier.chop(1);
        affiche_information(QStringLiteral(" Du fichier  <") + dossier + QLatin1Char('/') + liste
                            + QStringLiteral("> est extrait la ligne de commande ==> \r\r  ") + p.chemin()
                            + QStringLiteral(" \"") + entree + QStringLiteral("\"  \r\r  cliquer sur OK pour continuer"));
    }
    switch (lance_phreeqc_interactif(entree, p)) {
    case issue_interactif::lance:
        break;
    case issue_interactif::liste_absente:
    case issue_interactif::ligne_manquante:
        // No program named: the input opens in the text editor instead.
        affiche_information(texte_message(133) + QStringLiteral("\r\r") + chemin_programme(liste));
        blocnote(rep_programme(), QStringLiteral("in.pqi"));
        break;
    case issue_interactif::lancement_impossible:
        // Yes opens the list file the command was read from, so that it can be corrected; any
        // other answer leaves things as they are.
        if (dialogue_message(QStringLiteral(" Problème de lancement de WinPhreeqc "), QStringLiteral("ON"),
                             p.chemin() + QStringLiteral("\r\r") + texte_message(134))
            == QLatin1Char('O'))
            blocnote(rep_programme(), liste);
        break;
    }
}

} // namespace

void traite_phreeqc_fenetre(QChar mode, int premiere, int derniere)
{
    TForm1* f = Form1();
    if (mode == QLatin1Char('O')) {
        mode_interactif(premiere, derniere);
        return;
    }
    if (f && f->operation_en_cours())
        return;
    options_phreeqc o;
    const int choix = g_panneau ? g_panneau->RadioGroup_bd->checkedId() : 0;
    o.base = choix >= 0 && choix < bases_phreeqc().size() ? choix : 0;
    if (choix == 4 && g_panneau)
        o.fichier_base = g_panneau->fichier_base();
    o.temperature_defaut = temperature_defaut();
    if (f) {
        f->debut_operation_longue();
        f->lignes_progression[0]->setText(texte_message(50));
        f->lignes_progression[1]->setText(QStringLiteral("PHREEQC  ")
                                          + (o.fichier_base.isEmpty() ? bases_phreeqc().value(o.base)
                                                                      : QFileInfo(o.fichier_base).fileName()));
        f->lignes_progression[2]->setText(QString());
        o.avance = f->progression_longue();
    }
    const bilan_phreeqc b = traite_phreeqc(tableau_principal(), premiere, derniere, o, grille_indices());
    if (f)
        f->fin_operation_longue();
    signale_bilan_phreeqc(b);
    switch (b.issue) {
    case issue_phreeqc::tableau_vide:
    case issue_phreeqc::aucune_marquee:
    case issue_phreeqc::entree_impossible:
    case issue_phreeqc::programme_absent:
    case issue_phreeqc::base_absente:
        return;
    default:
        break;
    }
    if (g_indices)
        g_indices->montre(b);
    const int resultat = g_panneau ? g_panneau->RadioGroup8->checkedId() : 1;
    if (resultat == 1) {
        blocnote_multi({chemin_programme(QStringLiteral("out.pqo")), chemin_programme(QStringLiteral("resume.pq")),
                        chemin_programme(QStringLiteral("indices.txt"))});
        if (g_panneau)
            g_panneau->hide();
    } else {
        if (g_indices)
            g_indices->copie_presse_papier();
        affiche_information(QStringLiteral("Les indices ont été copiés dans le presse-papier"));
    }
}

void installe_phreeqc(TForm1& principale)
{
    g_panneau = new TForm_Phreeqc(principale);
    g_indices = new TForm_indices_phreeqc(principale);

    principale.menu_options->addSeparator();
    auto* liste_indices = principale.menu_options->addAction(QString());
    texte_fixe(liste_indices, "Listes des indices de saturation à extraire de Phreeqc");
    QObject::connect(liste_indices, &QAction::triggered, &principale,
                     [] { blocnote(rep_programme(), QStringLiteral("phreeqc_indices.txt")); });
    auto* liste_elements = principale.menu_options->addAction(QString());
    texte_fixe(liste_elements, "Liste des élements supplémentaires à envoyer  vers Phreeqc");
    QObject::connect(liste_elements, &QAction::triggered, &principale,
                     [] { blocnote(rep_programme(), QStringLiteral("phreeqc_elements.txt")); });

    if (principale.colonne_panneaux) {
        auto* bouton = new QPushButton(&principale);
        bouton->setObjectName(QStringLiteral("Button18"));
        texte_fixe(bouton, "Phreeq");
        principale.colonne_panneaux->addWidget(bouton);
        QObject::connect(bouton, &QPushButton::clicked, &principale, [] { Button18Click(); });
    }

    if (grille_analyses* g = principale.grille) {
        for (QTableView* vue : {g->vue, g->vue_figee})
            if (vue)
                vue->viewport()->installEventFilter(new filtre_colonne_phreeq(vue, vue));
        auto avant = g->sur_double_clic_entete;
        g->sur_double_clic_entete = [avant](int col) {
            if (col >= 0 && col == cherche_colonne(tableau_principal(), QStringLiteral("Phreeq")))
                question_colonne_phreeq();
            else if (avant)
                avant(col);
        };
    }
}
