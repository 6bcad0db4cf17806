// The analysis table of the main window: panels, editing modes, key rules, and the
// questions around the table operations of the core.
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "chem/calcul.h"
#include "table/operations_tableau.h"
#include "ui/grille_analyses.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Lets the user edit, search, sort and clear the analyses, and keeps computed values in step with
// what is typed. The panels only build controls and call their std::function members;
// construit_tableau ties these, and the grid's own callbacks, to methods of TForm1. A typed value
// is resolved by traite_formule in the value columns, written to the shared `table`, flagged in
// etat().donnees_modifiees, and its row is then handed to recalcule_ligne. Row 0 of `table` holds
// the headings and analyses start at row 1, whereas rows in the view's model start at 0.
QPushButton* panneau(QWidget* parent, int message, const char* nom)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(nom));
    // A click leaves the keyboard focus where it was, so the table or field in use goes on
    // receiving the keys.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    enregistre_texte(b, message);
    return b;
}

// Windows key code of a released key, as the Piper cell rules know them: letters and
// digits are their own code; the numeric pad's 1, 3 and separator are 'a', 'c', 'l', so
// those three keys give the letters A, C and L.
QChar code_touche(const QKeyEvent* e)
{
    const bool pave = e->modifiers() & Qt::KeypadModifier;
    // The pad is tested before the general case, which would return the plain digit: 1 on the pad
    // gives 'a', 1 on the main keyboard gives '1'.
    if (pave && e->key() == Qt::Key_1)
        return QLatin1Char('a');
    if (pave && e->key() == Qt::Key_3)
        return QLatin1Char('c');
    // Which of the two the pad's separator key sends depends on the keyboard layout, so both are
    // accepted.
    if (pave && (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma))
        return QLatin1Char('l');
    // Qt's codes for these keys are the ASCII capitals and digits, so the A key gives 'A' with or
    // without Shift. Lower case is therefore left to the pad.
    if ((e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) || (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9))
        return QChar(e->key());
    // A null character means that the Piper column has no use for the key; both callers test for
    // it.
    return QChar();
}

// Names an analysis in a question by its first two columns: cells " 3 " and "Puits" give "<3>
// <Puits>".
QString entre_chevrons(const grille_texte& t, int ligne)
{
    return QLatin1Char('<') + t.cellule(0, ligne).trimmed() + QStringLiteral(">  <") + t.cellule(1, ligne).trimmed()
           + QLatin1Char('>');
}
} // namespace

panneau_outils_tableau::panneau_outils_tableau(QWidget* parent) : QWidget(parent)
{
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* inserer = panneau(this, 184, "Inserer");
    auto* bas = panneau(this, 215, "Supprimer_bas");
    auto* haut = panneau(this, 216, "Supprimer_haut");
    auto* tri_ab = panneau(this, 185, "Tri_ab_croissant");
    auto* tri_nb = panneau(this, 186, "Tri_nb_croissant");
    auto* tri_ab_d = panneau(this, 187, "Tri_ab_decroissant");
    auto* tri_nb_d = panneau(this, 188, "Tri_nb_decroissant");
    auto* supplementaires = panneau(this, 202, "Colonnes_supplementaires");
    auto* quitter = panneau(this, 203, "Quitter");
    auto* suppression = new QHBoxLayout;
    // The stretch of 1 gives this button the spare width of the row, while its neighbour keeps its
    // natural width.
    suppression->addWidget(bas, 1);
    suppression->addWidget(haut);
    colonne->addWidget(inserer);
    colonne->addLayout(suppression);
    auto* tris = new QGridLayout;
    tris->addWidget(tri_ab, 0, 0);
    tris->addWidget(tri_nb, 0, 1);
    tris->addWidget(tri_ab_d, 1, 0);
    tris->addWidget(tri_nb_d, 1, 1);
    colonne->addLayout(tris);
    colonne->addWidget(supplementaires);
    colonne->addWidget(quitter);
    // What each panel does, in the help lines when the pointer comes over it.
    enregistre_aide(inserer, 220, 221);
    enregistre_aide(bas, 222);
    enregistre_aide(haut, 223);
    for (QPushButton* b : {tri_ab, tri_ab_d})
        enregistre_aide(b, 224, 226);
    for (QPushButton* b : {tri_nb, tri_nb_d})
        enregistre_aide(b, 225, 226);
    enregistre_aide(supplementaires, 227, 228);
    enregistre_aide(quitter, 229);
    // Each action tests its callback when the click comes, not now: the panel is built before
    // construit_tableau fills the callbacks in, and a click on one left empty does nothing.
    auto relie = [this](QPushButton* b, auto action) { connect(b, &QPushButton::clicked, this, action); };
    relie(inserer, [this] { if (sur_inserer) sur_inserer(); });
    relie(bas, [this] { if (sur_effacer) sur_effacer(true); });
    relie(haut, [this] { if (sur_effacer) sur_effacer(false); });
    // The letter is the sort mode that reaches ::trier unchanged. Case matters: 'N' comes from
    // tri_nb and 'n' from tri_nb_d.
    const std::pair<QPushButton*, char> tri[] = {{tri_ab, 'A'}, {tri_nb, 'N'}, {tri_ab_d, 'a'}, {tri_nb_d, 'n'}};
    for (const auto& t : tri) {
        const QChar mode = QLatin1Char(t.second);
        relie(t.first, [this, mode] { if (sur_trier) sur_trier(mode); });
    }
    relie(supplementaires, [this] { if (sur_mots_reserves) sur_mots_reserves(); });
    relie(quitter, [this] { if (sur_quitter) sur_quitter(); });
}

