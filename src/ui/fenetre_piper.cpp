#include "ui/fenetre_piper.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "base/nombre.h"
#include "diagrams/sections/sections_diagrammes.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "ui/grille_groupes.h"
#include "ui/panneau_ternaire.h"
#include "ui/textes_ui.h"

#include "session/document_principal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A positive message number hands the caption to enregistre_texte; with 0 the literal text is set
// once and stays as given. The same rule holds for case_a_cocher.
QPushButton* bouton(QWidget* parent, const char* nom, int message, const QString& texte = {})
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromUtf8(nom));
    if (message > 0)
        enregistre_texte(b, message);
    else
        b->setText(texte);
    return b;
}

QCheckBox* case_a_cocher(QWidget* parent, const char* nom, int message, const QString& texte = {})
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromUtf8(nom));
    if (message > 0)
        enregistre_texte(c, message);
    else
        c->setText(texte);
    return c;
}

// The colour is stored twice: the style sheet shows it, and the "couleur" property is what
// lit_controles reads back. Changing the style alone would leave the diagram with the old colour.
void peint_pastille(QPushButton* b, const QColor& c)
{
    b->setStyleSheet(QStringLiteral("background: %1;").arg(c.name()));
    b->setProperty("couleur", c);
}
}  // namespace

TForm3::TForm3(QWidget* parent) : fenetre_diagramme(QStringLiteral("TForm3"), parent, {true, true, true, true})
{
    // The diagram draws the main window's document.
    piper.table = &tableau_principal();
    piper.groupes = &grille_options_groupes();
    if (dessins().W == 0)
        disposition_fenetre(dessins(), QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 1080);
    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    defilement->setAlignment(Qt::AlignCenter);
    // Page Up and Page Down zoom here; the scroll area must not take them.
    defilement->setFocusPolicy(Qt::NoFocus);
    principal->addWidget(defilement, 1);
    panneau_info = cree_panneau_info();

    construit_panneau();
    construit_panneau_ternaire();
    Imprimer->raise();
    Imprimer->hide();

    m_cle_sections = enregistre_sections_fenetre(
        [this](donnees_dia& d) {
            lit_controles();
            sections_depuis_piper(piper, d);
        },
        [this](const donnees_dia& d) {
            piper_depuis_sections(d, piper, tableau_principal().nb_analyses);
            montre_options();
        });
    montre_options();
}

// Both registered functions capture this, so they must be withdrawn before the window disappears.
TForm3::~TForm3() { retire_sections_fenetre(m_cle_sections); }

// Keeps three message numbers for a widget, one per help line, which eventFilter looks up when the
// pointer enters. A 0 blanks its line: (0, 372, 373) clears the first and fills the other two.
// WA_Hover makes Qt send the hover events that the filter waits for.
void TForm3::aide(QWidget* w, int l1, int l2, int l3)
{
    m_aides.insert(w, {l1, l2, l3});
    w->installEventFilter(this);
    w->setAttribute(Qt::WA_Hover);
}

