/*
 * Runs a descending hierarchical classification on the main table and shows it as a dendrogram,
 * with a history of the trials. An import fills the list of parameters from a file; a run reads
 * the ticks, threshold, normalisation and unit, and puts its outcome in m_resultat, which the
 * drawing reads through a pointer. The groups can then be written to the table, provided it has
 * not changed since the run. Three flags keep this in order: m_remplit_liste silences the list
 * while it is filled, m_ecrit marks the window's own writes, m_tableau_change marks those of
 * others.
 */
#include "ui/fenetre_classification.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "base/nombre.h"
#include "base/fichier_texte.h"
#include "diagrams/cadre/export_image.h"
#include "groups/affectation_classes.h"
#include "groups/annulation_groupes.h"
#include "io/liste_colonnes.h"
#include "table/colonnes.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The other positions derive from these sizes: the lower rows start at 568 + 8 = 576, the right
// column at 859 + 12 = 871 and it ends at 871 + 346 = 1217.
constexpr int k_largeur_cadre = 859;
constexpr int k_hauteur_cadre = 568;
constexpr int k_largeur_memo = 346;

// Heading of a trial in the history: (1, true, "25") gives "1- ===Normé==== seuil = 25". Both
// variants of the middle part have five characters, so headings line up.
QString ligne_essai(int n, bool norme, const QString& seuil)
{
    return QString::number(n) + QStringLiteral("- ===") + (norme ? QStringLiteral("Normé") : QStringLiteral("====="))
           + QStringLiteral("==== seuil = ") + seuil;
}

} // namespace

vue_dendrogramme::vue_dendrogramme(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cadre"));
}

// Nothing is cached: the tree is drawn again from the current result at the current size, so a
// call to update() is enough after a change. The height goes before the width in the call.
void vue_dendrogramme::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    dendrogramme.traite_canvas(p, k_mode_ecran, height(), width());
}

// Same drawing as on screen, at the widget's present size but in the clipboard mode, without going
// through paintEvent.
QImage vue_dendrogramme::image()
{
    return image_de(dendrogramme, size(), k_mode_presse_papier);
}

