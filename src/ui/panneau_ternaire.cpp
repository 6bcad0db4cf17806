/*
 * Builds and runs the panel that edits a ternary diagram: its three quantities, its lines, its
 * regions and its looks. One etat_ternaire, held by reference, is the shared state: montre copies
 * it into the controls and lit_controles copies them back. A user's change goes from a signal to
 * modifie, then lit_controles, then the redessine callback. m_lecture is set while code fills the
 * controls, so that their signals are not taken for the user's. Writes to the main table or to the
 * legends are framed by prend_instantanes before and note_modifications after.
 */
#include "ui/panneau_ternaire.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/rep_programme.h"
#include "base/nombre.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "ui/grille_groupes.h"

#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_outil.h"
#include "session/document_principal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString k_filtre = QStringLiteral("Fichiers (*.ternaire.txt);; Tous les fichiers (*)");
// The index in this array is the k used for the grandeurs of the file and for the widget arrays.
// The word also ends the object names, as in "colonne_bas".
const char* const k_noms_grandeurs[] = {"bas", "droite", "gauche"};

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, const QString& bulle = {})
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromUtf8(nom));
    if (!bulle.isEmpty())
        b->setToolTip(bulle);
    return b;
}

QString cellule(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text() : QString();
}

// Creates the item if the cell has none; the table then owns it. Either branch can emit
// cellChanged and so reach cellule_modifiee: callers that do not want this set m_lecture first.
void fixe(QTableWidget* g, int r, int c, const QString& t)
{
    QTableWidgetItem* i = g->item(r, c);
    if (!i)
        g->setItem(r, c, new QTableWidgetItem(t));
    else
        i->setText(t);
}

// The value is limited before the conversion because an int could not hold a very large one: 5e9
// becomes 1000000. With the default rounding mode nearbyint goes to the even neighbour on a tie,
// so 2.5 gives 2 and 3.5 gives 4.
int entier(const QString& t) { return static_cast<int>(std::nearbyint(std::clamp<long double>(valeur_nombre(t), -1e6L, 1e6L))); }
QString nombre(double v) { return nombre_en_texte(static_cast<long double>(v)); }
}  // namespace

// etat must outlive the panel. construit has to run before montre, which writes to the widgets it
// creates. choisit_ouverture is a replaceable callback; this default opens Qt's file dialog and
// gives an empty text on cancel.
panneau_ternaire::panneau_ternaire(etat_ternaire& etat, QWidget* parent) : QWidget(parent), m_etat(etat)
{
    setObjectName(QStringLiteral("panneau_ternaire"));
    construit();
    choisit_ouverture = [this](const QString& depart) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Choisir le fichier ternaire"), depart, k_filtre);
    };
    montre();
}