void TForm3::construit_panneau()
{
    auto* cadre_defilant = new QScrollArea(this);
    cadre_defilant->setObjectName(QStringLiteral("panneau_defilant"));
    cadre_defilant->setWidgetResizable(true);
    cadre_defilant->setFixedWidth(310);
    cadre_defilant->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panneau_options = new QWidget;
    panneau_options->setObjectName(QStringLiteral("panneau_options"));
    cadre_defilant->setWidget(panneau_options);
    layout()->addWidget(cadre_defilant);
    auto* l = new QVBoxLayout(panneau_options);
    l->setSpacing(3);
    aide(panneau_options, 0, 372, 373);

    // The three help lines.
    const char* const initiales[] = {"aide", "contextuelle", "en ligne"};
    l->addWidget(boite_lignes_aide(panneau_options, lignes_aide, initiales));

    auto* g = new QGridLayout;
    auto* tableau = bouton(panneau_options, "Tableau", 0, QStringLiteral("Tableau"));
    auto* valider = bouton(panneau_options, "Valider", 358);
    auto* plus = bouton(panneau_options, "plus", 0, QStringLiteral("+"));
    auto* moins = bouton(panneau_options, "moins", 0, QStringLiteral("-"));
    auto* quitter_b = bouton(panneau_options, "Quitter", 101);
    auto* presse = bouton(panneau_options, "Presse_papier", 719);
    auto* enregistrer = bouton(panneau_options, "Enregistrer_image", 718);
    fonte = bouton(panneau_options, "Fonte", 720);
    g->addWidget(tableau, 0, 0);
    g->addWidget(valider, 0, 1);
    g->addWidget(plus, 1, 0);
    g->addWidget(moins, 1, 1);
    g->addWidget(presse, 2, 0);
    g->addWidget(enregistrer, 2, 1);
    g->addWidget(fonte, 3, 0);
    g->addWidget(quitter_b, 3, 1);
    l->addLayout(g);
    aide(valider, 358, 359, 360);
    aide(plus, 0, 362, 0);
    aide(moins, 0, 361, 0);
    connect(tableau, &QPushButton::clicked, this, [this] {
        mode_souris = souris_dessin;
        boutons_souris->button(souris_dessin)->setChecked(true);
        unsetCursor();
        emit retour_demande();
    });
    connect(valider, &QPushButton::clicked, this, &TForm3::piper_graphe);
    connect(plus, &QPushButton::clicked, this, &TForm3::agrandit);
    connect(moins, &QPushButton::clicked, this, &TForm3::reduit);
    connect(quitter_b, &QPushButton::clicked, this, [this] {
        emit sortie_demandee();
    });
    connect(presse, &QPushButton::clicked, this, [this] {
        lit_controles();
        emit export_image_demande(&piper, k_mode_presse_papier, image_ecran.width(), image_ecran.height());
    });
    connect(enregistrer, &QPushButton::clicked, this, [this] {
        lit_controles();
        emit export_image_demande(&piper, k_mode_fichier, image_ecran.width(), image_ecran.height());
    });
    connect(fonte, &QPushButton::clicked, this, [this] {
        bool ok = false;
        QFont depart(piper.options.police.isEmpty() ? police_diagrammes() : piper.options.police, 12);
        const QFont f = QFontDialog::getFont(&ok, depart, this);
        if (!ok)
            return;
        piper.options.police = f.family();
        fonte->setText(f.family());
        piper_graphe();
    });

    // Mouse modes.
    auto* souris = new QHBoxLayout;
    boutons_souris = new QButtonGroup(this);
    const char* noms_souris[] = {"Deplacement_dessin", "Deplacement_legende", "Deplacement_etiquettes", "Affectation_lot"};
    const char* textes_souris[] = {"✥", "L", "A", "▦"};
    for (int i = 0; i < 4; ++i) {
        auto* b = bouton(panneau_options, noms_souris[i], 0, QString::fromUtf8(textes_souris[i]));
        b->setCheckable(true);
        boutons_souris->addButton(b, i);
        souris->addWidget(b);
    }
    aide(boutons_souris->button(souris_lot), 0, 786, 0);
    boutons_souris->button(souris_dessin)->setChecked(true);
    auto* remise = bouton(panneau_options, "Remise_etiquettes", 0, QStringLiteral("↺"));
    souris->addWidget(remise);
    l->addLayout(souris);
    connect(boutons_souris, &QButtonGroup::idClicked, this, [this](int id) {
        mode_souris = id;
        curseur_du_mode();
    });
    connect(remise, &QPushButton::clicked, this, &TForm3::remet_etiquettes);

    // Figure and triangle options.
    figure = new QComboBox(panneau_options);
    figure->setObjectName(QStringLiteral("figure"));
    const int messages_figures[] = {347, 193, 194, 163};
    for (int i = 0; i < 4; ++i) {
        figure->addItem(QString());
        enregistre_texte(figure, messages_figures[i], sorte_texte::element, i);
    }
    l->addWidget(figure);
    auto* triangles = new QGridLayout;
    triangle_cations = new QButtonGroup(this);
    triangle_anions = new QButtonGroup(this);
    const char* cations[] = {"  Ca    + Mg", "Na+K + Mg", "Na+K + Ca"};
    const char* anions[] = {"Cl+NO3 + SO4", "Cl+NO3 + HCO3+CO3", "SO4      + HCO3+CO3 "};
    for (int i = 0; i < 3; ++i) {
        auto* c = new QRadioButton(QString::fromUtf8(cations[i]), panneau_options);
        c->setObjectName(QStringLiteral("cations%1").arg(i));
        auto* a = new QRadioButton(QString::fromUtf8(anions[i]), panneau_options);
        a->setObjectName(QStringLiteral("anions%1").arg(i));
        triangle_cations->addButton(c, i);
        triangle_anions->addButton(a, i);
        triangles->addWidget(c, i, 0);
        triangles->addWidget(a, 3 + i, 0);
        aide(c, 390, 391, 0);
        aide(a, 390, 391, 0);
    }
    l->addLayout(triangles);
    sans_no3 = case_a_cocher(panneau_options, "sans_NO3", 0, QStringLiteral("sans NO3-"));
    aide(sans_no3, 389, 0, 0);
    l->addWidget(sans_no3);

    // Titles.
    case_titre = case_a_cocher(panneau_options, "Titre", 722);
    aide(case_titre, 388, 0, 0);
    texte_titre = new QLineEdit(panneau_options);
    texte_titre->setObjectName(QStringLiteral("texte_titre"));
    taille_titre = champ_entier(panneau_options, "taille_titre", 1, 300);
    gras = case_a_cocher(panneau_options, "Gras", 723);
    aide(taille_titre, 364, 0, 0);
    auto* lt = new QHBoxLayout;
    lt->addWidget(case_titre);
    lt->addWidget(texte_titre, 1);
    l->addLayout(lt);
    auto* lt2 = new QHBoxLayout;
    lt2->addWidget(taille_titre);
    lt2->addWidget(gras);
    lt2->addStretch();
    l->addLayout(lt2);
    case_titre2 = case_a_cocher(panneau_options, "Titre2", 725);
    aide(case_titre2, 363, 0, 0);
    texte_titre2 = new QLineEdit(panneau_options);
    texte_titre2->setObjectName(QStringLiteral("texte_titre2"));
    l->addWidget(case_titre2);
    l->addWidget(texte_titre2);
    titre_cations = new QLineEdit(panneau_options);
    titre_cations->setObjectName(QStringLiteral("titre_cations"));
    titre_anions = new QLineEdit(panneau_options);
    titre_anions->setObjectName(QStringLiteral("titre_anions"));
    auto* lca = new QHBoxLayout;
    lca->addWidget(titre_cations);
    lca->addWidget(titre_anions);
    l->addLayout(lca);

    // Axis sizes.
    auto* la2 = new QHBoxLayout;
    auto* tailles = new QLabel(panneau_options);
    enregistre_texte(tailles, 726);
    taille_axes = champ_entier(panneau_options, "taille_axes", 1, 300);
    taille_graduations = champ_entier(panneau_options, "taille_graduations", 1, 300);
    for (QWidget* w : std::initializer_list<QWidget*>{tailles, taille_axes, taille_graduations})
        aide(w, 0, 727, 0);
    la2->addWidget(tailles);
    la2->addWidget(taille_axes);
    la2->addWidget(taille_graduations);
    l->addLayout(la2);
    masquer = case_a_cocher(panneau_options, "Masquer", 0, QStringLiteral("Masquer Ca, Cl... "));
    aide(masquer, 386, 387, 0);
    l->addWidget(masquer);

    // Legend.
    auto* ll = new QHBoxLayout;
    legende = case_a_cocher(panneau_options, "Legende", 0, QStringLiteral("Légende"));
    taille_legende = champ_entier(panneau_options, "taille_legende", 1, 300);
    legende_x = champ_entier(panneau_options, "legende_x", -2000, 3000);
    legende_y = champ_entier(panneau_options, "legende_y", -2000, 3000);
    aide(legende, 367, 368, 0);
    aide(taille_legende, 375, 0, 0);
    aide(legende_x, 309, 0, 0);
    aide(legende_y, 309, 0, 0);
    ll->addWidget(legende);
    ll->addWidget(taille_legende);
    l->addLayout(ll);
    auto* ll2 = new QHBoxLayout;
    ll2->addWidget(new QLabel(QStringLiteral("x, y"), panneau_options));
    ll2->addWidget(legende_x);
    ll2->addWidget(legende_y);
    l->addLayout(ll2);

    // Labels.
    sigle = new QComboBox(panneau_options);
    sigle->setObjectName(QStringLiteral("sigle"));
    for (int i = 0; i < 5; ++i) {
        sigle->addItem(QString());
        enregistre_texte(sigle, 708 + i, sorte_texte::element, i);
    }
    taille_sigle = champ_entier(panneau_options, "taille_sigle", 1, 300);
    angle_sigle = champ_entier(panneau_options, "angle_sigle", -360, 360);
    aide(taille_sigle, 374, 0, 0);
    aide(angle_sigle, 374, 0, 0);
    auto* ls = new QHBoxLayout;
    ls->addWidget(sigle);
    ls->addWidget(taille_sigle);
    ls->addWidget(angle_sigle);
    l->addLayout(ls);
    auto* ls2 = new QHBoxLayout;
    transparent = case_a_cocher(panneau_options, "Transparent", 764);
    aide(transparent, 369, 0, 0);
    couleur_sigle = case_a_cocher(panneau_options, "couleur_sigle", 0, QString());
    aide(couleur_sigle, 367, 368, 0);
    pastille_sigle = bouton(panneau_options, "pastille_sigle", 0, QStringLiteral("  "));
    pastille_sigle->setFixedWidth(28);
    aide(pastille_sigle, 370, 0, 0);
    ls2->addWidget(transparent);
    ls2->addWidget(couleur_sigle);
    ls2->addWidget(pastille_sigle);
    l->addLayout(ls2);

    // Proportional circles.
    auto* lc = new QGridLayout;
    cercles = case_a_cocher(panneau_options, "Cercles", 0, QStringLiteral("Cercles : D,A="));
    aide(cercles, 379, 380, 0);
    auto* tds = new QLabel(QStringLiteral("TDS x "), panneau_options);
    facteur_tds = new QLineEdit(panneau_options);
    facteur_tds->setObjectName(QStringLiteral("facteur_tds"));
    aide(facteur_tds, 365, 366, 0);
    epaisseur_cercle = champ_entier(panneau_options, "epaisseur_cercle", 0, 50);
    aide(epaisseur_cercle, 383, 0, 0);
    pastille_cercle = bouton(panneau_options, "pastille_cercle", 0, QStringLiteral("  "));
    pastille_cercle->setFixedWidth(28);
    aide(pastille_cercle, 381, 0, 382);
    couleur_groupe = case_a_cocher(panneau_options, "Couleur_groupe", 0, QStringLiteral("Couleur groupe"));
    aide(couleur_groupe, 384, 385, 0);
    aire = case_a_cocher(panneau_options, "Aire", 0, QStringLiteral("Aire proporrtionnelle"));
    aide(aire, 379, 380, 0);
    lc->addWidget(cercles, 0, 0, 1, 2);
    lc->addWidget(tds, 1, 0);
    lc->addWidget(facteur_tds, 1, 1);
    lc->addWidget(epaisseur_cercle, 2, 0);
    lc->addWidget(pastille_cercle, 2, 1);
    lc->addWidget(couleur_groupe, 3, 0, 1, 2);
    lc->addWidget(aire, 4, 0, 1, 2);
    l->addLayout(lc);

    // Water types and the 50 % lines.
    auto* types = new QLabel(panneau_options);
    enregistre_texte(types, 376);
    types_avant = case_a_cocher(panneau_options, "Types_avant", 0, QStringLiteral("dessinés avant les polygones"));
    types_apres = case_a_cocher(panneau_options, "Types_apres", 0, QStringLiteral("dessinés après"));
    for (QWidget* w : std::initializer_list<QWidget*>{types, types_avant, types_apres})
        aide(w, 376, 377, 378);
    tirets = case_a_cocher(panneau_options, "Tirets", 0, QStringLiteral("triangles -----___"));
    aide(tirets, 1095, 1096, 1097);
    l->addWidget(types);
    l->addWidget(types_avant);
    l->addWidget(types_apres);
    l->addWidget(tirets);

    // Colour modes.
    auto* lm = new QGridLayout;
    mode_couleur = new QButtonGroup(this);
    const char* modes[] = {"couleur", "n && b", "gris", "transparent"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(modes[i]), panneau_options);
        r->setObjectName(QStringLiteral("mode%1").arg(i));
        mode_couleur->addButton(r, i);
        lm->addWidget(r, i / 2, i % 2);
        aide(r, 371, 0, 0);
    }
    l->addLayout(lm);

    // The group options grid and the buttons that widen it or put the table beside.
    auto* options_groupes = bouton(panneau_options, "Options_groupes", 355);
    aide(options_groupes, 355, 356, 357);
    auto* cote = bouton(panneau_options, "Cote_a_cote", 696);
    aide(cote, 696, 697, 0);
    l->addWidget(options_groupes);
    l->addWidget(cote);
    grille = new vue_options_groupes(grille_options_groupes(), panneau_options);
    grille->setObjectName(QStringLiteral("grille_options_groupes"));
    grille->setMinimumHeight(260);
    grille->aide = [this](const QString& a, const QString& b, const QString& c) {
        lignes_aide[0]->setText(a);
        lignes_aide[1]->setText(b);
        lignes_aide[2]->setText(c);
    };
    l->addWidget(grille, 1);
    connect(grille, &vue_options_groupes::options_modifiees, this, [this] {
        etat().donnees_modifiees = true;
        piper_graphe();
    });
    connect(options_groupes, &QPushButton::clicked, this, [cadre_defilant] {
        cadre_defilant->setFixedWidth(cadre_defilant->width() == 500 ? 310 : 500);
    });
    connect(cote, &QPushButton::clicked, this, [this] {
        emit cote_a_cote_demande();
    });

    // Long captions are cut rather than widen the panel past the window.
    for (QWidget* w : panneau_options->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QLineEdit*>(w)) {
            QSizePolicy sp = w->sizePolicy();
            sp.setHorizontalPolicy(QSizePolicy::Ignored);
            w->setSizePolicy(sp);
        }

    // Every option redraws; sizes when their typing ends (Enter or leaving the field).
    auto redessine = [this] { options_modifiees(); };
    for (QCheckBox* c : {sans_no3, case_titre, gras, case_titre2, masquer, legende, transparent, couleur_sigle,
                         cercles, couleur_groupe, aire, types_avant, types_apres})
        connect(c, &QCheckBox::toggled, this, redessine);
    connect(tirets, &QCheckBox::toggled, this, [this] {
        // Redrawn at once only for small tables: the split lines are slow to see on many points.
        lit_controles();
        if (tableau_principal().nb_analyses < 300)
            piper_graphe();
    });
    // A place typed in the boxes is the user's: the legend stays there.
    for (QSpinBox* s : {legende_x, legende_y})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (!m_lecture)
                piper.options.legende_deplacee = true;
        });
    for (QSpinBox* s : {taille_titre, taille_axes, taille_graduations, taille_legende, legende_x, legende_y,
                        taille_sigle, angle_sigle, epaisseur_cercle})
        connect(s, &QSpinBox::valueChanged, this, redessine);
    for (QLineEdit* e : {texte_titre, texte_titre2, titre_cations, titre_anions, facteur_tds})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            etat().donnees_modifiees = true;
            options_modifiees();
        });
    connect(texte_titre2, &QLineEdit::editingFinished, this, [this] {
        emit titre2_modifie(texte_titre2->text());
    });
    connect(sigle, &QComboBox::currentIndexChanged, this, redessine);
    connect(mode_couleur, &QButtonGroup::idClicked, this, redessine);
    connect(figure, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_lecture)
            return;
        const bool ternaire = i == piper_ternaire;
        for (QAbstractButton* b : triangle_cations->buttons() + triangle_anions->buttons())
            b->setVisible(!ternaire);
        cadre_ternaire->setVisible(ternaire);
        if (ternaire)
            panneau_ternaire_->choisi();
        if (i == piper_cations)
            titre_cations->setText(texte_message(348));
        options_modifiees();
    });
    auto triangle = [this] {
        if (m_lecture)
            return;
        texte_titre->setText(titre_selon_options(texte_titre->text(), triangle_cations->checkedId(),
                                                 triangle_anions->checkedId()));
        options_modifiees();
    };
    connect(triangle_cations, &QButtonGroup::idClicked, this, triangle);
    connect(triangle_anions, &QButtonGroup::idClicked, this, triangle);
    for (QPushButton* b : {pastille_sigle, pastille_cercle})
        connect(b, &QPushButton::clicked, this, [this, b] {
            QColor c = b->property("couleur").value<QColor>();
            if (!choisit_couleur(this, c))
                return;
            peint_pastille(b, c);
            options_modifiees();
        });
}