barre_recherche::barre_recherche(QWidget* parent) : QWidget(parent)
{
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    const struct {
        int message;
        const char* nom;
    } navigation[] = {{191, "Debut"}, {192, "Gauche"}, {193, "Cations"}, {194, "Anions"}, {195, "Droite"}, {196, "Fin"}};
    for (const auto& n : navigation) {
        auto* b = panneau(this, n.message, n.nom);
        // The object name is also the word that navigue compares literally. A name changed here
        // only would match no branch there, and the target would stay at the first visible column.
        const QString quoi = QString::fromLatin1(n.nom);
        connect(b, &QPushButton::clicked, this, [this, quoi] {
            if (sur_navigue)
                sur_navigue(quoi);
        });
        enregistre_aide(b, 230, 231);
        ligne->addWidget(b);
    }
    ligne->addStretch(1);
    auto* etiquette = new QLabel(this);
    enregistre_texte(etiquette, 212);
    champ_recherche = new QLineEdit(this);
    champ_recherche->setObjectName(QStringLiteral("champ_recherche"));
    // Both buttons have to exist before the findChildren loop below, which finds only the children
    // already created.
    auto* suivant = panneau(this, 189, "suivant");
    auto* precedent = panneau(this, 190, "precedent");
    ligne->addWidget(etiquette);
    ligne->addWidget(champ_recherche);
    ligne->addWidget(suivant);
    ligne->addWidget(precedent);
    for (QWidget* w : {static_cast<QWidget*>(etiquette), static_cast<QWidget*>(champ_recherche),
                       static_cast<QWidget*>(suivant), static_cast<QWidget*>(precedent)})
        enregistre_aide(w, 232, 233);
    // Captures just the panel, and the connections below copy it, so nothing refers to this local
    // once the constructor has returned.
    auto cherche = [this](bool vers_la_suite) {
        if (sur_cherche)
            sur_cherche(vers_la_suite);
    };
    // Buttons and field give up width on a narrow screen rather than widen the window.
    for (QPushButton* b : findChildren<QPushButton*>())
        panneau_retrecissable(b);
    champ_recherche->setMinimumWidth(90);
    // Enter in the field searches forward, like the "suivant" button.
    connect(champ_recherche, &QLineEdit::returnPressed, this, [cherche] { cherche(true); });
    connect(suivant, &QPushButton::clicked, this, [cherche] { cherche(true); });
    connect(precedent, &QPushButton::clicked, this, [cherche] { cherche(false); });
}

options_recherche barre_recherche::options() const { return {champ_recherche->text()}; }