void panneau_ternaire::construit()
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2);

    auto* haut = new QHBoxLayout;
    fichier = new QLabel(this);
    fichier->setObjectName(QStringLiteral("fichier_ternaire"));
    fichier->setWordWrap(true);
    auto* fermer = bouton(this, "Fermer_ternaire", QStringLiteral("×"));
    fermer->setFixedWidth(24);
    haut->addWidget(fichier, 1);
    haut->addWidget(fermer);
    l->addLayout(haut);
    connect(fermer, &QPushButton::clicked, this, [this] {
        if (ferme)
            ferme();
        else
            hide();
    });

    auto* b = new QGridLayout;
    auto* ouvrir = bouton(this, "Ouvrir_ternaire", QStringLiteral("Ouvrir"));
    auto* sauver = bouton(this, "Sauver_ternaire", QStringLiteral("Sauver"));
    auto* nouveau_b = bouton(this, "Nouveau_ternaire", QStringLiteral("Nouveau"), QStringLiteral("créer un nouveau fichier ternaire"));
    auto* editer = bouton(this, "Editer_TXT", QStringLiteral("Editer TXT"), QStringLiteral("contenu du fichier *.ternaire.txt"));
    auto* modifier = bouton(this, "Modifier_ternaire", QStringLiteral("modifier"), QStringLiteral("ROUGE=ligne ou sigle en modification"));
    auto* utiliser = bouton(this, "Utiliser_ternaire", QStringLiteral("Utiliser"), QStringLiteral("quitter le mode modification"));
    auto* detecter = bouton(this, "Detecter_surfaces", QStringLiteral("détecter toutes les surfaces"),
                            QStringLiteral("toutes les surfaces élémentaires, TABLEAU modifié!"));
    // Checkable, so clicked carries the new state: the handler below colours when the button goes
    // down and clears m_etat.colorer when it comes up.
    bouton_colorer = bouton(this, "Colorer_surfaces", QStringLiteral("colorer"), QStringLiteral("colorer les surfaces SANS changer le tableau"));
    bouton_colorer->setCheckable(true);
    auto* affecter = bouton(this, "Affectation_ternaire", QStringLiteral("affectation"), QStringLiteral("affectation automatiques des points"));
    b->addWidget(ouvrir, 0, 0);
    b->addWidget(sauver, 0, 1);
    b->addWidget(nouveau_b, 0, 2);
    b->addWidget(editer, 1, 0);
    b->addWidget(modifier, 1, 1);
    b->addWidget(utiliser, 1, 2);
    b->addWidget(detecter, 2, 0, 1, 2);
    b->addWidget(bouton_colorer, 2, 2);
    b->addWidget(affecter, 3, 0, 1, 3);
    l->addLayout(b);

    titre = new QLineEdit(this);
    titre->setObjectName(QStringLiteral("titre_ternaire"));
    titre->setPlaceholderText(QStringLiteral("titre"));
    auteurs = new QLineEdit(this);
    auteurs->setObjectName(QStringLiteral("auteurs_ternaire"));
    auteurs->setPlaceholderText(QStringLiteral("auteurs"));
    publication = new QPlainTextEdit(this);
    publication->setObjectName(QStringLiteral("publication_ternaire"));
    publication->setPlaceholderText(QStringLiteral("publication"));
    publication->setFixedHeight(44);
    l->addWidget(titre);
    l->addWidget(auteurs);
    l->addWidget(publication);

    // The three quantities: column, name, unit index, factor, divisor.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(2);
    const char* entetes[] = {"", "colonne", "nom", "indice", "facteur", "DIVISEUR"};
    for (int c = 1; c < 6; ++c)
        g->addWidget(new QLabel(QString::fromUtf8(entetes[c]), this), 0, c);
    for (int k = 0; k < 3; ++k) {
        const QString suffixe = QString::fromUtf8(k_noms_grandeurs[k]);
        g->addWidget(new QLabel(suffixe, this), k + 1, 0);
        colonnes[k] = new QComboBox(this);
        colonnes[k]->setObjectName(QStringLiteral("colonne_") + suffixe);
        noms[k] = new QLineEdit(this);
        noms[k]->setObjectName(QStringLiteral("nom_") + suffixe);
        indices[k] = champ_entier(this, "indice", 1, 99);
        indices[k]->setObjectName(QStringLiteral("indice_") + suffixe);
        indices[k]->setToolTip(QStringLiteral("1=mg/L 2=meq/L 3=mmole/L ou ième valeurs"));
        facteurs[k] = new QLineEdit(this);
        facteurs[k]->setObjectName(QStringLiteral("facteur_") + suffixe);
        diviseurs[k] = new QLineEdit(this);
        diviseurs[k]->setObjectName(QStringLiteral("diviseur_") + suffixe);
        diviseurs[k]->setToolTip(QStringLiteral("facteur de conversion"));
        for (QWidget* w : std::initializer_list<QWidget*>{facteurs[k], diviseurs[k]})
            w->setMaximumWidth(44);
        colonnes[k]->setMaximumWidth(100);
        indices[k]->setMaximumWidth(46);
        g->addWidget(colonnes[k], k + 1, 1);
        g->addWidget(noms[k], k + 1, 2);
        g->addWidget(indices[k], k + 1, 3);
        g->addWidget(facteurs[k], k + 1, 4);
        g->addWidget(diviseurs[k], k + 1, 5);
        // activated comes from the user's choice, not from setCurrentIndex, so filling the list
        // does not rewrite the name. setText does not emit editingFinished, hence the explicit
        // modifie.
        connect(colonnes[k], &QComboBox::activated, this, [this, k] {
            noms[k]->setText(nom_grandeur(colonnes[k]->currentText(), static_cast<double>(valeur_nombre(facteurs[k]->text()))));
            modifie();
        });
        // editingFinished comes on Enter or when the field loses focus, so a half-typed number
        // does not redraw the diagram.
        for (QLineEdit* e : {noms[k], facteurs[k], diviseurs[k]})
            connect(e, &QLineEdit::editingFinished, this, &panneau_ternaire::modifie);
        connect(indices[k], &QSpinBox::valueChanged, this, &panneau_ternaire::modifie);
    }
    l->addLayout(g);

    // Counts and looks.
    auto* a = new QGridLayout;
    a->setHorizontalSpacing(3);
    nb_lignes = champ_entier(this, "nombre_droites", 0, k_lignes_ternaire_max);
    nb_zones = champ_entier(this, "nombre_zones", 0, k_surfaces_ternaire_max);
    nb_surfaces = champ_entier(this, "nombre_surfaces", 0, k_surfaces_ternaire_max);
    a->addWidget(new QLabel(QStringLiteral("L"), this), 0, 0);
    a->addWidget(nb_lignes, 0, 1);
    a->addWidget(new QLabel(QStringLiteral("Z"), this), 0, 2);
    a->addWidget(nb_zones, 0, 3);
    a->addWidget(new QLabel(QStringLiteral("S"), this), 0, 4);
    a->addWidget(nb_surfaces, 0, 5);
    epaisseur = champ_entier(this, "epaisseur_ternaire", 1, 50);
    taille = champ_entier(this, "taille_sigles", 1, 200);
    pastille = bouton(this, "couleur_droites", QString());
    pastille->setFixedWidth(30);
    a->addWidget(new QLabel(QStringLiteral("épaisseur"), this), 1, 0, 1, 2);
    a->addWidget(epaisseur, 1, 2);
    a->addWidget(pastille, 1, 3);
    a->addWidget(new QLabel(QStringLiteral("taille sigles"), this), 1, 4);
    a->addWidget(taille, 1, 5);
    trait_plein = new QRadioButton(QStringLiteral("_______"), this);
    trait_plein->setObjectName(QStringLiteral("trait_plein"));
    trait_tirets = new QRadioButton(QStringLiteral("_ _ _ _ _"), this);
    trait_tirets->setObjectName(QStringLiteral("trait_tirets"));
    // The group makes the two line styles exclusive, so connecting trait_plein alone, further
    // down, catches a change in either direction.
    auto* groupe_traits = new QButtonGroup(this);
    groupe_traits->addButton(trait_plein);
    groupe_traits->addButton(trait_tirets);
    a->addWidget(trait_plein, 2, 0, 1, 3);
    a->addWidget(trait_tirets, 2, 3, 1, 3);
    sans_echelle = new QCheckBox(QStringLiteral("sans échelle"), this);
    sans_echelle->setObjectName(QStringLiteral("sans_echelle"));
    direction = new QCheckBox(QStringLiteral("direction de lecture"), this);
    direction->setObjectName(QStringLiteral("direction_lecture"));
    symetrie = new QCheckBox(QStringLiteral("symétrie gauche/droite"), this);
    symetrie->setObjectName(QStringLiteral("symetrie"));
    encadrer = new QCheckBox(QStringLiteral("encadrer le n°"), this);
    encadrer->setObjectName(QStringLiteral("encadrer"));
    entourer = new QCheckBox(QStringLiteral("entourer le n°"), this);
    entourer->setObjectName(QStringLiteral("entourer"));
    sigles_groupe = new QCheckBox(QStringLiteral("couleur des sigles de groupe"), this);
    sigles_groupe->setObjectName(QStringLiteral("couleur_sigles_groupe"));
    // Checked before its signal is connected, so couleur_sigles is not called while the panel is
    // being built. lit_controles does not read this box; its state goes out through that callback.
    sigles_groupe->setChecked(true);
    a->addWidget(sans_echelle, 3, 0, 1, 3);
    a->addWidget(direction, 3, 3, 1, 3);
    a->addWidget(symetrie, 4, 0, 1, 6);
    a->addWidget(encadrer, 5, 0, 1, 3);
    a->addWidget(entourer, 5, 3, 1, 3);
    a->addWidget(sigles_groupe, 6, 0, 1, 6);
    l->addLayout(a);

    // The editing panel: lines and regions.
    edition = new QWidget(this);
    edition->setObjectName(QStringLiteral("edition_ternaire"));
    auto* le = new QVBoxLayout(edition);
    le->setContentsMargins(0, 0, 0, 0);
    auto* aide = new QLabel(QStringLiteral("droite : [Ctrl+clikG ou clikD]   sigle : [Altl+clikD]   surface : [Altl+clikG]"), edition);
    aide->setWordWrap(true);
    le->addWidget(aide);
    grille_lignes = new QTableWidget(0, 6, edition);
    grille_lignes->setObjectName(QStringLiteral("ligne_StringGrid"));
    grille_lignes->setHorizontalHeaderLabels({"n", "d.", "X1", "Y1", "X2", "Y2"});
    grille_surfaces = new QTableWidget(0, 6, edition);
    grille_surfaces->setObjectName(QStringLiteral("zone_StringGrid1"));
    grille_surfaces->setHorizontalHeaderLabels({"n", "- en dessous/ + au dessus", "Groupe", "Texte", "X", "Y"});
    for (QTableWidget* t : {grille_lignes, grille_surfaces}) {
        t->verticalHeader()->hide();
        t->verticalHeader()->setDefaultSectionSize(18);
        t->horizontalHeader()->setDefaultSectionSize(40);
        t->setMinimumHeight(120);
        le->addWidget(t);
        connect(t, &QTableWidget::cellChanged, this, [this, t](int r, int c) { cellule_modifiee(t, r, c); });
        // The order matters: the row is painted, lit_controles stores the new row numbers in
        // m_etat, and only then is the drawing refreshed from them. m_lecture is tested because
        // resizing a grid can move its current cell too.
        connect(t, &QTableWidget::currentCellChanged, this, [this, t](int, int, int, int) {
            if (m_lecture)
                return;
            peint_courante(t);
            lit_controles();
            if (redessine)
                redessine();
        });
    }
    grille_surfaces->horizontalHeader()->resizeSection(1, 80);
    // A double click asks for the sort, so it does not open the cell.
    grille_surfaces->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                     | QAbstractItemView::SelectedClicked);
    connect(grille_surfaces, &QTableWidget::cellDoubleClicked, this, [this](int, int c) { trie_surfaces(c); });
    l->addWidget(edition, 20);
    edition->hide();
    l->addStretch(1);

    connect(nb_lignes, &QSpinBox::valueChanged, this, &panneau_ternaire::nombre_lignes_change);
    connect(nb_zones, &QSpinBox::valueChanged, this, [this] {
        if (!m_lecture)
            m_etat.fichier.nb_zones = nb_zones->value();
    });
    // The grids take their new size first, since modifie reads as many regions as the grid has
    // rows.
    connect(nb_surfaces, &QSpinBox::valueChanged, this, [this] {
        if (m_lecture)
            return;
        ajuste_grilles();
        modifie();
    });
    for (QSpinBox* s : {epaisseur, taille})
        connect(s, &QSpinBox::valueChanged, this, &panneau_ternaire::modifie);
    for (QCheckBox* c : {sans_echelle, direction, symetrie, encadrer, entourer})
        connect(c, &QCheckBox::toggled, this, &panneau_ternaire::modifie);
    connect(sigles_groupe, &QCheckBox::toggled, this, [this](bool oui) {
        if (m_lecture)
            return;
        if (couleur_sigles)
            couleur_sigles(oui);
        modifie();
    });
    connect(trait_plein, &QRadioButton::toggled, this, &panneau_ternaire::modifie);
    for (QLineEdit* e : {titre, auteurs})
        connect(e, &QLineEdit::editingFinished, this, &panneau_ternaire::modifie);
    // lit_controles does not read the colour back, so it is stored here; montre then repaints the
    // swatch from m_etat.
    connect(pastille, &QPushButton::clicked, this, [this] {
        QColor c = m_etat.couleur_lignes;
        if (!choisit_couleur(this, c))
            return;
        m_etat.couleur_lignes = c;
        montre();
        modifie();
    });

    // Editing mode ends first, whether or not a file is then chosen. The dialog starts at the open
    // file, else at the last one used, else in the program's folder; an empty answer opens
    // nothing.
    connect(ouvrir, &QPushButton::clicked, this, [this] {
        edite(false);
        const QString dernier = m_etat.chemin.isEmpty() ? dernier_ternaire() : m_etat.chemin;
        const QString chemin = choisit_ouverture ? choisit_ouverture(dernier.isEmpty() ? rep_programme() : dernier) : QString();
        if (!chemin.isEmpty())
            ouvre(chemin);
    });
    connect(sauver, &QPushButton::clicked, this, [this] {
        lit_controles();
        const QString depart = m_etat.chemin.isEmpty() ? rep_programme() : m_etat.chemin;
        const QString chemin = choisit_fichier_a_ecrire(this, QStringLiteral("Nom du fichier ternaire"), depart, k_filtre,
                                                        [](const QString& c, const QString&) { return nom_avec_extension_ternaire(c); });
        if (!chemin.isEmpty())
            sauve(chemin);
    });
    connect(nouveau_b, &QPushButton::clicked, this, &panneau_ternaire::nouveau);
    connect(editer, &QPushButton::clicked, this, [this] {
        if (m_etat.chemin.isEmpty() || !QFileInfo::exists(m_etat.chemin)) {
            affiche_information(QStringLiteral("Aucun fichier *.ternaire.txt n'est ouvert."));
            return;
        }
        blocnote(QString(), QFileInfo(m_etat.chemin).absoluteFilePath());
    });
    connect(modifier, &QPushButton::clicked, this, [this] { edite(true); });
    connect(utiliser, &QPushButton::clicked, this, [this] { edite(false); });
    connect(detecter, &QPushButton::clicked, this, &panneau_ternaire::detecte_surfaces);
    connect(bouton_colorer, &QPushButton::clicked, this, [this](bool oui) {
        if (oui)
            colore();
        else {
            m_etat.colorer = false;
            if (redessine)
                redessine();
        }
    });
    connect(affecter, &QPushButton::clicked, this, &panneau_ternaire::affecte);
}