// Creates the widgets with their starting values first and makes the connections last, so that
// setting those values starts no run.
TForm_CHD::TForm_CHD(QWidget* parent) : fenetre_outil(QStringLiteral("TForm_CHD"), parent)
{
    setWindowTitle(QStringLiteral("CHD"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(216, 216, 216));
    setPalette(pal);
    setAutoFillBackground(true);

    cadre = new vue_dendrogramme(this);
    cadre->setGeometry(3, 1, k_largeur_cadre, k_hauteur_cadre);
    // The view keeps the address of m_resultat, not a copy. Runs must therefore replace the
    // content of that member and then ask for a repaint.
    cadre->dendrogramme.resultat = &m_resultat;

    const int y0 = k_hauteur_cadre + 8;
    Label_titre = new QLabel(QStringLiteral("Classification Hiérarchique Descendante , dendrogramme"), this);
    Label_titre->setGeometry(12, y0, 420, 20);
    QFont gras = Label_titre->font();
    gras.setBold(true);
    Label_titre->setFont(gras);
    Label_groupes = new QLabel(this);
    Label_groupes->setObjectName(QStringLiteral("Label_groupes"));
    Label_groupes->setGeometry(436, y0, 100, 20);
    Label_groupes->setFont(gras);

    auto* label_seuil = new QLabel(this);
    enregistre_texte(label_seuil, 873);
    label_seuil->setGeometry(544, y0, 56, 20);
    Edit_seuil = new QLineEdit(QStringLiteral("25"), this);
    Edit_seuil->setObjectName(QStringLiteral("Edit_seuil"));
    Edit_seuil->setGeometry(600, y0 - 2, 56, 24);
    // Filters keystrokes only: an empty field or "1,2,3" passes, so traiter_CHD still has to check
    // that the text is a number.
    Edit_seuil->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), Edit_seuil));
    CheckBox_normalisation = new QCheckBox(QStringLiteral("normalisation"), this);
    CheckBox_normalisation->setChecked(true);
    CheckBox_normalisation->setGeometry(666, y0, 118, 20);
    ComboBox_unite = new QComboBox(this);
    ComboBox_unite->addItems({QStringLiteral("meq/L"), QStringLiteral("mg/L")});
    ComboBox_unite->setGeometry(790, y0 - 2, 72, 24);

    Label_echantillons = new QLabel(this);
    Label_echantillons->setGeometry(12, y0 + 26, 260, 20);
    CheckBox_ordre_arbre = new QCheckBox(QStringLiteral("ordre de l'arbre"), this);
    CheckBox_ordre_arbre->setToolTip(QStringLiteral(" échantillons rangés selon l'arbre : aucun lien ne se croise "));
    CheckBox_ordre_arbre->setGeometry(666, y0 + 26, 190, 20);
    // The tree's order by default: in table order the links cross.
    CheckBox_ordre_arbre->setChecked(cadre->dendrogramme.options.ordre_arbre);
    Label_parametres = new QLabel(this);
    Label_parametres->setGeometry(12, y0 + 50, 850, 20);
    Label_parametres2 = new QLabel(this);
    Label_parametres2->setGeometry(12, y0 + 72, 850, 20);
    QFont marron = Label_parametres2->font();
    marron.setBold(true);
    Label_parametres2->setFont(marron);
    QPalette pm = Label_parametres2->palette();
    pm.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label_parametres2->setPalette(pm);

    const int x1 = k_largeur_cadre + 12;
    Panel_importer = new QPushButton(QStringLiteral("Class.Hiérar.Desc."), this);
    Panel_importer->setToolTip(QStringLiteral("  retraiter les données de VADROLINES   "));
    Panel_importer->setGeometry(x1, 4, 170, 26);
    Button_calcul = new QPushButton(QStringLiteral("calcul"), this);
    Button_calcul->setGeometry(x1 + 176, 4, 170, 26);
    CheckListBox_parametres = new QListWidget(this);
    CheckListBox_parametres->setObjectName(QStringLiteral("CheckListBox_parametres"));
    CheckListBox_parametres->setToolTip(QStringLiteral(" pour les essais successifs  "));
    CheckListBox_parametres->setGeometry(x1, 36, k_largeur_memo, 233);
    Memo_historique = new QPlainTextEdit(this);
    Memo_historique->setReadOnly(true);
    Memo_historique->setToolTip(QStringLiteral(" historique des différents essais de paramétrages "));
    Memo_historique->setGeometry(x1, 275, k_largeur_memo, 257);

    Button_choix = new QPushButton(QStringLiteral("choix des paramètres entrant "), this);
    Button_affectation = new QPushButton(QStringLiteral("affectation des groupes"), this);
    Button_affectation->setToolTip(QStringLiteral(" mise à jour du tableau "));
    Button_annuler = new QPushButton(QStringLiteral("annuler l'affectation"), this);
    Button_annuler->setToolTip(QStringLiteral(" Annuler la dernière modification des groupes "));
    Button_sauver_image = new QPushButton(this);
    enregistre_texte(Button_sauver_image, 880);
    Button_image_presse_papier = new QPushButton(this);
    enregistre_texte(Button_image_presse_papier, 881);
    Button_texte_presse_papier = new QPushButton(this);
    enregistre_texte(Button_texte_presse_papier, 882);
    Button_fermer = new QPushButton(this);
    enregistre_texte(Button_fermer, 883);
    enregistre_texte(Button_fermer, 884, sorte_texte::bulle);
    Button_choix->setGeometry(x1, 540, k_largeur_memo, 26);
    const QList<QPushButton*> boutons{Button_affectation, Button_annuler, Button_sauver_image,
                                      Button_image_presse_papier, Button_texte_presse_papier, Button_fermer};
    // Two columns, filled row by row: button 3 goes to column 1, row 1, that is x = 871 + 176 =
    // 1047 and y = 570 + 30 = 600.
    for (int i = 0; i < boutons.size(); ++i)
        boutons[i]->setGeometry(x1 + (i % 2) * 176, 570 + (i / 2) * 30, 170, 26);
    // Shown by the first import.
    Button_affectation->hide();
    Button_choix->hide();
    // The import shows this button, but only a successful run enables it.
    Button_affectation->setEnabled(false);

    // 1232 × 676: with its frame the window holds on a 1366 × 768 screen and its task bar.
    const int largeur = k_largeur_cadre + k_largeur_memo + 27;
    resize(largeur, y0 + 72 + 20 + 8);
    // Centred in the area left free by the task bar: with 1366 × 728 available, the corner is at
    // 67, 26. The lower bound of 0 keeps the title bar reachable on a smaller screen.
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        const QRect r = ecran->availableGeometry();
        move(r.x() + std::max(0, (r.width() - width()) / 2), r.y() + std::max(0, (r.height() - height()) / 2));
    }

    connect(Panel_importer, &QPushButton::clicked, this, &TForm_CHD::importe);
    connect(Button_calcul, &QPushButton::clicked, this, &TForm_CHD::traiter_CHD);
    connect(Edit_seuil, &QLineEdit::returnPressed, this, &TForm_CHD::traiter_CHD);
    // textEdited is emitted for the user's typing and not for setText, so the rewriting below does
    // not call this again.
    connect(Edit_seuil, &QLineEdit::textEdited, this, [this](const QString& t) {
        // A typed "." or "," stands for the system's decimal separator.
        QString u = t;
        u.replace(QLatin1Char('.'), separateur_decimal()).replace(QLatin1Char(','), separateur_decimal());
        if (u != t) {
            // setText sends the cursor to the end; it is put back so that typing in the middle of
            // the number can go on.
            const int c = Edit_seuil->cursorPosition();
            Edit_seuil->setText(u);
            Edit_seuil->setCursorPosition(c);
        }
    });
    connect(CheckBox_normalisation, &QCheckBox::clicked, this, &TForm_CHD::traiter_CHD);
    // The order of the samples affects the drawing alone, so a repaint is enough and the classes
    // stay valid.
    connect(CheckBox_ordre_arbre, &QCheckBox::toggled, this, [this](bool oui) {
        cadre->dendrogramme.options.ordre_arbre = oui;
        cadre->update();
    });
    connect(ComboBox_unite, &QComboBox::activated, this, &TForm_CHD::traiter_CHD);
    connect(CheckListBox_parametres, &QListWidget::itemChanged, this, &TForm_CHD::clic_parametres);
    connect(Button_choix, &QPushButton::clicked, this, &TForm_CHD::choix_des_parametres);
    connect(Button_affectation, &QPushButton::clicked, this, &TForm_CHD::affectation_des_groupes);
    // The undo changes the table through the same signals as a user's edit; m_ecrit keeps it from
    // marking the last run as stale.
    connect(Button_annuler, &QPushButton::clicked, this, [this] {
        m_ecrit = true;
        annule_derniere_modification(tableau_principal());
        m_ecrit = false;
    });
    connect(Button_sauver_image, &QPushButton::clicked, this, &TForm_CHD::sauver_image);
    connect(Button_image_presse_papier, &QPushButton::clicked, this, [this] { image_presse_papier(true); });
    connect(Button_texte_presse_papier, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(Memo_historique->toPlainText());
        affiche_information(QStringLiteral(" texte copié dans le presse-papier..."));
    });
    connect(Button_fermer, &QPushButton::clicked, this, &TForm_CHD::retour);

    // Any change of the table after a run makes its classes stale for the assignment.
    grille_texte& t = tableau_principal();
    // Relies on the table's signals arriving while the write is still going on, as direct
    // connections do. With queued ones, m_ecrit would already be false again.
    const auto change = [this] {
        if (!m_ecrit)
            m_tableau_change = true;
    };
    connect(&t, &grille_texte::cellule_modifiee, this, change);
    connect(&t, &QAbstractItemModel::dataChanged, this, change);
    connect(&t, &QAbstractItemModel::modelReset, this, change);
    connect(&t, &QAbstractItemModel::rowsInserted, this, change);
    connect(&t, &QAbstractItemModel::rowsRemoved, this, change);
    connect(&t, &QAbstractItemModel::columnsInserted, this, change);
    connect(&t, &QAbstractItemModel::columnsRemoved, this, change);
}