void TForm3::construit_panneau_ternaire()
{
    auto* cadre = new QScrollArea(this);
    cadre->setObjectName(QStringLiteral("cadre_ternaire"));
    cadre->setWidgetResizable(true);
    cadre->setFixedWidth(380);
    panneau_ternaire_ = new panneau_ternaire(piper.ternaire, cadre);
    cadre->setWidget(panneau_ternaire_);
    static_cast<QHBoxLayout*>(layout())->insertWidget(1, cadre);
    cadre->setVisible(false);
    cadre_ternaire = cadre;
    panneau_ternaire_->ferme = [cadre] { cadre->hide(); };
    for (QWidget* w : std::initializer_list<QWidget*>{panneau_ternaire_->epaisseur, panneau_ternaire_->taille})
        aide(w, 375, 0, 0);
    panneau_ternaire_->redessine = [this] {
        if (isVisible())
            piper_graphe();
    };
    panneau_ternaire_->applique_legende = [this](const QString& x, const QString& y, const QString& t) {
        m_lecture = true;
        if (!x.isEmpty() || !y.isEmpty())
            piper.options.legende_deplacee = true;
        if (!x.isEmpty())
            legende_x->setValue(static_cast<int>(valeur_nombre(x)));
        if (!y.isEmpty())
            legende_y->setValue(static_cast<int>(valeur_nombre(y)));
        if (!t.isEmpty())
            taille_legende->setValue(static_cast<int>(valeur_nombre(t)));
        m_lecture = false;
        lit_controles();
    };
    panneau_ternaire_->lit_legende = [this](QString& x, QString& y, QString& t) {
        x = QString::number(legende_x->value());
        y = QString::number(legende_y->value());
        t = QString::number(taille_legende->value());
    };
    panneau_ternaire_->couleur_sigles = [this](bool oui) { couleur_sigle->setChecked(oui); };
    panneau_ternaire_->montre_legende = [this](bool oui) { legende->setChecked(oui); };
}