// Refills the three lists and reselects the columns named in m_etat. A name missing from the list
// gives index -1, no selection, and lit_controles then keeps the stored name. m_lecture is saved
// and restored, not just cleared, so a caller that had set it finds it still set.
void panneau_ternaire::remplit_colonnes(const grille_texte& table)
{
    const QStringList liste = colonnes_ternaires(table);
    const bool avant = m_lecture;
    m_lecture = true;
    for (int k = 0; k < 3; ++k) {
        colonnes[k]->clear();
        colonnes[k]->addItems(liste);
        colonnes[k]->setCurrentIndex(static_cast<int>(liste.indexOf(m_etat.fichier.grandeurs[static_cast<size_t>(k)].colonne)));
    }
    m_lecture = avant;
}

// The reverse of lit_controles. Without m_lecture the first setValue that changes a count would
// emit valueChanged, and modifie would read the half-filled controls back into the very state
// being shown.
void panneau_ternaire::montre()
{
    const bool avant = m_lecture;
    m_lecture = true;
    const fichier_ternaire& f = m_etat.fichier;
    for (int k = 0; k < 3; ++k) {
        const grandeur_ternaire& g = f.grandeurs[static_cast<size_t>(k)];
        colonnes[k]->setCurrentIndex(colonnes[k]->findText(g.colonne));
        noms[k]->setText(g.nom);
        // A value outside the spin box's range is shown at the limit, and the next lit_controles
        // stores that limit: an index of 0 becomes 1.
        indices[k]->setValue(std::clamp(g.indice, 1, 99));
        facteurs[k]->setText(nombre(g.facteur));
        diviseurs[k]->setText(nombre(g.diviseur));
    }
    titre->setText(f.titre);
    auteurs->setText(f.auteurs);
    publication->setPlainText(f.publication.join(QLatin1Char('\n')));
    nb_lignes->setValue(f.nb_lignes);
    nb_zones->setValue(f.nb_zones);
    nb_surfaces->setValue(f.nb_surfaces);
    epaisseur->setValue(std::clamp(f.epaisseur, 1, 50));
    taille->setValue(std::clamp(f.taille, 1, 200));
    (f.tirets ? trait_tirets : trait_plein)->setChecked(true);
    sans_echelle->setChecked(f.sans_echelle);
    symetrie->setChecked(f.inverse);
    direction->setChecked(m_etat.direction_lecture);
    encadrer->setChecked(m_etat.encadrer);
    entourer->setChecked(m_etat.entourer);
    bouton_colorer->setChecked(m_etat.colorer);
    pastille->setStyleSheet(QStringLiteral("background: %1;").arg(m_etat.couleur_lignes.name()));

    // The count rules, not the size of the list: with nb_lignes 3 and two lines in the list, the
    // third row shows a default line. Entries beyond the count are not shown, and the next
    // lit_controles drops them from the list.
    grille_lignes->setRowCount(f.nb_lignes);
    for (int r = 0; r < f.nb_lignes; ++r) {
        const ligne_ternaire d = r < f.lignes.size() ? f.lignes.at(r) : ligne_ternaire{};
        fixe(grille_lignes, r, 0, QString::number(r + 1));
        fixe(grille_lignes, r, 1, d.texte);
        fixe(grille_lignes, r, 2, QString::number(d.x1));
        fixe(grille_lignes, r, 3, QString::number(d.y1));
        fixe(grille_lignes, r, 4, QString::number(d.x2));
        fixe(grille_lignes, r, 5, QString::number(d.y2));
    }
    grille_surfaces->setRowCount(f.nb_surfaces);
    for (int r = 0; r < f.nb_surfaces; ++r) {
        const surface_ternaire s = r < f.surfaces.size() ? f.surfaces.at(r) : surface_ternaire{};
        fixe(grille_surfaces, r, 0, QString::number(s.n > 0 ? s.n : r + 1));
        fixe(grille_surfaces, r, 1, s.code);
        fixe(grille_surfaces, r, 2, s.groupe);
        fixe(grille_surfaces, r, 3, s.texte);
        fixe(grille_surfaces, r, 4, QString::number(s.x));
        fixe(grille_surfaces, r, 5, QString::number(s.y));
    }
    peint_groupes();
    fichier->setText(m_etat.chemin.isEmpty() ? QStringLiteral("(aucun fichier ternaire)")
                                             : QFileInfo(m_etat.chemin).fileName() + QStringLiteral("\n")
                                                   + QFileInfo(m_etat.chemin).absolutePath());
    m_lecture = avant;
}