panneau_saisie::panneau_saisie(QWidget* parent) : QWidget(parent)
{
    const QString style_champ = QStringLiteral("QLineEdit { background: rgb(184,252,240); }");
    auto* saisie = new QHBoxLayout(this);
    saisie->setContentsMargins(0, 0, 0, 0);
    bouton_par_cellule = new QRadioButton(this);
    bouton_saisie_globale = new QRadioButton(this);
    bouton_par_cellule->setObjectName(QStringLiteral("Modification_par_cellule"));
    bouton_saisie_globale->setObjectName(QStringLiteral("Saisie_globale"));
    enregistre_texte(bouton_par_cellule, 199);
    enregistre_texte(bouton_saisie_globale, 200);
    auto* groupe = new QButtonGroup(this);
    groupe->addButton(bouton_par_cellule);
    groupe->addButton(bouton_saisie_globale);
    bouton_par_cellule->setChecked(true);
    auto* modes = new QVBoxLayout;
    modes->addWidget(bouton_par_cellule);
    modes->addWidget(bouton_saisie_globale);
    saisie->addLayout(modes);
    auto* champs = new QGridLayout;
    auto* e1 = new QLabel(this);
    auto* e2 = new QLabel(this);
    enregistre_texte(e1, 197);
    enregistre_texte(e2, 198);
    valeur_courante = new QLineEdit(this);
    // Display only: the text comes from montre_valeur_courante, and the cell editor's Escape and
    // Ctrl+Z take it back from here.
    valeur_courante->setReadOnly(true);
    valeur_courante->setObjectName(QStringLiteral("Valeur_courante"));
    nouvelle_valeur = new QLineEdit(this);
    nouvelle_valeur->setObjectName(QStringLiteral("Nouvelle_valeur"));
    valeur_courante->setStyleSheet(style_champ);
    nouvelle_valeur->setStyleSheet(style_champ);
    resultat_saisie = new QLabel(this);
    resultat_saisie->setObjectName(QStringLiteral("resultat_saisie"));
    // The value computed from a formula is read beside the field, on the fields' own colour
    // so it stays legible over the dark end of the window's gradient.
    resultat_saisie->setStyleSheet(QStringLiteral("QLabel#resultat_saisie { background: rgb(184,252,240); padding: 1px 6px; }"));
    resultat_saisie->setMinimumWidth(120);
    // Stays hidden until montre_resultat receives a text that is not empty.
    resultat_saisie->hide();
    // A cell's text is short: fields the width of a long label, not of the whole window.
    for (QLineEdit* champ : {valeur_courante, nouvelle_valeur}) {
        champ->setMinimumWidth(360);
        champ->setMaximumWidth(480);
    }
    champs->addWidget(e1, 0, 0);
    champs->addWidget(valeur_courante, 0, 1);
    champs->addWidget(e2, 1, 0);
    champs->addWidget(nouvelle_valeur, 1, 1);
    champs->addWidget(resultat_saisie, 1, 2);
    saisie->addLayout(champs);
    saisie->addStretch(1);
    enregistre_aide(bouton_par_cellule, 234, 235);
    enregistre_aide(nouvelle_valeur, 234, 235);
    enregistre_aide(bouton_saisie_globale, 236, 237);
    // The mode buttons are connected through clicked, which setChecked does not emit. The two
    // passe_en_saisie methods can therefore check a button without being called again through
    // sur_mode.
    connect(bouton_saisie_globale, &QRadioButton::clicked, this, [this] {
        if (sur_mode)
            sur_mode(true);
    });
    connect(bouton_par_cellule, &QRadioButton::clicked, this, [this] {
        if (sur_mode)
            sur_mode(false);
    });
    connect(nouvelle_valeur, &QLineEdit::returnPressed, this, [this] {
        if (sur_validation)
            sur_validation();
    });
}

// The values follow the field order of options_saisie. One button is enough to know the mode,
// since the group makes the two exclusive.
options_saisie panneau_saisie::options() const { return {bouton_saisie_globale->isChecked(), nouvelle_valeur->text()}; }

void panneau_saisie::montre_resultat(const QString& texte)
{
    resultat_saisie->setText(texte);
    resultat_saisie->setVisible(!texte.isEmpty());
}

