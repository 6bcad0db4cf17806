// The calculation controls of the main window: "Calculer", the approximation group, the
// balance mode, the default temperature, the summary labels and the progress of the pass.
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/corrections.h"
#include "groups/reaffectation_groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Message numbers of the controls' texts.
constexpr int k_msg_calculer = 22, k_msg_calculer_bulle = 21;
constexpr int k_msg_approximation = 606;
// One text per radio button, in button order: the index here is also the button's id and the
// approximation value that options() returns, so reordering the texts would relabel the choices
// without changing what they select.
constexpr int k_msg_items_approximation[] = {607, 608, 609, 610, 611};
constexpr int k_msg_avec_h = 612, k_msg_sans_h = 613, k_msg_tc = 614, k_msg_degres = 615;
constexpr int k_msg_balance = 616, k_msg_tc_bulle = 617;
constexpr int k_msg_progression = 1027, k_msg_analyses = 97;
constexpr int k_msg_progression_facteur = 969, k_msg_bca_incomplet = 967;
} // namespace

// Builds the controls in the state given by `depart`. The connections come last and listen to user
// actions only, so filling the controls here starts no calculation.
panneau_calcul::panneau_calcul(const options_panneau_calcul& depart, QWidget* parent) : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    Panel_calculer = new QPushButton(this);
    enregistre_texte(Panel_calculer, k_msg_calculer);
    enregistre_texte(Panel_calculer, k_msg_calculer_bulle, sorte_texte::bulle);
    v->addWidget(Panel_calculer);

    RadioGroup_approximation = new QGroupBox(this);
    enregistre_texte(RadioGroup_approximation, k_msg_approximation);
    groupe_approximation = new QButtonGroup(RadioGroup_approximation);
    auto* va = new QVBoxLayout(RadioGroup_approximation);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(RadioGroup_approximation);
        groupe_approximation->addButton(b, i);
        va->addWidget(b);
        enregistre_texte(groupe_approximation, k_msg_items_approximation[i], sorte_texte::element, i);
    }
    // button() gives null for an id outside 0 to 4; no button is then checked, and options()
    // reports approximation 0.
    if (QAbstractButton* b = groupe_approximation->button(depart.approximation))
        b->setChecked(true);
    v->addWidget(RadioGroup_approximation);

    auto* balance = new QGroupBox(this);
    enregistre_texte(balance, k_msg_balance);
    auto* hb = new QHBoxLayout(balance);
    CheckBox_avec_h = new QCheckBox(balance);
    CheckBox_sans_h = new QCheckBox(balance);
    enregistre_texte(CheckBox_avec_h, k_msg_avec_h);
    enregistre_texte(CheckBox_sans_h, k_msg_sans_h);
    CheckBox_avec_h->setChecked(depart.mode_balance == k_avec_h);
    // A mode other than k_avec_h ticks this box, so exactly one of the two is ticked from the
    // start, as options() relies on.
    CheckBox_sans_h->setChecked(depart.mode_balance != k_avec_h);
    hb->addWidget(CheckBox_avec_h);
    hb->addWidget(CheckBox_sans_h);
    v->addWidget(balance);

    auto* ht = new QHBoxLayout;
    label_temperature_calcul = new QLabel(this);
    enregistre_texte(label_temperature_calcul, k_msg_tc);
    Edit_temperature_defaut = new QLineEdit(depart.temperature_defaut, this);
    Edit_temperature_defaut->setMaximumWidth(Edit_temperature_defaut->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    enregistre_texte(Edit_temperature_defaut, k_msg_tc_bulle, sorte_texte::bulle);
    auto* degres = new QLabel(this);
    enregistre_texte(degres, k_msg_degres);
    ht->addWidget(label_temperature_calcul);
    ht->addWidget(Edit_temperature_defaut);
    ht->addWidget(degres);
    ht->addStretch(1);
    v->addLayout(ht);
    rang_temperature = {label_temperature_calcul, Edit_temperature_defaut, degres};

    label_bal_moyenne = new QLabel(this);
    label_cc_moyenne = new QLabel(this);
    label_bal_etendue = new QLabel(this);
    label_cc_etendue = new QLabel(this);
    for (QLabel* l : {label_bal_moyenne, label_bal_etendue, label_cc_moyenne, label_cc_etendue}) {
        v->addWidget(l);
        l->hide();
    }

    panneau_progression_calcul = new QWidget(this);
    auto* vp = new QVBoxLayout(panneau_progression_calcul);
    vp->setContentsMargins(4, 4, 4, 4);
    // The loop variable is a reference to the pointer: each new label is stored in the member
    // array, which the progress callbacks index later.
    for (QLabel*& l : lignes_progression_calcul) {
        l = new QLabel(panneau_progression_calcul);
        vp->addWidget(l);
    }
    // Without a filled background, the yellow that montre_bilan puts in the palette would not be
    // painted.
    panneau_progression_calcul->setAutoFillBackground(true);
    panneau_progression_calcul->hide();
    v->addWidget(panneau_progression_calcul);
    v->addStretch(1);

    // The callback is tested at each request, not at construction, because construit_calcul
    // assigns it only after the panel exists.
    auto demande = [this] {
        if (sur_calcul_demande)
            sur_calcul_demande();
    };
    connect(Panel_calculer, &QPushButton::clicked, this, demande);
    connect(groupe_approximation, &QButtonGroup::idClicked, this, demande);
    // The two boxes are exclusive but either may be ticked again: each tick re-runs the pass.
    connect(CheckBox_avec_h, &QCheckBox::clicked, this, [this, demande] {
        // A click on a ticked box has just unticked it, so the tick is put back. setChecked does
        // not emit clicked, so neither handler triggers the other.
        CheckBox_avec_h->setChecked(true);
        CheckBox_sans_h->setChecked(false);
        demande();
    });
    connect(CheckBox_sans_h, &QCheckBox::clicked, this, [this, demande] {
        CheckBox_sans_h->setChecked(true);
        CheckBox_avec_h->setChecked(false);
        demande();
    });
    // Enter only starts the pass; text typed without Enter is still picked up by the next one,
    // since options() reads the field itself.
    connect(Edit_temperature_defaut, &QLineEdit::returnPressed, this, demande);
}