// Copies the controls and both grids into m_etat. It tests no flag and redraws nothing, so
// commands call it directly to work on what is on screen; modifie adds the test and the redraw.
void panneau_ternaire::lit_controles()
{
    fichier_ternaire& f = m_etat.fichier;
    for (int k = 0; k < 3; ++k) {
        grandeur_ternaire& g = f.grandeurs[static_cast<size_t>(k)];
        // With nothing selected the stored name is kept, so saving does not lose a column that the
        // present table lacks.
        if (colonnes[k]->currentIndex() >= 0)
            g.colonne = colonnes[k]->currentText();
        g.nom = noms[k]->text();
        g.indice = indices[k]->value();
        g.facteur = static_cast<double>(valeur_nombre(facteurs[k]->text()));
        g.diviseur = static_cast<double>(valeur_nombre(diviseurs[k]->text()));
    }
    f.titre = titre->text();
    f.auteurs = auteurs->text();
    // split on an empty text would give a list with one empty line, so that case is turned into an
    // empty list.
    const QString pub = publication->toPlainText();
    f.publication = pub.isEmpty() ? QStringList() : pub.split(QLatin1Char('\n'));
    f.nb_lignes = nb_lignes->value();
    f.nb_zones = nb_zones->value();
    f.nb_surfaces = nb_surfaces->value();
    f.epaisseur = epaisseur->value();
    f.taille = taille->value();
    f.tirets = trait_tirets->isChecked();
    f.sans_echelle = sans_echelle->isChecked();
    f.inverse = symetrie->isChecked();
    m_etat.direction_lecture = direction->isChecked();
    m_etat.encadrer = encadrer->isChecked();
    m_etat.entourer = entourer->isChecked();
    // The lists are rebuilt whole, so row r of a grid and entry r of its list match after each
    // call. A line's cells are taken as X1, Y1, X2, Y2, then the text of column 1.
    f.lignes.clear();
    for (int r = 0; r < grille_lignes->rowCount(); ++r)
        f.lignes.append({entier(cellule(grille_lignes, r, 2)), entier(cellule(grille_lignes, r, 3)),
                         entier(cellule(grille_lignes, r, 4)), entier(cellule(grille_lignes, r, 5)), cellule(grille_lignes, r, 1)});
    f.surfaces.clear();
    for (int r = 0; r < grille_surfaces->rowCount(); ++r)
        f.surfaces.append({entier(cellule(grille_surfaces, r, 0)), cellule(grille_surfaces, r, 1).trimmed(),
                           cellule(grille_surfaces, r, 2).trimmed(), cellule(grille_surfaces, r, 3),
                           entier(cellule(grille_surfaces, r, 4)), entier(cellule(grille_surfaces, r, 5))});
    m_etat.ligne_courante = grille_lignes->currentRow();
    m_etat.surface_courante = grille_surfaces->currentRow();
}