// Needs the zones, layouts, menus and grid it fills to exist already. The panels are created here,
// so methods that read `saisie` or `recherche` may only run afterwards.
void TForm1::construit_tableau()
{
    outils = new panneau_outils_tableau(zone_gauche);
    colonne_panneaux->addWidget(outils);
    outils->sur_inserer = [this] { inserer_analyse(); };
    outils->sur_effacer = [this](bool vers_le_bas) { effacer_analyse(vers_le_bas); };
    outils->sur_trier = [this](QChar mode) { trier(mode); };
    outils->sur_mots_reserves = [this] { mots_reserves(); };
    outils->sur_quitter = [this] { sortie(); };

    recherche = new barre_recherche(zone_haut);
    ligne_recherche->addWidget(recherche, 1);
    recherche->sur_navigue = [this](const QString& quoi) { navigue(quoi); };
    recherche->sur_cherche = [this](bool suivant) {
        if (suivant)
            cherche_suivant();
        else
            cherche_precedent();
    };

    saisie = new panneau_saisie(zone_saisie);
    auto* disposition = new QHBoxLayout(zone_saisie);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(saisie);
    saisie->sur_mode = [this](bool globale) {
        if (globale)
            passe_en_saisie_globale();
        else
            passe_en_saisie_par_cellule();
    };
    saisie->sur_validation = [this] { valide_nouvelle_valeur(); };

    // Menus.
    auto* menu_inserer = menu_edition->addAction(QString());
    enregistre_texte(menu_inserer, 209);  // forwards Insert, to which the table does not react
    auto* menu_effacer_analyse = menu_edition->addAction(QString());
    enregistre_texte(menu_effacer_analyse, 210);
    auto* menu_effacer = menu_edition->addAction(QString());
    enregistre_texte(menu_effacer, 208);
    connect(menu_effacer, &QAction::triggered, this, &TForm1::efface_cellules_selectionnees);
    auto* menu_grand = menu_options->addAction(QString());
    menu_grand->setCheckable(true);
    enregistre_texte(menu_grand, 201);
    connect(menu_grand, &QAction::triggered, this, &TForm1::bascule_grand_tableau);
    auto* menu_supplementaires = menu_options->addAction(QString());
    enregistre_texte(menu_supplementaires, 202);
    connect(menu_supplementaires, &QAction::triggered, this, &TForm1::mots_reserves);

    // The grid's reactions.
    grille->couleur_groupe = [this](int g) { return couleur_groupe ? couleur_groupe(g) : QColor(); };
    grille->sur_courante_changee = [this] {
        montre_valeur_courante();
        af_nb_analyse();
    };
    grille->sur_double_clic_entete = [this](int c) { double_clic_entete(c); };
    // bascule_groupe is supplied from outside this method; until it is, a double click on a cell
    // has no effect here.
    grille->sur_double_clic_cellule = [this](int c, int l) {
        if (bascule_groupe)
            bascule_groupe(c, l);
    };
    // A negative column stands for no column, and the help lines then keep their last text.
    grille->sur_survol_colonne = [this](int c) {
        if (c < 0)
            return;
        const QStringList t = aide_colonne ? aide_colonne(c) : QStringList{table.cellule(c, 0).trimmed()};
        // value() returns an empty text past the end of the list, so a help of one or two lines,
        // or the bare heading used when aide_colonne is not set, needs no padding.
        affiche_aide(t.value(0), t.value(1), t.value(2));
    };
    // Receives the text typed in a cell and returns the text to keep, which in the value columns
    // is the result of traite_formule.
    grille->sur_validation = [this](int col, int ligne, const QString& texte) {
        etat().donnees_modifiees = true;
        // The count grows to take in the edited row and never shrinks: with 3 analyses, an edit on
        // row 5 gives 5 and an edit on row 2 leaves 3. The last table row is the ceiling.
        table.nb_analyses = std::max(table.nb_analyses, std::min(ligne, table.RowCount() - 1));
        return col >= 8 ? ::traite_formule(table, texte, col, ligne) : texte;
    };
    // Recalculation waits for this second callback because the first one only returns the text,
    // without writing it to the table. The count is raised by then, so recalcule_ligne accepts the
    // row.
    grille->apres_validation = [this](int col, int ligne) {
        if (col >= 8)
            recalcule_ligne(ligne);
    };
    // The result tells whether the key was dealt with here; false is returned for keys that have
    // no rule of their own.
    grille->sur_touche = [this](QKeyEvent* e) {
        const int col = colonne_courante(), ligne = ligne_courante();
        switch (e->key()) {
        case Qt::Key_Delete:
            efface_cellules_selectionnees();
            return true;
        case Qt::Key_F9:
            recopie_cellule_vers_le_bas();
            return true;
        case Qt::Key_F8:
            copie_colonne_presse_papier();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In global entry, Enter on a value cell resolves the text already in the cell, then
            // brings the row up to date. In the other mode, or left of the value columns, the key
            // is not handled here.
            if (saisie_globale() && col >= 8 && ligne >= 1) {
                table.fixe_cellule(col, ligne, ::traite_formule(table, table.cellule(col, ligne), col, ligne));
                etat().donnees_modifiees = true;
                recalcule_ligne(ligne);
                return true;
            }
            return false;
        default:
            break;
        }
        // The Piper column reacts on release only; its keys never start an edit.
        return col >= 0 && col == cherche_colonne(table, QStringLiteral("Piper")) && !code_touche(e).isNull();
    };
    grille->sur_touche_relachee = [this](QKeyEvent* e) {
        const int col = colonne_courante(), ligne = ligne_courante();
        // Tested before the auto-repeat guard below, so the releases generated while an arrow key
        // is held down are announced as well.
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            emit ligne_parcourue(ligne);
            return;
        }
        // The headings are never changed by a key, and a key held down acts once: without the
        // auto-repeat test the Piper cell would be switched again at each repetition.
        if (ligne < 1 || col < 0 || e->isAutoRepeat())
            return;
        if (col == cherche_colonne(table, QStringLiteral("Piper"))) {
            const QChar code = code_touche(e);
            if (code.isNull())
                return;
            const bool silencieux = code == QLatin1Char('A') || code == QLatin1Char('L') || code == QLatin1Char('a')
                                    || code == QLatin1Char('c') || code == QLatin1Char('l');
            // The beep is only a warning. The key still goes to bascule_piper, which decides the
            // new text of the cell.
            if (!silencieux)
                QApplication::beep();
            table.fixe_cellule(col, ligne, bascule_piper(table.cellule(col, ligne), code));
            table.nb_analyses = std::max(table.nb_analyses, ligne);
            etat().donnees_modifiees = true;
            montre_valeur_courante();
        } else if (e->key() == Qt::Key_M && saisie_globale() && col >= 8) {
            // The same steps as for Enter in sur_touche: the cell's own text is resolved, written
            // back, and the row recalculated.
            table.fixe_cellule(col, ligne, ::traite_formule(table, table.cellule(col, ligne), col, ligne));
            etat().donnees_modifiees = true;
            recalcule_ligne(ligne);
        }
    };
    grille->sur_touche_editeur = [this](QWidget* w, QKeyEvent* e, int col) {
        auto* editeur = qobject_cast<QLineEdit*>(w);
        // The callback serves both presses and releases, and the rules below differ: cancelling
        // acts on the press, the digit filter and the final "m" on the release.
        const bool presse = e->type() == QEvent::KeyPress;
        const int ligne = ligne_courante();
        // The text in the current-value field goes back into both the table and the editor;
        // changing only one would leave them in disagreement. Ctrl+Z returns true, Escape false.
        if (presse && (e->key() == Qt::Key_Escape || (e->key() == Qt::Key_Z && (e->modifiers() & Qt::ControlModifier)))) {
            QApplication::beep();
            table.fixe_cellule(col, ligne, saisie->valeur_courante->text());
            editeur->setText(saisie->valeur_courante->text());
            return e->key() == Qt::Key_Z;
        }
        // A press outside the pad's digits and the validation keys beeps but is not refused. The
        // text is filtered on release, once the editor has taken the character in.
        if (col == cherche_colonne(table, QStringLiteral("Groupe"))) {
            const bool chiffre_du_pave = (e->modifiers() & Qt::KeypadModifier) && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9;
            const bool validation = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab;
            if (presse && !chiffre_du_pave && !validation)
                QApplication::beep();
            if (!presse)
                editeur->setText(chiffres_seuls(editeur->text()));
            return false;
        }
        if (!presse && e->key() == Qt::Key_M && col >= 8) {
            // A value typed with a final "m" is converted at once.
            auto* d = StringGrid1->itemDelegate();
            // The text must be committed while the editor is still open, hence this order. NoHint
            // asks the view not to move on to another cell.
            emit d->commitData(editeur);
            emit d->closeEditor(editeur, QAbstractItemDelegate::NoHint);
            return true;
        }
        return false;
    };
    // Done last, so that the callbacks are already in place if the change of cell sets them off.
    grille->fixe_courante(0, 1);
}