// Reads the ticks at the time of the call; unticked parameters stay in the list and can be ticked
// again for a later trial.
QStringList TForm_CHD::parametres() const
{
    QStringList r;
    for (int i = 0; i < CheckListBox_parametres->count(); ++i) {
        const QListWidgetItem* it = CheckListBox_parametres->item(i);
        if (it->checkState() == Qt::Checked)
            r.append(it->text());
    }
    return r;
}

// Gathers the settings of a run from the widgets. The success of the threshold's reading is not
// looked at here, since traiter_CHD has refused unreadable text beforehand.
options_classification TForm_CHD::options() const
{
    options_classification o;
    o.colonnes = parametres();
    long double s = 0;
    // An empty field counts 0.
    if (!Edit_seuil->text().trimmed().isEmpty())
        lit_nombre_entier_texte(Edit_seuil->text(), s);
    o.seuil = static_cast<double>(s);
    o.normalisation = CheckBox_normalisation->isChecked();
    // Depends on the order in which the constructor adds the units: index 1 is "mg/L", anything
    // else counts as meq/L.
    o.unite = ComboBox_unite->currentIndex() == 1 ? unite_classification::mg_l : unite_classification::meq_l;
    return o;
}

void TForm_CHD::changeEvent(QEvent* e)
{
    fenetre_outil::changeEvent(e);
    // Every activation after another data file was read starts with an import.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Without a texte_fichier callback the text is always empty, so only the first activation
        // imports.
        const QString t = texte_fichier ? texte_fichier() : QString();
        if (!m_liste_lue || t != m_texte_fichier_retenu)
            importe();
    }
}