options_panneau_calcul panneau_calcul::options() const
{
    options_panneau_calcul o;
    // checkedId() is -1 when no button is checked; this brings it to 0, the first approximation.
    o.approximation = std::max(0, groupe_approximation->checkedId());
    o.mode_balance = CheckBox_sans_h->isChecked() ? k_sans_h : k_avec_h;
    o.temperature_defaut = Edit_temperature_defaut->text();
    return o;
}

// Only the button and the approximation group are greyed. A request from the balance boxes or the
// temperature field during a pass ends at the m_calcul_en_cours test of recalcule_tableau.
void panneau_calcul::occupe(bool oui)
{
    Panel_calculer->setEnabled(!oui);
    RadioGroup_approximation->setEnabled(!oui);
}

void panneau_calcul::affiche_resume(bool visible)
{
    for (QLabel* l : {label_bal_moyenne, label_bal_etendue, label_cc_moyenne, label_cc_etendue})
        l->setVisible(visible);
}

void panneau_calcul::montre_bilan(const bilan_calcul& b)
{
    label_bal_moyenne->setText(b.etiquette_bal);
    label_cc_moyenne->setText(b.etiquette_cc);
    label_bal_etendue->setText(b.etendue_bal);
    label_cc_etendue->setText(b.etendue_cc);
    // Starting from the panel's own palette changes the background colour alone. The yellow marks
    // a finished pass and lasts until calcul_general_tableau sets the window's palette again.
    QPalette jaune = panneau_progression_calcul->palette();
    jaune.setColor(QPalette::Window, Qt::yellow);
    panneau_progression_calcul->setPalette(jaune);
    lignes_progression_calcul[0]->setText(b.ligne1);
    lignes_progression_calcul[1]->setText(b.ligne2);
    lignes_progression_calcul[2]->setText(b.ligne3);
}