// The checked button is the mode itself; there is no separate flag to keep in step with it.
bool TForm1::saisie_globale() const { return saisie->options().globale; }

void TForm1::passe_en_saisie_globale()
{
    saisie->bouton_saisie_globale->setChecked(true);
    grille->fixe_editable(true);
    // An empty table counts as one analysis from here on, so that row 1 is accepted by
    // recalcule_ligne. A table of 12 analyses keeps its 12.
    table.nb_analyses = std::max(1, table.nb_analyses);
    grille->fixe_nb_figees(0);
    grille->montre_colonne_en_premier(0);
    // The keys go to the table at once; the frozen view, now hidden, must not keep them.
    StringGrid1->setFocus();
    af_nb_analyse();
}

// The cells themselves are no longer edited in place: a new value goes through the field below the
// table, and the first column is frozen again. The count of analyses is left alone.
void TForm1::passe_en_saisie_par_cellule()
{
    saisie->bouton_par_cellule->setChecked(true);
    grille->fixe_editable(false);
    grille->fixe_nb_figees(1);
}

void TForm1::montre_valeur_courante()
{
    const int col = colonne_courante(), ligne = ligne_courante();
    const QString& texte = table.cellule(col, ligne);
    // The ion columns are the run between these two headings, wherever they stand in the table. If
    // either heading is missing, no column counts as an ion and texts are shown unchanged.
    const int ca = cherche_colonne(table, QStringLiteral("Ca")), si = cherche_colonne(table, QStringLiteral("SiO2"));
    // Ion cells may hold several values after a calculation: show the data value only.
    const bool ion = ca >= 0 && col >= ca && col <= si;
    // A blank ion cell is shown as it is, rather than converted to a number it does not hold.
    saisie->valeur_courante->setText(ion && !texte.trimmed().isEmpty() ? nombre_en_texte(valeur_nombre(texte)) : texte);
}