// The common end of the user's changes. Under m_lecture it does nothing, which is what lets montre
// and the grid code write to the controls without a redraw at each step.
void panneau_ternaire::modifie()
{
    if (m_lecture)
        return;
    lit_controles();
    if (redessine)
        redessine();
}

void panneau_ternaire::nombre_lignes_change(int l)
{
    // Reading a file sets L too: only the user's change proposes new counts and empties cells.
    if (m_lecture)
        return;
    // Setting the two counts would start their own handlers, so m_lecture is held meanwhile. It
    // can be put back to false outright because a call made with it set has already returned.
    const int z = surfaces_proposees(l);
    m_lecture = true;
    nb_zones->setValue(z);
    nb_surfaces->setValue(z);
    m_lecture = false;
    ajuste_grilles();
    // Columns 2 to 5 are the end points in one grid, and group, text and position in the other;
    // line texts and region codes stay. m_lecture is off here, so a cell that changes passes
    // through cellule_modifiee, which also repaints the group colours.
    for (QTableWidget* g : {grille_lignes, grille_surfaces})
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 2; c <= 5; ++c)
                fixe(g, r, c, QString());
    modifie();
}

// Gives the grids the size set in the two counts and numbers just the new rows: going from 3 to 5
// lines writes 4 and 5 in the first column. Shrinking drops the last rows with their contents.
void panneau_ternaire::ajuste_grilles()
{
    const bool avant = m_lecture;
    m_lecture = true;
    const int lignes_avant = grille_lignes->rowCount(), surfaces_avant = grille_surfaces->rowCount();
    grille_lignes->setRowCount(nb_lignes->value());
    grille_surfaces->setRowCount(nb_surfaces->value());
    for (int r = lignes_avant; r < grille_lignes->rowCount(); ++r)
        fixe(grille_lignes, r, 0, QString::number(r + 1));
    for (int r = surfaces_avant; r < grille_surfaces->rowCount(); ++r)
        fixe(grille_surfaces, r, 0, QString::number(r + 1));
    m_lecture = avant;
}

void panneau_ternaire::cellule_modifiee(QTableWidget* g, int r, int c)
{
    if (m_lecture)
        return;
    const QString t = cellule(g, r, c);
    // The file's rows are split at commas: a text may not hold one.
    if (!texte_ternaire_valide(t)) {
        // Writing the corrected text emits cellChanged again; m_lecture keeps that from running
        // this method a second time. "Ca,Mg" becomes "CaMg".
        m_lecture = true;
        fixe(g, r, c, QString(t).remove(QLatin1Char(',')));
        m_lecture = false;
        affiche_information(QStringLiteral("La virgule sépare les valeurs du fichier *.ternaire.txt : elle est retirée du texte."));
    }
    // The group text decides the cell's colours. Painting emits cellChanged too, so it is done
    // under m_lecture.
    if (g == grille_surfaces && c == 2) {
        m_lecture = true;
        peint_groupes();
        m_lecture = false;
    }
    modifie();
}