// Needs colonne_panneaux to exist. The two progress callbacks get their defaults here, so a
// replacement must be installed afterwards or it is overwritten.
void TForm1::construit_calcul()
{
    const options_calcul& o = options_courantes();
    calcul = new panneau_calcul({o.approximation, mode_balance(), temperature_defaut()}, this);
    colonne_panneaux->addWidget(calcul);
    calcul->sur_calcul_demande = [this] { recalcule_tableau(); };
    progression_calcul_gui = [this](int fait, int total) { return progression_par_defaut(fait, total); };
    fin_calcul_gui = [this](const bilan_calcul& b) { fin_par_defaut(b); };
}

// The order decides who wins: the panel's values go in first, then lit_reglages_calcul, then the
// corrections reader, and each later step receives the options as the earlier ones left them.
void TForm1::lit_options_calcul()
{
    const options_panneau_calcul p = calcul->options();
    options_calcul& o = options_courantes();
    o.approximation = p.approximation;
    o.mode_balance = p.mode_balance;
    o.temperature_defaut = p.temperature_defaut;
    lit_reglages_calcul(o);
    if (lit_options_corrections)
        lit_options_corrections(o);
}

void TForm1::temperature_depuis_constantes(const QString& texte)
{
    // setText does not emit returnPressed, so the pass is started explicitly below, and only once.
    calcul->Edit_temperature_defaut->setText(texte);
    recalcule_tableau();
}

void TForm1::affiche_resume_calcul(bool visible) { calcul->affiche_resume(visible); }

// Returns an empty summary when a pass is already running, which can happen because the pass lets
// events through.
bilan_calcul TForm1::recalcule_tableau()
{
    if (m_calcul_en_cours)
        return {};
    lit_options_calcul();
    // The constants window shows its constants at the default temperature.
    if (isSignalConnected(QMetaMethod::fromSignal(&TForm1::temperature_calcul)))
        emit temperature_calcul(temperature_defaut());
    else
        calcul_tous_les_KT(valeur_nombre(temperature_defaut()));
    // A stop left over from an earlier operation would make calcul_general_tableau return at once.
    etat().arret_demande = false;
    options_courantes().calcul_seul = true;
    return calcul_general_tableau();
}