// Writes the content of the entry field into the current cell. The headings, and the case where no
// cell is current, are left out before anything is read or changed.
void TForm1::valide_nouvelle_valeur()
{
    const int col = colonne_courante(), ligne = ligne_courante();
    if (col < 0 || ligne < 1)
        return;
    montre_valeur_courante();
    const QString typed = saisie->options().nouvelle_valeur;
    const QString texte = col <= 8 ? typed : ::traite_formule(table, typed, col, ligne);
    table.fixe_cellule(col, ligne, texte);
    saisie->montre_resultat(col <= 8 ? QString() : texte);
    etat().donnees_modifiees = true;
    // Has to come before recalcule_ligne, which refuses rows above the count: with a count of 0,
    // even row 1 would be skipped.
    if (table.nb_analyses == 0)
        table.nb_analyses = 1;
    if (col >= 8)
        recalcule_ligne(ligne);
    // Shown again here because recalcule_ligne may return early, or not be called at all for this
    // column.
    montre_valeur_courante();
    af_nb_analyse();
}

void TForm1::recalcule_ligne(int ligne)
{
    // Refuses to start while a calculation or another operation runs, and passes over rows that
    // hold no analysis: with 4 analyses, rows 0 and 5 are ignored. Callers need not check this
    // themselves.
    if (m_calcul_en_cours || operation_en_cours() || ligne < 1 || ligne > table.nb_analyses)
        return;
    lit_options_calcul();
    // Raised for the whole call, so that a cell change which leads back here during the
    // calculation stops at the test above instead of starting a second one.
    m_calcul_en_cours = true;
    calcul_une_ligne(table, options_courantes(), ligne);
    m_calcul_en_cours = false;
    montre_valeur_courante();
}

void TForm1::apres_modification()
{
    emit tableau_modifie();
    af_nb_analyse();
}

void TForm1::inserer_analyse()
{
    // With no current cell, or on the headings, the question is about row 1.
    const int ligne = std::max(1, ligne_courante());
    const QString courant = entre_chevrons(table, ligne);
    // O and N both insert: O passes true to ::inserer_analyse and N passes false. Any other answer
    // leaves the table and the entry mode as they were.
    const QChar r = dialogue_message(texte_message(294), QStringLiteral("ONE"),
                                     texte_message(295) + QStringLiteral("\r\r") + texte_message(296) + courant
                                         + QStringLiteral("\r\r") + texte_message(297) + courant,
                                     texte_message(297), texte_message(296));
    if (r != QLatin1Char('O') && r != QLatin1Char('N'))
        return;
    // Insert first: switching to global entry counts the empty row of an empty table.
    const int nouvelle = ::inserer_analyse(table, ligne, r == QLatin1Char('O'));
    passe_en_saisie_globale();
    // A negative row means that nothing was inserted. The message is shown and the table is not
    // flagged as modified, though the entry mode has already changed.
    if (nouvelle < 0) {
        affiche_message(49);
        return;
    }
    etat().donnees_modifiees = true;
    grille->fixe_courante(std::max(0, colonne_courante()), nouvelle);
    // Back from the question, the window takes the keys again so typing fills the new row.
    activateWindow();
    StringGrid1->setFocus();
    af_nb_analyse();
}

// Deletes the current analysis, or on the second answer all those in the given direction. The
// direction changes only the wording until then: the answer O removes the one row in both cases.
void TForm1::effacer_analyse(bool vers_le_bas)
{
    if (table.nb_analyses <= 0) {
        affiche_message(293);
        return;
    }
    const int ligne = std::max(1, ligne_courante());
    const QChar r = dialogue_message(texte_message(290), QStringLiteral("ONE"),
                                     texte_message(291) + QStringLiteral("\r\r") + entre_chevrons(table, ligne)
                                         + QStringLiteral("\r") + texte_message(vers_le_bas ? 835 : 858),
                                     texte_message(vers_le_bas ? 837 : 859), texte_message(836));
    if (r == QLatin1Char('O')) {
        supprime_analyse(table, ligne);
    } else if (r == QLatin1Char('N')) {
        // The wider deletion gets a question of its own, and anything but O abandons it with the
        // table untouched.
        if (dialogue_message(QString(), QStringLiteral("ON"), texte_message(vers_le_bas ? 838 : 860)) != QLatin1Char('O'))
            return;
        if (vers_le_bas)
            supprime_vers_le_bas(table, ligne);
        else
            supprime_vers_le_haut(table, ligne);
    } else {
        return;
    }
    etat().donnees_modifiees = true;
    // The table may have fewer rows than before, so the row is brought back inside it: row 12 in a
    // table now of 10 rows, headings included, becomes row 9.
    grille->fixe_courante(std::max(0, colonne_courante()), std::clamp(ligne, 1, table.RowCount() - 1));
    apres_modification();
}