// Reloads the list, then runs the classification at once unless the table has no analysis. Ticks
// changed by hand since the last import are lost, as the list is refilled from its file.
void TForm_CHD::importe()
{
    Button_affectation->show();
    Button_choix->show();
    charge_liste();
    if (tableau_principal().nb_analyses != 0)
        traiter_CHD();
}

// Rebuilds the list of parameters from the file of ticked columns and starts a new history. It
// computes nothing: the callers decide on the run that follows.
void TForm_CHD::charge_liste()
{
    if (!prepare_liste_chd())
        affiche_information(chemin_reference_chd() + QStringLiteral(" n'existe ps"));
    m_liste_lue = true;
    // This is the text changeEvent compares with; keeping it prevents another import at the next
    // activation for the same data file.
    m_texte_fichier_retenu = texte_fichier ? texte_fichier() : QString();
    // The items below belong to the list as soon as they are created, so setting their ticks emits
    // itemChanged. Without this flag a run would start for each parameter, on a half-filled list.
    m_remplit_liste = true;
    CheckListBox_parametres->clear();
    liste_colonnes l;
    // Only headers that colonnes_cochees returns for the present table are listed, and they start
    // ticked. If the file cannot be read the list stays empty.
    if (lit_liste_colonnes(chemin_liste_chd(), l)) {
        for (const QString& entete : colonnes_cochees(l, tableau_principal())) {
            auto* it = new QListWidgetItem(entete, CheckListBox_parametres);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Checked);
        }
    }
    m_remplit_liste = false;
    // The heading of trial 1 is written just below, so the first change of a tick becomes trial 2.
    m_essais = 1;
    Memo_historique->clear();
    if (fichier_ouvert()) {
        Memo_historique->appendPlainText(m_texte_fichier_retenu);
        Memo_historique->appendPlainText(ligne_essai(1, CheckBox_normalisation->isChecked(), Edit_seuil->text()));
    }
}

// Opens a new numbered trial in the history, then runs it. The item itself is not needed, because
// traiter_CHD reads the whole list again. Runs started from the button, the threshold, the
// normalisation or the unit add no heading.
void TForm_CHD::clic_parametres(QListWidgetItem*)
{
    if (m_remplit_liste)
        return;
    ++m_essais;
    Memo_historique->appendPlainText(ligne_essai(m_essais, CheckBox_normalisation->isChecked(), Edit_seuil->text()));
    traiter_CHD();
}