// Can be called without recalcule_tableau: it reads the options again itself, but neither
// recomputes the constants nor clears the stop flag, so a pending stop gives an empty summary. The
// early return comes before any change to the window, so there is nothing to restore.
bilan_calcul TForm1::calcul_general_tableau()
{
    if (m_calcul_en_cours || etat().arret_demande || table.nb_analyses <= 0)
        return {};
    m_calcul_en_cours = true;
    lit_options_calcul();
    // progression_par_defaut overwrites this label with row counts; fin_par_defaut puts the saved
    // text back.
    m_statut_avant_calcul = label_statut->text();
    const int c_calc = cherche_colonne(table, QStringLiteral("cCALC"));
    if (c_calc >= 0 && StringGrid1->columnWidth(c_calc) < 60)
        StringGrid1->setColumnWidth(c_calc, 60);
    // Override cursors stack up: this call needs its one restoreOverrideCursor, so no return may
    // be added between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    calcul->occupe(true);
    StringGrid1->setEnabled(false);
    QLabel* const* lignes_progression_calcul = calcul->lignes_progression_calcul;
    QWidget* panneau_progression_calcul = calcul->panneau_progression_calcul;
    lignes_progression_calcul[0]->setText(QString::number(table.nb_analyses) + QLatin1Char(' ') + texte_message(k_msg_analyses));
    lignes_progression_calcul[1]->clear();
    lignes_progression_calcul[2]->clear();
    panneau_progression_calcul->setPalette(palette());
    panneau_progression_calcul->show();

    // The pass is a long operation of its own unless a file read already opened one.
    const bool dans_operation = operation_en_cours();
    // The state was noted before opening, so the same test at the end closes only an operation
    // opened here and leaves a file read's own one running.
    if (!dans_operation)
        debut_operation_longue();
    // The pass's own copy of the options, with this window's progress for the concentration
    // factor and the first row the precipitation model leaves incomplete.
    options_calcul o = options_courantes();
    o.progression_facteur = [this](int fait, int total) {
        calcul->lignes_progression_calcul[1]->setText(texte_message(k_msg_progression_facteur) + QLatin1Char(' ')
                                                      + format_nombre(QStringLiteral("0 %   "), 100.0L * fait / total));
        // Lets a stop request be handled during the computation; the returned false then asks it
        // to end.
        QCoreApplication::processEvents();
        return !etat().arret_demande;
    };
    o.sur_bca_incomplet = [this] { calcul->lignes_progression_calcul[2]->setText(texte_message(k_msg_bca_incomplet)); };
    bilan_calcul b;
    int groupes_changes = 0;
    if (o.precipitation && o.bca.reaffecter) {
        // The classes replace the user's groups: the undo snapshot comes first.
        reaffectation_groupes r(table, legendes_precipitation(o.bca.texte_limite));
        b = calcul_general(table, o, progression_calcul_gui);
        groupes_changes = r.termine(table);
    } else {
        b = calcul_general(table, o, progression_calcul_gui);
    }
    if (!dans_operation)
        fin_operation_longue();

    // The window becomes usable before the end callback, since fin_par_defaut may open a message
    // that waits for an answer.
    StringGrid1->setEnabled(true);
    calcul->occupe(false);
    QApplication::restoreOverrideCursor();
    if (fin_calcul_gui)
        fin_calcul_gui(b);
    // Cleared only after the end callback, so a pass requested while its message is open is
    // refused.
    m_calcul_en_cours = false;
    if (groupes_changes > 0)
        affiche_information(QString::number(groupes_changes)
                            + QStringLiteral(" groupe(s) remplacé(s) par les classes de « Réaffecter tous les Groupes »\r"
                                             "« Annuler la dernière modification » des groupes les rétablit."));
    return b;
}

// With 45 rows the percentage changes at rows 1, 20, 40 and 45, and the status label at 10, 20, 30
// and 40. Multiplying by 100.0L first avoids integer division: row 20 gives about 44.4, not 0.
bool TForm1::progression_par_defaut(int fait, int total)
{
    // Texts change on the first and last rows and every 20th one; events run after each row.
    if (fait == 1 || fait == total || fait % 20 == 0)
        calcul->lignes_progression_calcul[1]->setText(texte_message(k_msg_progression) + QLatin1Char(' ')
                                              + format_nombre(QStringLiteral("0 %   "), 100.0L * fait / total));
    if (fait > 0 && fait % 10 == 0)
        label_statut->setText(QString::number(fait));
    QCoreApplication::processEvents();
    return !etat().arret_demande;
}

// Handles the three endings of a pass: stopped, ended early for another reason, or completed.
void TForm1::fin_par_defaut(const bilan_calcul& b)
{
    if (!b.termine) {
        // A stop by the user restores the window; an invalid ionic strength leaves the panel.
        if (b.arrete) {
            calcul->panneau_progression_calcul->hide();
            label_statut->setText(m_statut_avant_calcul);
        }
        return;
    }
    // Filled before the notice and hidden after it, so the yellow summary stays in view while the
    // message is open; without a notice the panel closes at once.
    calcul->montre_bilan(b);
    label_statut->setText(m_statut_avant_calcul);
    if (b.notice_longue) {
        QApplication::beep();
        dialogue_message(QString(), QStringLiteral("K"), b.texte_notice);
    }
    calcul->panneau_progression_calcul->hide();
}