// Paints the first two columns and no others, because the group column takes its text colour from
// peint_groupes. setForeground emits cellChanged, hence m_lecture.
void panneau_ternaire::peint_courante(QTableWidget* g)
{
    // The line or region being edited is the red one on the drawing too.
    const bool avant = m_lecture;
    m_lecture = true;
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem* i = g->item(r, c))
                i->setForeground(r == g->currentRow() ? QBrush(Qt::red) : QBrush());
    m_lecture = avant;
}

// Gives each group cell its group's background and a text colour chosen for it; without a positive
// group number the default brushes come back. It does not set m_lecture itself: callers must, or
// each brush would be taken for an edited cell.
void panneau_ternaire::peint_groupes()
{
    for (int r = 0; r < grille_surfaces->rowCount(); ++r) {
        QTableWidgetItem* i = grille_surfaces->item(r, 2);
        if (!i)
            continue;
        const int g = numero_groupe(i->text());
        if (g > 0) {
            const QColor fond = couleur_fond_groupe(g);
            i->setBackground(fond);
            i->setForeground(couleur_texte_sur(fond));
        } else {
            i->setBackground(QBrush());
            i->setForeground(QBrush());
        }
    }
}

// A file that cannot be read returns false before anything is changed. Otherwise the order is:
// name the missing columns, take or keep the legends, replace the state, fill the controls,
// refresh the drawing.
bool panneau_ternaire::ouvre(const QString& chemin)
{
    const auto lu = lire_ternaire(chemin);
    if (!lu)
        return false;
    const grille_texte& table = tableau_principal();
    fichier_ternaire f = *lu;
    remplit_colonnes(table);
    // A column the table does not have is named, and stays unselected in its list.
    for (int k = 0; k < 3; ++k) {
        const QString& nom = f.grandeurs[static_cast<size_t>(k)].colonne;
        if (!colonne_existe(table, nom))
            affiche_information(QStringLiteral("grandeur %1 non trouvée <").arg(k + 1) + nom + QLatin1Char('>'));
    }
    // Legends by position into the group options grid, undoable like any rewrite of them.
    // Legends the user has are replaced only after the question a data file asks.
    grille_texte& options = grille_options_groupes();
    bool legendes_changent = false;
    bool legendes_presentes = false;
    // value gives an empty text past the end of the list, so a file with fewer legends counts as
    // different wherever the grid has one. Existing legends are looked for in both the options
    // grid and the legend table.
    for (int r = 1; r <= k_nb_groupes; ++r) {
        legendes_changent = legendes_changent || options.cellule(opt_legende, r) != f.legendes.value(r - 1);
        legendes_presentes = legendes_presentes || !options.cellule(opt_legende, r).trimmed().isEmpty()
            || !grille_legendes().cellule(1, r).trimmed().isEmpty();
    }
    // The question is asked only when the file would change a legend and there is one to lose.
    // With no legend present the file's are taken at once; when they are identical nothing is
    // written.
    if (legendes_changent && (!legendes_presentes || !garde_legendes_actuelles())) {
        // The snapshot must come before the first write. The copy then goes from the options grid
        // to the legend table, the opposite direction to the one used after a group command.
        prend_instantanes(table, false, true);
        for (int r = 1; r <= k_nb_groupes; ++r)
            options.fixe_cellule(opt_legende, r, f.legendes.value(r - 1));
        copie_options_vers_legendes(grille_options_groupes());
        note_modifications(table);
        etat().donnees_modifiees = true;
    }
    if (applique_legende)
        applique_legende(f.legende_x, f.legende_y, f.taille_legende);
    // f is moved from here, so its columns, legends and legend position have to be used above this
    // line.
    m_etat.fichier = std::move(f);
    m_etat.chemin = QFileInfo(chemin).absoluteFilePath();
    retient_dernier_ternaire(m_etat.chemin);
    montre();
    // Brings the lists in line with the messages above: a column the table does not have ends
    // unselected whatever montre found in the list. setCurrentIndex does not emit activated, so
    // the stored name stays.
    for (int k = 0; k < 3; ++k)
        if (!colonne_existe(table, m_etat.fichier.grandeurs[static_cast<size_t>(k)].colonne))
            colonnes[k]->setCurrentIndex(-1);
    if (redessine)
        redessine();
    return true;
}