// Takes a click for the ternary editor only when that figure is shown, the editor is active and
// Ctrl or Alt is held. It returns false in the other cases, so the ordinary handling of the click
// goes on.
bool TForm3::clic_ternaire(QPoint q, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    if (piper.options.figure != piper_ternaire || !panneau_ternaire_->en_edition()
        || !(m & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int W = image_ecran.width();
    // The position is passed in drawing units, not pixels, so that an edited point does not depend
    // on the current zoom.
    if (!panneau_ternaire_->souris(mid(q.x(), W), mid(q.y(), W), b, m))
        return false;
    panneau_ternaire_->lit_controles();
    piper_graphe();
    return true;
}

// Common end of most option handlers. With redessiner false or the window hidden, the options are
// stored without drawing.
void TForm3::options_modifiees(bool redessiner)
{
    if (m_lecture)
        return;
    lit_controles();
    if (redessiner && isVisible())
        piper_graphe();
}

// Copies the controls into piper.options, replacing every field listed here. A value written to
// one of those fields from elsewhere must therefore be shown with montre_options, or the next
// redraw overwrites it with what the control holds.
void TForm3::lit_controles()
{
    options_piper& o = piper.options;
    // Qt answers -1 when nothing is selected; the lower bound turns this into choice 0. The same
    // guard applies to the radio groups and the other combo box.
    o.figure = std::max(0, figure->currentIndex());
    o.option_cations = std::max(0, triangle_cations->checkedId());
    o.option_anions = std::max(0, triangle_anions->checkedId());
    o.sans_no3 = sans_no3->isChecked();
    o.titre = case_titre->isChecked();
    o.texte_titre = texte_titre->text();
    o.taille_titre = taille_titre->value();
    o.gras = gras->isChecked();
    o.titre2 = case_titre2->isChecked();
    o.texte_titre2 = texte_titre2->text();
    o.titre_cations = titre_cations->text();
    o.titre_anions = titre_anions->text();
    o.taille_noms_axes = taille_axes->value();
    o.taille_graduations = taille_graduations->value();
    o.masquer_axes = masquer->isChecked();
    o.legende = legende->isChecked();
    o.taille_legende = taille_legende->value();
    o.legende_x = legende_x->value();
    o.legende_y = legende_y->value();
    o.sigle = std::max(0, sigle->currentIndex());
    o.taille_sigle = taille_sigle->value();
    o.angle_sigle = angle_sigle->value();
    o.sigle_transparent = transparent->isChecked();
    o.couleur_sigle_unique = couleur_sigle->isChecked();
    o.couleur_sigle = pastille_sigle->property("couleur").value<QColor>();
    o.cercles = cercles->isChecked();
    o.facteur_tds = static_cast<double>(valeur_nombre(facteur_tds->text()));
    o.epaisseur_cercle = epaisseur_cercle->value();
    o.couleur_cercle = pastille_cercle->property("couleur").value<QColor>();
    o.couleur_groupe = couleur_groupe->isChecked();
    o.aire_proportionnelle = aire->isChecked();
    o.types_avant = types_avant->isChecked();
    o.types_apres = types_apres->isChecked();
    o.tirets_50 = tirets->isChecked();
    o.mode_couleur = std::max(0, mode_couleur->checkedId());
}

void TForm3::montre_options()
{
    // Raised for the whole transfer: options_modifiees and the figure handler return at once while
    // it is set, instead of reacting to each setter.
    m_lecture = true;
    const options_piper& o = piper.options;
    figure->setCurrentIndex(o.figure);
    // QButtonGroup returns a null pointer for an unknown id, so a stored value out of range is
    // brought back to an existing button: 7 selects button 2, -1 selects button 0.
    triangle_cations->button(std::clamp(o.option_cations, 0, 2))->setChecked(true);
    triangle_anions->button(std::clamp(o.option_anions, 0, 2))->setChecked(true);
    sans_no3->setChecked(o.sans_no3);
    case_titre->setChecked(o.titre);
    texte_titre->setText(o.texte_titre);
    taille_titre->setValue(o.taille_titre);
    gras->setChecked(o.gras);
    case_titre2->setChecked(o.titre2);
    texte_titre2->setText(o.texte_titre2);
    titre_cations->setText(o.titre_cations);
    titre_anions->setText(o.titre_anions);
    taille_axes->setValue(o.taille_noms_axes);
    taille_graduations->setValue(o.taille_graduations);
    masquer->setChecked(o.masquer_axes);
    legende->setChecked(o.legende);
    taille_legende->setValue(o.taille_legende);
    legende_x->setValue(o.legende_x);
    legende_y->setValue(o.legende_y);
    sigle->setCurrentIndex(o.sigle);
    taille_sigle->setValue(o.taille_sigle);
    angle_sigle->setValue(o.angle_sigle);
    transparent->setChecked(o.sigle_transparent);
    couleur_sigle->setChecked(o.couleur_sigle_unique);
    // Also sets the colour property, which has to exist before the first lit_controles reads it.
    peint_pastille(pastille_sigle, o.couleur_sigle);
    cercles->setChecked(o.cercles);
    facteur_tds->setText(nombre_en_texte(o.facteur_tds));
    epaisseur_cercle->setValue(o.epaisseur_cercle);
    peint_pastille(pastille_cercle, o.couleur_cercle);
    couleur_groupe->setChecked(o.couleur_groupe);
    aire->setChecked(o.aire_proportionnelle);
    types_avant->setChecked(o.types_avant);
    types_apres->setChecked(o.types_apres);
    tirets->setChecked(o.tirets_50);
    mode_couleur->button(std::clamp(o.mode_couleur, 0, 3))->setChecked(true);
    fonte->setText(o.police.isEmpty() ? texte_message(720) : o.police);
    m_lecture = false;
}

void TForm3::piper_graphe()
{
    lit_controles();
    const bool montre = isVisible();
    if (montre)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const int W = std::max(1, dessins().W), H = std::max(1, dessins().H);
    peint_image(W, H, [&](QPainter& p) { piper.dessine_ecran(p, H, W); });
    panneau_info->hide();
    analyse_choisie = 0;
    if (montre)
        QApplication::restoreOverrideCursor();
    if (apres_dessin)
        apres_dessin();
    if (piper.types_sans_exemple && (piper.options.types_avant || piper.options.types_apres) && montre)
        affiche_information(QStringLiteral(" Dans cette configuration il n'y a pas d'exemple de faciès ou de type d'eaux"));
}

void TForm3::lance()
{
    // The window fills the screen it opens on (the main window may be wider than it).
    if (const QScreen* e = screen())
        setGeometry(geometry().intersected(e->availableGeometry()));
    taille_dessins& t = dessins();
    // The drawing starts square, on its larger side: 600 by 800 becomes 800 by 800.
    t.W = t.H = std::max(t.W, t.H);
    // Opening shows the diagram as a Piper figure (a ternary choice goes back to "Global").
    if (figure->currentIndex() == piper_ternaire)
        figure->setCurrentIndex(piper_global);
    // The figure handler runs only when the choice really changes, so the frame is hidden
    // explicitly for the other case.
    cadre_ternaire->hide();
    piper.ternaire.fichier.sans_echelle = false;
    panneau_ternaire_->montre();
    piper_graphe();
}

// lance first leaves the ternary figure, so the selection below is always a change and its handler
// runs: it hides the triangle choices, shows the frame and prepares the panel. Selecting a row
// already current would emit nothing.
void TForm3::lance_ternaire()
{
    lance();
    figure->setCurrentIndex(piper_ternaire);
}

void TForm3::remet_etiquettes()
{
    // Any answer other than O leaves the hand-placed labels where they are.
    if (dialogue_message(QString(), QStringLiteral("ON"), texte_message(752)) != u'O')
        return;
    piper.remet_etiquettes();
    etat().donnees_modifiees = true;
    piper_graphe();
}

// Joins the points of the chosen analysis in the three parts of the global figure. As it draws in
// XOR, the same call both sets and removes the mark, provided that neither analyse_choisie nor the
// image changed in between.
void TForm3::trace_triangle_choisi()
{
    if (piper.options.figure != piper_global || analyse_choisie < 1)
        return;
    QPolygon sommets;
    for (int f : {0, 1, 2}) {
        const QVector<repere>& r = piper.reperes[static_cast<size_t>(f)];
        // Analyses are numbered from 1 and index the list directly, so analysis 5 needs at least
        // six entries. Leaving here, before the painter is opened, avoids a partial triangle.
        if (analyse_choisie >= r.size())
            return;
        sommets << QPoint(r[analyse_choisie].x, r[analyse_choisie].y);
    }
    // On the screen image only, in XOR: drawing it twice takes it away.
    QPainter p(&image_ecran);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // On white, XOR with this cyan gives pure red (255,0,0); a second XOR gives white again. An
    // opaque one-pixel pen without a brush keeps the interior unchanged.
    p.setPen(QPen(QColor(0, 255, 255), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(sommets);
    zone->update();
}

// Moves the mark to another analysis on request from outside the diagram. A number below 1 just
// removes it, because trace_triangle_choisi then draws nothing.
void TForm3::marque_analyse(int analyse)
{
    if (analyse_choisie > 0)
        trace_triangle_choisi();  // XOR: the previous mark goes away
    analyse_choisie = analyse;
    trace_triangle_choisi();
}

void TForm3::clic_droit(QPoint q)
{
    if (piper.options.types_avant)
        return;
    if (piper.options.sigle == sigle_rien)
        affiche_information(texte_message(354));
    const diagramme_piper::choix c = piper.point_le_plus_proche(q.x(), q.y());
    if (c.analyse < 1)
        return;
    if (analyse_choisie > 0)
        trace_triangle_choisi();
    analyse_choisie = c.analyse;
    lettre_choisie = c.lettre;
    emit ligne_choisie(c.analyse);
    const grille_texte& t = tableau_principal();
    panneau_info->setText(QString::number(c.analyse) + QStringLiteral(" : ")
                          + t.cellule(cherche_colonne(t, QStringLiteral("Nom")), c.analyse) + QLatin1Char(' ')
                          + t.cellule(cherche_colonne(t, QStringLiteral("Balance")), c.analyse).trimmed());
    panneau_info->adjustSize();
    panneau_info->move(q + QPoint(12, 12));
    panneau_info->show();
    panneau_info->raise();
    trace_triangle_choisi();
    if (ouvre_fenetre_groupes)
        ouvre_fenetre_groupes(c.analyse, c.lettre == 'B' ? 'L' : c.lettre, mode_souris == souris_lot);
}

// Starts a gesture according to the mouse mode; deplace continues it and relache_gauche finishes
// it. Legend mode does nothing here, since only the release position counts.
void TForm3::presse_gauche(QPoint q, Qt::KeyboardModifiers m)
{
    m_dernier = q;
    // Ctrl starts painting in whichever mode is active, so this test comes before the others. The
    // callback receives true for the first point and false for those that follow.
    if ((m & Qt::ControlModifier) || mode_souris == souris_lot) {
        m_peinture = true;
        if (peinture_lot)
            peinture_lot(q, true);
        return;
    }
    if (mode_souris == souris_etiquettes) {
        // The label found is kept until the button is released, where its new position is written.
        // An analysis number of 0 means that none was taken.
        m_etiquette = piper.etiquette_la_plus_proche(q.x(), q.y(), image_ecran.width());
        if (m_etiquette.analyse > 0) {
            const grille_texte& t = tableau_principal();
            panneau_info->setText(QString(QLatin1Char(m_etiquette.lettre == 'B' ? 'L' : m_etiquette.lettre))
                                  + QLatin1Char(' ') + t.cellule(cherche_colonne(t, QStringLiteral("n")), m_etiquette.analyse).trimmed()
                                  + QLatin1Char(' ') + t.cellule(cherche_colonne(t, QStringLiteral("Nom")), m_etiquette.analyse));
            panneau_info->setFixedSize(220, 15);
            panneau_info->move(q + QPoint(12, 12));
            panneau_info->show();
        }
        return;
    }
    if (mode_souris == souris_dessin) {
        // Measured on the screen: the drawing moves under the pointer while it scrolls.
        m_dernier = QCursor::pos();
        m_glisse = true;
        zone->setCursor(Qt::ClosedHandCursor);
    }
}

// Serves three purposes at each move: it continues a painting, shows the coordinates in the help
// lines and scrolls the drawing while it is dragged.
void TForm3::deplace(QPoint q, Qt::MouseButtons b)
{
    const int W = image_ecran.width();
    // A move with neither button down ends the painting, even when the release itself was never
    // received.
    if (m_peinture && (b & (Qt::LeftButton | Qt::RightButton))) {
        if (peinture_lot)
            peinture_lot(q, false);
    } else
        m_peinture = false;
    lignes_aide[0]->setText(texte_message(351));
    lignes_aide[1]->setText(texte_message(352));
    lignes_aide[2]->setText(texte_message(353) + QStringLiteral("   X=") + QString::number(mid(q.x(), W))
                            + QStringLiteral(" Y=") + QString::number(mid(q.y(), W)));
    if (m_glisse) {
        const QPoint ici = QCursor::pos();
        const QPoint d = ici - m_dernier;
        m_dernier = ici;
        // The bar moves against the pointer so that the drawing follows the hand, at two thirds of
        // the converted distance: 30 units scroll by 20.
        defilement->horizontalScrollBar()->setValue(defilement->horizontalScrollBar()->value() - mid(d.x(), W) * 2 / 3);
        defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->value() - mid(d.y(), W) * 2 / 3);
    }
}

void TForm3::relache_gauche(QPoint q)
{
    const int W = image_ecran.width();
    m_peinture = false;
    if (m_glisse) {
        m_glisse = false;
        curseur_du_mode();
        return;
    }
    if (mode_souris == souris_legende) {
        const int x = mid(q.x(), W), y = mid(q.y(), W);
        if (x > 0 && x < 1000 && y > 0 && y < 1000) {
            piper.options.legende_deplacee = true;
            legende_x->setValue(x);
            legende_y->setValue(y);
            piper_graphe();
        }
        return;
    }
    if (mode_souris == souris_etiquettes && m_etiquette.analyse > 0) {
        QVector<repere>& r = piper.reperes[static_cast<size_t>(indice_figure(m_etiquette.lettre))];
        if (m_etiquette.analyse < r.size()) {
            repere& e = r[m_etiquette.analyse];
            e.lx = mid(q.x(), W);
            e.ly = mid(q.y(), W);
            e.deplace = true;
            etat().donnees_modifiees = true;
        }
        m_etiquette = {};
        panneau_info->setMinimumSize(0, 0);
        panneau_info->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        piper_graphe();
    }
}

void TForm3::souris_pressee(QMouseEvent* e)
{
    const QPoint q = e->position().toPoint();
    if (clic_ternaire(q, e->button(), e->modifiers()))
        return;
    if (e->button() == Qt::RightButton && !(e->modifiers() & Qt::ControlModifier))
        clic_droit(q);
    else
        presse_gauche(q, e->modifiers() | (e->button() == Qt::RightButton ? Qt::ControlModifier : Qt::NoModifier));
}

void TForm3::souris_deplacee(QMouseEvent* e) { deplace(e->position().toPoint(), e->buttons()); }

void TForm3::souris_relachee(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        relache_gauche(e->position().toPoint());
}

void TForm3::curseur_du_mode()
{
    // Indexed by mode_souris, in the order of the mode buttons: drawing, legend, labels, batch.
    static const Qt::CursorShape formes[] = {Qt::ArrowCursor, Qt::SizeAllCursor, Qt::OpenHandCursor, Qt::CrossCursor};
    zone->setCursor(formes[std::clamp(mode_souris, 0, 3)]);
}

void TForm3::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Alt)
        curseur_du_mode();
    fenetre_outil::keyReleaseEvent(e);
}

void TForm3::resizeEvent(QResizeEvent* e)
{
    fenetre_outil::resizeEvent(e);
    // A window made lower than the drawing makes the drawing smaller; seen at the next redraw.
    ajuste_a_la_hauteur(-1);
}

void TForm3::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Alt)
        zone->setCursor(Qt::SizeAllCursor);
    fenetre_diagramme::keyPressEvent(e);
}

void TForm3::retour()
{
    emit retour_demande();
}

void TForm3::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // The second title follows the main window's place title; drag and batch reset.
            if (lieu_principal) {
                const QString lieu = lieu_principal();
                if (!lieu.isEmpty() && lieu != texte_titre2->text()) {
                    texte_titre2->setText(lieu);
                    lit_controles();
                }
            }
            m_glisse = false;
        } else {
            copie_options_vers_legendes(grille_options_groupes());
            analyse_choisie = 0;
        }
    }
    fenetre_outil::changeEvent(e);
}

// Fills the help lines when the pointer enters a widget registered with aide. Nothing clears them
// on leaving, so the text stays until another widget or a move over the drawing replaces it. The
// event itself always continues to the base class.
bool TForm3::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter) {
        const auto it = m_aides.constFind(o);
        if (it != m_aides.constEnd())
            for (int i = 0; i < 3; ++i) {
                const int m = (*it)[static_cast<size_t>(i)];
                lignes_aide[i]->setText(m > 0 ? texte_message(m) : QString());
            }
    }
    return fenetre_outil::eventFilter(o, e);
}
