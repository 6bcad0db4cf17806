// The main window's Calcul menu and the row of panel buttons above the table: each item opens
// another window. The window only says what was asked, by one signal per item; cree_fenetres
// connects each signal to the window that answers it.
#include "ui/fenetre_principale.h"

#include "ui/fenetre_xy.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace {
// Fills the Calcul menu and the panel row with entries that do no work beyond emitting a signal of
// TForm1. The two helpers create an item or a button, give it its object name and return it, so
// the caller can add a caption and a connection. A caption is either registered by message number
// or a fixed literal passed at creation. Several signals have both a menu item and a button, so
// one answer to piper_demande serves both. menu_calcul and ligne_panneaux are used as they are and
// must exist before the two builders run.
QAction* article(QMenu* menu, const char* nom, const QString& texte = {})
{
    auto* a = menu->addAction(texte);
    a->setObjectName(QString::fromUtf8(nom));
    return a;
}

// Appends to the end of the row, so the order of the calls is the order of the buttons on screen.
// An empty caption is for a button whose text is registered just afterwards.
QPushButton* bouton(QWidget* parent, QHBoxLayout* ligne, const char* nom, const QString& texte = {})
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromUtf8(nom));
    ligne->addWidget(b);
    return b;
}
} // namespace

void TForm1::construit_menu_calcul()
{
    // Created without a caption, which the registration below supplies. The same variable serves
    // one item after another, so each must be registered and connected before the next assignment.
    QAction* a = article(menu_calcul, "MenuItem_envoi_phreeq");
    // The caption stays the same in every language.
    enregistre_texte_compose(a, [] { return QStringLiteral("envoi vers Phreeq"); });
    connect(a, &QAction::triggered, this, &TForm1::phreeqc_demande);
    a = article(menu_calcul, "MenuItem_constantes");
    enregistre_texte(a, 1062);
    connect(a, &QAction::triggered, this, &TForm1::constantes_demandees);
    a = article(menu_calcul, "MenuItem_classification");
    enregistre_texte(a, 872);
    connect(a, &QAction::triggered, this, &TForm1::classification_demandee);
    a = article(menu_calcul, "MenuItem_piper");
    enregistre_texte(a, 244);
    connect(a, &QAction::triggered, this, &TForm1::piper_demande);
    // "Ternaires": the Piper window on its ternary figure.
    connect(article(menu_calcul, "MenuItem_ternaires", QStringLiteral("Ternaires")), &QAction::triggered, this,
            &TForm1::ternaires_demandes);
    connect(article(menu_calcul, "MenuItem_titrage", QStringLiteral("Simulation pH")), &QAction::triggered, this,
            &TForm1::titrage_demande);
    a = article(menu_calcul, "MenuItem_statistique");
    enregistre_texte(a, 648);
    connect(a, &QAction::triggered, this, &TForm1::statistiques_demandees);
    connect(article(menu_calcul, "MenuItem_korjinski", QStringLiteral("Korjinski")), &QAction::triggered, this,
            &TForm1::korjinski_demande);
    connect(article(menu_calcul, "MenuItem_riverside", QStringLiteral("Riverside / Wilcox")), &QAction::triggered,
            this, &TForm1::riverside_demande);
    // The composition diagrams have menu items only: one more row of panel buttons would widen
    // the window past the screen.
    connect(article(menu_calcul, "MenuItem_Schoeller", QStringLiteral("Schoeller")), &QAction::triggered, this,
            &TForm1::schoeller_demande);
    connect(article(menu_calcul, "MenuItem_Stiff", QStringLiteral("Stiff")), &QAction::triggered, this,
            &TForm1::stiff_demande);
    connect(article(menu_calcul, "MenuItem_Stabler", QStringLiteral("Stabler")), &QAction::triggered, this,
            &TForm1::stabler_demande);
    connect(article(menu_calcul, "MenuItem_durov", QStringLiteral("Diagramme de Durov")), &QAction::triggered, this,
            &TForm1::durov_demande);
    // The lambda supplies the launch mode. Connected directly, the signal would receive the
    // action's checked state as its number.
    connect(article(menu_calcul, "MenuItem_xy", QStringLiteral("graphes binaires XY")), &QAction::triggered, this,
            [this] { emit xy_demande(lancement_normal); });
}

void TForm1::construit_boutons_outils()
{
    QPushButton* b = bouton(this, ligne_panneaux, "Panel_piper");
    enregistre_texte(b, 11);
    // A second text on the same button: sorte_texte::bulle keeps message 10 apart from the
    // caption, message 11.
    enregistre_texte(b, 10, sorte_texte::bulle);
    connect(b, &QPushButton::clicked, this, &TForm1::piper_demande);
    b = bouton(this, ligne_panneaux, "Panel_extraire", QStringLiteral("Extraire"));
    b->setToolTip(QStringLiteral("maxi-mini, moyenne, caractère unique"));
    connect(b, &QPushButton::clicked, this, &TForm1::extraction_demandee);
    connect(bouton(this, ligne_panneaux, "Panel_titrage", QStringLiteral("Simulation pH")), &QPushButton::clicked, this,
            &TForm1::titrage_demande);
    connect(bouton(this, ligne_panneaux, "Panel_statistique", QStringLiteral("Statistique")), &QPushButton::clicked,
            this, &TForm1::statistiques_demandees);
    connect(bouton(this, ligne_panneaux, "Button8", QStringLiteral("Korjinski")), &QPushButton::clicked, this,
            &TForm1::korjinski_demande);
    connect(bouton(this, ligne_panneaux, "Panel_riverside", QStringLiteral("Riverside / Wilcox")),
            &QPushButton::clicked, this, &TForm1::riverside_demande);
    // The XY window, plain or on one of its presets.
    const struct {
        const char* nom;
        const char* texte;
        // The launch mode sent with xy_demande when the button is clicked.
        int comment;
    } lanceurs[] = {{"autres_Button8", "XY", lancement_normal},
                    {"Panel66_durov", "Durov", lancement_durov},
                    {"Panel66_chadah", "Chadah", lancement_chadha}};
    for (const auto& l : lanceurs) {
        // Copied so that the lambda owns its value: it runs at click time, when the local table is
        // gone. A click on "Durov" thus emits xy_demande(lancement_durov).
        const int comment = l.comment;
        connect(bouton(this, ligne_panneaux, l.nom, QString::fromUtf8(l.texte)), &QPushButton::clicked, this,
                [this, comment] { emit xy_demande(comment); });
    }
}