// Saves what is on screen. The legends and the legend's position are fetched into a copy, so
// m_etat.fichier is not touched by them. After a failed write m_etat.chemin is unchanged and the
// panel still names the former file.
bool panneau_ternaire::sauve(const QString& chemin)
{
    lit_controles();
    fichier_ternaire f = m_etat.fichier;
    const grille_texte& options = grille_options_groupes();
    f.legendes.clear();
    for (int r = 1; r <= k_nb_groupes; ++r)
        f.legendes.append(options.cellule(opt_legende, r));
    if (lit_legende)
        lit_legende(f.legende_x, f.legende_y, f.taille_legende);
    if (!sauve_ternaire(chemin, f)) {
        affiche_information(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'a pas pu être écrit."));
        return false;
    }
    m_etat.chemin = QFileInfo(chemin).absoluteFilePath();
    retient_dernier_ternaire(m_etat.chemin);
    montre();
    return true;
}

// edite runs first and reads the controls, so the nb_lignes tested below is the one on screen. A
// refusal keeps the data but leaves the panel in editing mode.
void panneau_ternaire::nouveau()
{
    edite(true);
    if (m_etat.fichier.nb_lignes > 0
        && dialogue_message(QStringLiteral(" Nouveau fichier ternaire"), QStringLiteral("ON"),
                            QStringLiteral("les données de construction du fichier ternaire actuel seront effacées\n\n voulez-vous continuer ?"))
               != QLatin1Char('O'))
        return;
    fichier_ternaire f;
    f.titre.clear();
    for (grandeur_ternaire& g : f.grandeurs) {
        g.nom.clear();
        g.facteur = 1;
    }
    // No line, one zone and one region. Each list holds one blank entry, but montre goes by the
    // counts, so the line grid comes up empty and the region grid with one row.
    f.nb_lignes = 0;
    f.nb_zones = f.nb_surfaces = 1;
    f.lignes = {ligne_ternaire{}};
    f.surfaces = {surface_ternaire{1, {}, {}, {}, 0, 0}};
    f.sans_echelle = false;
    f.tirets = true;
    m_etat.fichier = f;
    m_etat.chemin.clear();
    m_etat.couleur_lignes = Qt::black;
    m_etat.colorer = false;
    montre();
    if (montre_legende)
        montre_legende(false);
    if (redessine)
        redessine();
}

// Shared test of detection, colouring and assignment. The controls are read first, so the count is
// the one on screen and the callers can use m_etat.fichier at once. A count of 1 or 0 gives a
// message and false.
bool panneau_ternaire::plusieurs_zones()
{
    lit_controles();
    if (m_etat.fichier.nb_zones > 1)
        return true;
    affiche_information(QStringLiteral("Il n'y a qu'une seule zone définie, l'affectation est inutile..."));
    return false;
}

void panneau_ternaire::detecte_surfaces()
{
    if (!plusieurs_zones())
        return;
    if (dialogue_message(QStringLiteral(" Détection automatique des surfaces élémentaires"), QStringLiteral("ON"),
                         QStringLiteral("les affectations actuelles de groupe seront perdues\n\n voulez-vous continuer ?"))
        != QLatin1Char('O'))
        return;
    fichier_ternaire& f = m_etat.fichier;
    affiche_information(QStringLiteral(" décompte du nombre de surfaces élémentaires dans le triangle \n avec les ")
                        + QString::number(f.nb_lignes) + QStringLiteral(" droites proposées ..."));
    // Only the first nb_lignes lines take part. The former regions are replaced whole, and
    // nb_surfaces follows the number of codes so that montre shows a row for each; nb_zones stays
    // as the user set it.
    const QStringList codes = codes_du_triangle(f.lignes.mid(0, f.nb_lignes));
    f.surfaces = surfaces_detectees(codes);
    f.nb_surfaces = static_cast<int>(codes.size());
    const QString n = QString::number(codes.size());
    affiche_information(QStringLiteral("test de remplissage terminé \n nombre de surfaces élémentaires détectées = ") + n
                        + QStringLiteral("\n") + QStringLiteral(" puis affectation de couleur de groupe à chaque surface ... "));
    // With 37 regions and 30 groups the message announces 37 - 30 = 7 regions left without a
    // group.
    if (codes.size() > k_nb_groupes)
        affiche_information(n + QStringLiteral(" surfaces élémentaires pour 30 groupes : les ") + QString::number(codes.size() - k_nb_groupes)
                            + QStringLiteral(" premières restent sans groupe, à réunir avec d'autres."));
    m_etat.colorer = true;
    montre();
    if (redessine)
        redessine();
    affiche_information(QStringLiteral(" fin du test  :\n nombre maximum de groupes ou zones = ") + n + QStringLiteral("\n")
                        + QStringLiteral(" ( si certaines surfaces élémentaires ne sont pas regroupées dans la même zone )"));
}

// A clicked checkable button is already down when this runs, so a refusal has to raise it again.
// setChecked does not emit clicked, so the click handler is not called a second time.
void panneau_ternaire::colore()
{
    if (!plusieurs_zones()) {
        bouton_colorer->setChecked(false);
        return;
    }
    m_etat.colorer = true;
    bouton_colorer->setChecked(true);
    if (redessine)
        redessine();
    affiche_information(QStringLiteral("repérer les couleurs à réunir en zone..."));
}

// Groups in the main table are overwritten only after the user agrees. The snapshot comes before
// affecte_groupes_ternaires writes and the record after it; the analyses counted in sans_point are
// reported at the end.
void panneau_ternaire::affecte()
{
    if (!plusieurs_zones())
        return;
    if (dialogue_message(QStringLiteral(" Affectation automatique des points aux différentes zones"), QStringLiteral("ON"),
                         QStringLiteral("les affectations actuelles de groupe seront perdues\n\n voulez-vous continuer ?"))
        != QLatin1Char('O'))
        return;
    grille_texte& table = tableau_principal();
    prend_instantanes(table, true, false);
    const bilan_affectation b = affecte_groupes_ternaires(table, m_etat.fichier);
    note_modifications(table);
    etat().donnees_modifiees = true;
    if (redessine)
        redessine();
    if (b.sans_point > 0)
        affiche_information(QString::number(b.sans_point)
                            + QStringLiteral(" analyse(s) sans point sur le diagramme (grandeur absente, nulle ou illisible) : groupe inchangé."));
}

// Brings the panel in line with the main table: refills the column lists, loads a file if none is
// open and the data are unmodified, then gives a group to the analyses that have none.
void panneau_ternaire::choisi()
{
    grille_texte& table = tableau_principal();
    remplit_colonnes(table);
    if (!etat().donnees_modifiees && m_etat.chemin.isEmpty()) {
        // The last file used, else the cation facies the program ships.
        QString chemin = dernier_ternaire();
        if (chemin.isEmpty() || !QFileInfo::exists(chemin))
            chemin = chemin_programme(QStringLiteral("facies_cations.ternaire.txt"));
        // The zones are shown in colour from the start.
        if (ouvre(chemin) && m_etat.fichier.nb_zones > 1) {
            m_etat.colorer = true;
            bouton_colorer->setChecked(true);
        }
    }
    const int c_groupe = cherche_colonne(table, QStringLiteral("Groupe"));
    // Row 0 is the header, so the analyses are rows 1 to n, capped by the rows the table really
    // has: 50 analyses in a table of 41 rows give n = 40.
    const int n = std::min(table.nb_analyses, table.RowCount() - 1);
    bool vides = false;
    for (int i = 1; i <= n; ++i)
        vides = vides || table.cellule(c_groupe, i).trimmed().isEmpty();
    // Entered only when there is a cell to fill, so that no snapshot is taken and no change is
    // flagged for nothing. Groups "2", "", "5" become "2", "1", "5".
    if (c_groupe >= 0 && vides) {
        prend_instantanes(table, true, false);
        table.debut_lot();
        for (int i = 1; i <= n; ++i)
            if (table.cellule(c_groupe, i).trimmed().isEmpty())
                table.fixe_cellule(c_groupe, i, QStringLiteral("1"));
        table.fin_lot();
        note_modifications(table);
        etat().donnees_modifiees = true;
    }
}

// The controls are read before the grids are shown or hidden. m_etat.edition is the flag that
// souris and en_edition go by, not the visibility of the widget.
void panneau_ternaire::edite(bool oui)
{
    lit_controles();
    edition->setVisible(oui);
    m_etat.edition = oui;
    if (redessine)
        redessine();
}

bool panneau_ternaire::en_edition() const { return m_etat.edition; }

// Handles a click on the diagram while editing. True means the click is used up, which includes
// Ctrl or Alt with no row selected; false leaves it to the caller.
bool panneau_ternaire::souris(int x, int y, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    if (!m_etat.edition)
        return false;
    // The stored coordinates are the unmirrored ones, so a click on a mirrored diagram is turned
    // back first: 300 becomes 700.
    if (m_etat.fichier.inverse)
        x = 1000 - x;
    if (m & Qt::ControlModifier) {
        const int r = grille_lignes->currentRow();
        if (r < 0)
            return true;
        // The left button sets the line's first end, X1 and Y1, another button its second, X2 and
        // Y2. m_lecture is off, so a changed cell is stored and drawn through cellule_modifiee.
        fixe(grille_lignes, r, b == Qt::LeftButton ? 2 : 4, QString::number(x));
        fixe(grille_lignes, r, b == Qt::LeftButton ? 3 : 5, QString::number(y));
        return true;
    }
    if (m & Qt::AltModifier) {
        // Makes the lists match the grids, so that the index given by carte.surface can be used as
        // a grid row. Selecting that row then starts the red painting and the redraw.
        lit_controles();
        if (b == Qt::LeftButton) {
            const carte_surfaces carte(m_etat.fichier.lignes.mid(0, m_etat.fichier.nb_lignes), m_etat.fichier.surfaces);
            const int s = carte.surface(x, y);
            if (s >= 0)
                grille_surfaces->setCurrentCell(s, 1);
            return true;
        }
        const int r = grille_surfaces->currentRow();
        if (r < 0)
            return true;
        // Regions of one group share their label position, so they all take the new one; a region
        // without a group moves alone. With groups "2", "2", "3" and the first row current, the
        // first two rows change.
        const QString g = cellule(grille_surfaces, r, 2).trimmed();
        // The cells are written under m_lecture and modifie is called once afterwards, so the
        // diagram is not redrawn with half-moved positions.
        m_lecture = true;
        for (int k = 0; k < grille_surfaces->rowCount(); ++k)
            if (k == r || (!g.isEmpty() && cellule(grille_surfaces, k, 2).trimmed() == g)) {
                fixe(grille_surfaces, k, 4, QString::number(x));
                fixe(grille_surfaces, k, 5, QString::number(y));
            }
        m_lecture = false;
        modifie();
        return true;
    }
    return false;
}

// O sorts upward, N downward, and any other answer cancels. The work is done on the list in
// m_etat, not on the grid, so lit_controles comes before it and montre after.
void panneau_ternaire::trie_surfaces(int colonne)
{
    const QChar r = dialogue_message(QString(), QStringLiteral("ONE"),
                                     QStringLiteral("Voulez-vous trier de façon croissante le tableau selon la colonne ")
                                         + QString::number(colonne) + QStringLiteral("  ?"));
    if (r != QLatin1Char('O') && r != QLatin1Char('N'))
        return;
    lit_controles();
    QList<surface_ternaire>& s = m_etat.fichier.surfaces;
    const bool croissant = r == QLatin1Char('O');
    const auto cle_texte = [colonne](const surface_ternaire& z) { return colonne == 1 ? z.code : colonne == 2 ? z.groupe : z.texte; };
    // Groups are compared as numbers, so "10" comes after "9", which a comparison of texts would
    // reverse.
    const auto cle_nombre = [colonne](const surface_ternaire& z) -> long double {
        switch (colonne) {
        case 0: return z.n;
        case 2: return valeur_nombre(z.groupe);
        case 4: return z.x;
        case 5: return z.y;
        default: return 0;
        }
    };
    const bool numerique = colonne != 1 && colonne != 3;
    // Sorting downward swaps the operands instead of negating the result: equal rows must compare
    // as not less in both directions, and stable_sort then keeps their order.
    std::stable_sort(s.begin(), s.end(), [&](const surface_ternaire& a, const surface_ternaire& b) {
        if (numerique)
            return croissant ? cle_nombre(a) < cle_nombre(b) : cle_nombre(b) < cle_nombre(a);
        const int c = QString::compare(cle_texte(a), cle_texte(b), Qt::CaseInsensitive);
        return croissant ? c < 0 : c > 0;
    });
    // The numbers follow the new order whichever column was the key, column 0 included: groups 3,
    // 1, 2 sorted upward end as 1, 2, 3 with n = 1, 2, 3, and the former numbers are gone.
    for (int i = 0; i < s.size(); ++i)
        s[i].n = i + 1;
    montre();
    if (redessine)
        redessine();
}