void TForm1::trier(QChar mode)
{
    const int col = colonne_courante();
    if (col < 0)
        return;
    // Override cursors are stacked, so this one must be matched by the restore below; a return
    // added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The leading :: selects the core's function, since the bare name would find this method. Only
    // a positive result flags the data as modified.
    if (::trier(table, mode, col) > 0)
        etat().donnees_modifiees = true;
    QApplication::restoreOverrideCursor();
    montre_valeur_courante();
}

void TForm1::cherche_suivant()
{
    // The search is given the current row, and a match becomes the current row, so pressing again
    // carries on from there. A result of 0 or less leaves the selection alone; a match always
    // selects column 2.
    const int r = ::cherche_suivant(table, recherche->options().texte, ligne_courante());
    if (r > 0)
        grille->fixe_courante(2, r);
}

void TForm1::cherche_precedent()
{
    const int r = ::cherche_precedent(table, recherche->options().texte, ligne_courante());
    if (r > 0)
        grille->fixe_courante(2, r);
}

// Chooses the column to show first after the frozen ones, then moves the current cell there on the
// same row.
void TForm1::navigue(const QString& quoi)
{
    const int figees = grille->nb_figees();
    const int premiere = grille->premiere_colonne_visible();
    // The steps are 10 columns, held within bounds. With 1 frozen column, "Gauche" goes from 15 to
    // 5, and from 6 to 1. In a table of 60 columns, "Droite" goes from 45 to 51 and "Fin" goes to
    // 34.
    int cible = premiere;
    if (quoi == QLatin1String("Debut"))
        cible = figees;
    else if (quoi == QLatin1String("Gauche"))
        cible = std::max(figees, premiere - 10);
    else if (quoi == QLatin1String("Cations"))
        cible = cherche_colonne(table, QStringLiteral("Ca"));
    else if (quoi == QLatin1String("Anions"))
        cible = cherche_colonne(table, QStringLiteral("HCO3"));
    else if (quoi == QLatin1String("Droite"))
        cible = std::min(premiere + 10, table.ColCount() - 9);
    else if (quoi == QLatin1String("Fin"))
        cible = std::max(figees, table.ColCount() - 26);
    // A heading that the table does not have gives a negative column, and the view then stays put.
    if (cible < 0)
        return;
    // Scrolled first, so that premiere_colonne_visible gives the target column for the new current
    // cell, and again afterwards, because making a cell current can itself scroll the view.
    grille->montre_colonne_en_premier(std::max(figees, cible));
    grille->fixe_courante(grille->premiere_colonne_visible(), std::max(1, ligne_courante()));
    grille->montre_colonne_en_premier(std::max(figees, cible));
}

void TForm1::efface_cellules_selectionnees()
{
    QModelIndexList choix = StringGrid1->selectionModel()->selectedIndexes();
    // With nothing selected, the current cell alone is cleared.
    if (choix.isEmpty() && StringGrid1->currentIndex().isValid())
        choix.append(StringGrid1->currentIndex());
    if (choix.isEmpty())
        return;
    // Several cells always need a confirmation. A single cell needs one only in per-cell mode; in
    // global entry it is cleared at once.
    if (choix.size() > 1) {
        if (dialogue_message(texte_message(298), QStringLiteral("OE"), texte_message(299), QString(), texte_message(292))
            != QLatin1Char('O'))
            return;
    } else if (!saisie_globale()) {
        // The model has no heading row, so its row 0 is row 1 of the table. The same shift applies
        // in the loop below.
        const int col = choix[0].column(), ligne = choix[0].row() + 1;
        const QString texte = texte_message(301) + QStringLiteral("\r\r<") + QString::number(col) + QLatin1Char(',')
                              + QString::number(ligne) + texte_message(302) + QStringLiteral("\r\r<")
                              + table.cellule(col, ligne) + QStringLiteral("> ?");
        if (dialogue_message(texte_message(300), QStringLiteral("OE"), texte, QString(), texte_message(292))
            != QLatin1Char('O'))
            return;
    }
    table.debut_lot();
    // A set, so that a row is recalculated once however many of its cells were cleared: three
    // cells on row 4 give one entry. Cells left of column 8 add no row.
    QSet<int> lignes;
    for (const QModelIndex& i : choix) {
        table.fixe_cellule(i.column(), i.row() + 1, QString());
        if (i.column() >= 8)
            lignes.insert(i.row() + 1);
    }
    // This batch is closed before any calculation starts; debut_lot and fin_lot go in pairs, with
    // no return between them.
    table.fin_lot();
    etat().donnees_modifiees = true;
    // The rows whose values were cleared follow at once, as after any edit; a large selection
    // goes through the whole pass, with its progress.
    QList<int> a_refaire(lignes.begin(), lignes.end());
    // QSet keeps no order; sorting makes the rows follow from top to bottom.
    std::sort(a_refaire.begin(), a_refaire.end());
    // Up to 50 rows are recalculated one by one, in a batch of their own; from 51 on the general
    // pass takes over.
    if (a_refaire.size() > 50) {
        calcul_general_tableau();
    } else {
        table.debut_lot();
        for (int ligne : a_refaire)
            recalcule_ligne(ligne);
        table.fin_lot();
    }
    montre_valeur_courante();
}