// Checks the threshold, runs the classification and publishes its result; true only when new
// classes are in place. An unreadable threshold or too few parameters leaves the previous result
// as it was, while the other failures clear it.
bool TForm_CHD::traiter_CHD()
{
    // "seuil %": empty counts 0; any other text must read as one number.
    long double seuil = 0;
    const QString texte_seuil = Edit_seuil->text().trimmed();
    if (!texte_seuil.isEmpty() && !lit_nombre_entier_texte(texte_seuil, seuil)) {
        affiche_information(QStringLiteral("EConvertError\n\r'") + texte_seuil
                            + QStringLiteral("' n'est pas une valeur numérique correcte"));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on each way out below, early returns included. Override
    // cursors are stacked, so one left behind would keep the wait cursor on the whole program.
    struct curseur {
        ~curseur() { QApplication::restoreOverrideCursor(); }
    } remet_curseur;
    const options_classification o = options();
    grille_texte& table = tableau_principal();
    // The number of analyses of the table as it is now, not as it was at the last import.
    const int n = std::max(1, table.nb_analyses);
    erreur_classification e;
    // The run fills a local result, so m_resultat is still whole if the run is refused for lack of
    // parameters.
    resultat_classification r;
    const bool ok = classification_chd(table, n, o, r, e);
    // Must come before the clearing below: with fewer than two parameters the last picture, its
    // classes and the assignment button remain usable.
    if (!ok && e.issue == issue_classification::pas_assez_de_parametres) {
        affiche_information(QStringLiteral(" P = ") + QString::number(e.p) + QStringLiteral("\n\n")
                            + QStringLiteral("  pas assez de paramètres (au minimum 2)   ") + QStringLiteral("\n"));
        return false;
    }
    // From here the previous pictures and classes are gone: a failed run leaves them white,
    // and nothing can be assigned from it.
    m_resultat = {};
    m_trace.clear();
    m_resultat_valide = false;
    Button_affectation->setEnabled(false);
    cadre->update();
    if (!ok) {
        if (e.issue == issue_classification::valeur_non_numerique)
            affiche_information(QStringLiteral("EConvertError\n\r'") + e.texte
                                + QStringLiteral("' n'est pas une valeur numérique correcte\n\n ligne ")
                                + QString::number(e.ligne) + QStringLiteral(" , colonne ") + e.colonne);
        return false;
    }
    // The content moves in but the member keeps its address, so the view's pointer still holds.
    m_resultat = std::move(r);
    // Cells such as "7.2 terrain" were read by their number: the user is told which.
    if (!m_resultat.remarques.isEmpty())
        affiche_information(QStringLiteral("Cellules lues par leur nombre :\n") + m_resultat.remarques.mid(0, 30).join(QLatin1Char('\n')));
    cadre->dendrogramme.options.noms = noms_des_echantillons(table, m_resultat.n);
    const QString liste = QString::number(m_resultat.colonnes.size()) + QStringLiteral(" Paramètres = ")
                          + m_resultat.colonnes.join(QStringLiteral(" , "));
    Label_parametres->setText(liste);
    Label_parametres2->setText(liste);
    if (fichier_ouvert())
        Memo_historique->appendPlainText(liste);
    Label_echantillons->setText(QStringLiteral("nombre d'échantillons = ") + QString::number(n) + QStringLiteral("  "));
    // Steps are numbered from 1 in the trace and stored from 0: fusions[0] gives the line of step
    // 1.
    for (size_t s = 0; s < m_resultat.fusions.size(); ++s)
        m_trace.append(ligne_etape(static_cast<int>(s) + 1, m_resultat.fusions[s]));
    const int k = m_resultat.classes.k();
    Label_groupes->setText(QString::number(k) + QStringLiteral(" groupe") + (k > 1 ? QStringLiteral("s") : QString()));
    cadre->update();
    // The same shift applies to the groups: effectifs[0] is the size of "Groupe 1".
    if (fichier_ouvert())
        for (int j = 0; j < k; ++j)
            Memo_historique->appendPlainText(QStringLiteral("Groupe ") + QString::number(j + 1) + QStringLiteral("  ")
                                             + QString::number(m_resultat.classes.effectifs[static_cast<size_t>(j)]));
    // Set last, once the result is complete. The change flag can be lowered because this run has
    // just read the table as it stands; a failed run leaves the flag alone.
    m_resultat_valide = true;
    m_tableau_change = false;
    Button_affectation->setEnabled(true);
    return true;
}

// Writes the classes of the last run into the table, after checking in turn that there is a
// result, that it still matches the table, that the groups are not too many and that the user
// agrees. Any refusal leaves the table untouched.
void TForm_CHD::affectation_des_groupes()
{
    grille_texte& table = tableau_principal();
    if (!m_resultat_valide)
        return;
    // The classes are tied to samples by position, so after an inserted or removed row they would
    // go to the wrong ones. Comparing the counts also catches a new nb_analyses that came without
    // any signal.
    if (m_tableau_change || table.nb_analyses != m_resultat.n) {
        affiche_information(QStringLiteral("Le tableau a changé depuis le dernier calcul de la classification :"
                                           "\n\n relancer « calcul » avant l'affectation des groupes."));
        return;
    }
    const int k = m_resultat.classes.k();
    // Exactly 30 groups pass, 31 are refused before the question is asked.
    if (k > 30) {
        affiche_information(QString::number(k) + QStringLiteral(" groupes : au plus 30 groupes peuvent être affectés."
                                                                "\n\n Augmenter le « seuil % » puis relancer « calcul »."));
        return;
    }
    if (dialogue_message(QString(), QStringLiteral("NO"),
                         QStringLiteral(" Affecter ces ") + QString::number(k) + QStringLiteral(" groupes aux ")
                             + QString::number(m_resultat.n) + QStringLiteral(" échantillons ?"))
        != QLatin1Char('O'))
        return;
    // Without this mark, the assignment's own writes would make the result stale, and assigning it
    // a second time would require a new run.
    m_ecrit = true;
    affecte_classes(table, m_resultat.classes.groupe, k);
    m_ecrit = false;
}

// Lets the user tick the table's columns in a modal dialog and saves the choice to the list file.
// The main list is not edited directly: it is read back from that file afterwards.
void TForm_CHD::choix_des_parametres()
{
    if (dialogue_message(QString(), QStringLiteral("NO"), QStringLiteral("Modifier la liste des paramètres à traiter ?"))
        != QLatin1Char('O'))
        return;
    if (!prepare_liste_chd())
        affiche_information(chemin_reference_chd() + QStringLiteral(" n'existe pas"));
    // Kept until the save below, where its unit is carried over to the new list: the dialog
    // changes the columns only.
    liste_colonnes l;
    lit_liste_colonnes(chemin_liste_chd(), l);
    const QStringList cochees = colonnes_cochees(l, tableau_principal());
    const grille_texte& table = tableau_principal();

    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Listes des paramètres pour la Classification Hiérarchique Descendante  "
                                    "(fichier liste-cochée-CHD.dls) "));
    auto* disposition = new QVBoxLayout(&d);
    auto* liste = new QListWidget(&d);
    liste->setObjectName(QStringLiteral("choix_colonnes"));
    // Row 0 holds the headers. They are trimmed before being compared with the ticked ones, and
    // columns without a header are left out since nothing could name them in the file.
    for (int c = 0; c < table.ColCount(); ++c) {
        const QString entete = table.cellule(c, 0).trimmed();
        if (entete.isEmpty())
            continue;
        auto* it = new QListWidgetItem(entete, liste);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(cochees.contains(entete) ? Qt::Checked : Qt::Unchecked);
    }
    disposition->addWidget(liste);
    auto* boutons = new QDialogButtonBox(&d);
    QPushButton* enregistrer = boutons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    boutons->addButton(QDialogButtonBox::Cancel);
    // Connected to the button itself, so the box's accepted signal is not used; connecting both
    // would call accept twice.
    connect(enregistrer, &QPushButton::clicked, &d, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    disposition->addWidget(boutons);
    d.resize(420, 560);
    if (d.exec() == QDialog::Accepted) {
        // The choice follows the order of the table's columns, not the order in which they were
        // ticked.
        QStringList choix;
        for (int i = 0; i < liste->count(); ++i)
            if (liste->item(i)->checkState() == Qt::Checked)
                choix.append(liste->item(i)->text());
        const liste_colonnes nouvelle = liste_depuis_colonnes(table, choix, l.unite);
        if (ecrit_liste_colonnes(chemin_liste_chd(), nouvelle))
            affiche_information(QStringLiteral("liste-cochée-CHD.dls") + QStringLiteral(" a été enregistrée \n\n")
                                + QString::number(choix.size()) + QStringLiteral(" paramètres") + QStringLiteral("\n\n")
                                + QString::number(nouvelle.entetes.size()) + QStringLiteral(" colonnes et ")
                                + QStringLiteral("2") + QStringLiteral(" lignes..."));
    }
    // Done after a cancel too: the list returns to what the file says, dropping ticks changed in
    // the window, and a new history begins.
    charge_liste();
    traiter_CHD();
}

// Picture for the clipboard and the file: the drawing on a slightly larger background. For a frame
// of 859 × 568 the image is 862 × 571 and the drawing starts at (1, 1).
QImage TForm_CHD::image_du_cadre()
{
    // The frame widened by one pixel to the left and top and two to the right and bottom.
    const QRect zone = cadre->geometry().adjusted(-1, -1, 2, 2);
    // The pixels of a new QImage are undefined, so the fill is needed for the border the drawing
    // does not cover.
    QImage image(zone.size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    QPainter p(&image);
    p.drawImage(cadre->geometry().topLeft() - zone.topLeft(), cadre->image());
    return image;
}

// With `message` false the copy is made silently.
void TForm_CHD::image_presse_papier(bool message)
{
    QApplication::clipboard()->setImage(image_du_cadre());
    if (message)
        affiche_information(QStringLiteral(" image copiée dans le presse-papier..."));
}

// Saves the picture under the name chosen, the question about replacing a file having been settled
// by choisit_fichier_a_ecrire. An empty name ends it before anything is drawn or copied.
void TForm_CHD::sauver_image()
{
    // A name without extension gets the chosen filter's (".bmp" first).
    const QString nom = choisit_fichier_a_ecrire(this, QStringLiteral("enregistrement de l'image"), QString(),
                                                 QStringLiteral("Bitmaps (*.bmp);;PNG (*.png)"));
    if (nom.isEmpty())
        return;
    const QImage image = image_du_cadre();
    // Encoded in memory, then saved as every output is.
    QByteArray octets;
    // Encoding to memory first means that a failed encoding never touches an existing file of that
    // name.
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    // The suffix of the final name decides, in any case: "arbre" typed with the PNG filter comes
    // back as "arbre.png" and is encoded as PNG.
    const bool png = QFileInfo(nom).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
    if (!image.save(&tampon, png ? "PNG" : "BMP"))
        affiche_information(nom + QStringLiteral(" : enregistrement impossible"));
    else if (const resultat_ecriture r = enregistre_octets(nom, octets); !r)
        affiche_information(r.raison);
    // The picture also goes to the clipboard, whether or not the file could be written.
    QApplication::clipboard()->setImage(image);
}

// Hands control to the owner's callback; this method does not hide the window itself, and does
// nothing when no callback is set.
void TForm_CHD::retour()
{
    if (retour_fenetre_principale)
        retour_fenetre_principale();
}

// Escape is consumed here whatever the answer, so the base class never sees it; other keys are
// passed on.
void TForm_CHD::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (dialogue_message(QString(), QStringLiteral("NO"), QStringLiteral("retour ?")) == QLatin1Char('O'))
            retour();
        return;
    }
    fenetre_outil::keyPressEvent(e);
}

void TForm_CHD::closeEvent(QCloseEvent* e)
{
    // The window lives on; closing it only gives the main window back.
    hide();
    retour();
    // Refusing the event stops Qt from carrying out the close, so the list, the history and the
    // last result are still there when the window is shown again.
    e->ignore();
}