void TForm1::recopie_cellule_vers_le_bas()
{
    const int col = colonne_courante(), ligne = ligne_courante();
    // Exactly one cell can be copied down: a wider selection does not say which value is meant, so
    // the key then does nothing.
    if (col < 0 || ligne < 1 || StringGrid1->selectionModel()->selectedIndexes().size() > 1)
        return;
    const QString& texte = table.cellule(col, ligne);
    // An empty cell is shown as "< > " in the question, so the user can see that blanks are about
    // to be copied.
    if (dialogue_message(QString(), QStringLiteral("ON"),
                         (texte.isEmpty() ? QStringLiteral("< > ") : texte) + texte_message(303))
        != QLatin1Char('O'))
        return;
    recopie_vers_le_bas(table, col, ligne);
    etat().donnees_modifiees = true;
}

void TForm1::copie_colonne_presse_papier()
{
    const int col = colonne_courante();
    if (col < 0)
        return;
    // The number announced counts all rows below the headings, filled or not: a table of 101 rows
    // gives 100 values.
    const QString question = QStringLiteral("Copier la colonne entière ") + table.cellule(col, 0)
                             + QStringLiteral("\n\n    dans le presse-papier ?\n\n  ")
                             + QString::number(table.RowCount() - 1) + QStringLiteral(" valeurs et l'intitulé");
    if (dialogue_message(QString(), QStringLiteral("ON"), question) != QLatin1Char('O'))
        return;
    QGuiApplication::clipboard()->setText(texte_de_colonne(table, col));
}

void TForm1::double_clic_entete(int col)
{
    // "n" .. "Groupe": freeze up to that column, or one fewer when already so.
    static const char* const figeables[] = {"n", "Nom", "Libellé", "Date", "Groupe"};
    // The position in the list gives the number of columns to freeze, so the names must stand in
    // the order of the table's first columns. "Libellé" is third: a double click freezes 3
    // columns, and another one brings it back to 2. Other headings have no effect.
    for (int k = 0; k < 5; ++k)
        if (table.cellule(col, 0).trimmed() == QString::fromUtf8(figeables[k])) {
            const int voulu = k + 1;
            grille->fixe_nb_figees(grille->nb_figees() == voulu ? voulu - 1 : voulu);
            return;
        }
}

void TForm1::mots_reserves()
{
    if (dialogue_message(QString(), QStringLiteral("ON"), texte_message(1093) + QStringLiteral("\n\n") + texte_message(1094))
        != QLatin1Char('O'))
        return;
    const QStringList lignes = lignes_mots_reserves(table, texte_message(871));
    const QString liste = chemin_programme(QStringLiteral("liste_mots_reserves.txt"));
    // Written before the editor is launched, so that the file it opens holds the present list. The
    // clipboard receives the same lines.
    ecrire_lignes(liste, lignes);
    QGuiApplication::clipboard()->setText(lignes.join(QLatin1Char('\n')));
    const QStringList a_ouvrir{liste, chemin_programme(QStringLiteral("colonnes_supplementaires.txt"))};
    // Side by side in the user's text editor, where the list is meant to be edited.
    blocnote_multi(a_ouvrir, QStringLiteral("biface"));
}

void TForm1::bascule_grand_tableau()
{
    // The flag decides, not the menu's check mark: each call reverses it and hides or shows
    // everything around the table together.
    grand_tableau = !grand_tableau;
    // The casts give the braced list a single element type, without which its type could not be
    // deduced.
    for (QWidget* w : {static_cast<QWidget*>(defile_gauche), zone_haut, zone_saisie, zone_aide, static_cast<QWidget*>(label_fichier),
                       static_cast<QWidget*>(label_statut)})
        w->setVisible(!grand_tableau);
}
