/*
 * Builds the sheet-choice window and offers its settings to an owner that does the import.
 * montre_classeur loads a path and its sheet names, after which a row change goes through
 * choisit_feuille, which keeps the sheet number and its label in step. The processing button calls
 * the owner back through traiter; the owner can then read the sheet, filter, range and unit
 * through the getters and report in the memo. Nothing here opens a workbook or checks the typed
 * text.
 */
#include "ui/fenetre_choix_feuille.h"

#include "app/messages.h"
#include "ui/textes_ui.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm_choix_xls::TForm_choix_xls(QWidget* parent) : fenetre_outil(QStringLiteral("TForm_choix_xls"), parent)
{
    resize(620, 460);
    auto* principal = new QHBoxLayout(this);

    auto* gauche = new QVBoxLayout;
    auto* titre_fichier = new QLabel(this);
    enregistre_texte(titre_fichier, 674);
    label_fichier = new QLabel(this);
    label_fichier->setObjectName(QStringLiteral("label_fichier"));
    label_fichier->setWordWrap(true);
    liste_feuilles = new QListWidget(this);
    liste_feuilles->setObjectName(QStringLiteral("liste_feuilles"));
    auto* titre_feuille = new QLabel(this);
    enregistre_texte(titre_feuille, 675);
    label_feuille = new QLabel(this);
    label_feuille->setObjectName(QStringLiteral("label_feuille"));
    gauche->addWidget(titre_fichier);
    gauche->addWidget(label_fichier);
    gauche->addWidget(liste_feuilles, 1);
    gauche->addWidget(titre_feuille);
    gauche->addWidget(label_feuille);
    principal->addLayout(gauche, 1);

    auto* droite = new QVBoxLayout;
    Edit_filtre = new QLineEdit(this);
    Edit_filtre->setObjectName(QStringLiteral("Edit_filtre"));
    enregistre_texte(Edit_filtre, 681, sorte_texte::bulle);
    Edit_filtre->setPlaceholderText(QStringLiteral("Tarn14 / -Tarn14"));
    droite->addWidget(Edit_filtre);

    auto* bornes = new QGroupBox(this);
    enregistre_texte(bornes, 676);
    auto* formulaire = new QFormLayout(bornes);
    Edit_du = new QLineEdit(bornes);
    Edit_du->setObjectName(QStringLiteral("Edit_du"));
    Edit_au = new QLineEdit(bornes);
    Edit_au->setObjectName(QStringLiteral("Edit_au"));
    auto* l_du = new QLabel(bornes);
    enregistre_texte(l_du, 677);
    auto* l_au = new QLabel(bornes);
    enregistre_texte(l_au, 678);
    formulaire->addRow(l_du, Edit_du);
    formulaire->addRow(l_au, Edit_au);
    droite->addWidget(bornes);

    auto* groupe_unites = new QGroupBox(this);
    auto* radios = new QHBoxLayout(groupe_unites);
    unites = new QButtonGroup(this);
    const char* noms[] = {"mg/L", "meq/L", "mmol/L"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(noms[i]), groupe_unites);
        b->setObjectName(QStringLiteral("unite_%1").arg(i));
        // The id is cast straight to unite_import by unite() and back by fixe_unite(), so the
        // order of these three names has to match the values of that enum.
        unites->addButton(b, i);
        radios->addWidget(b);
    }
    unites->button(0)->setChecked(true);
    droite->addWidget(groupe_unites);

    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    droite->addWidget(memo, 1);

    auto* boutons = new QHBoxLayout;
    bouton_traiter = new QPushButton(this);
    bouton_traiter->setObjectName(QStringLiteral("bouton_traiter"));
    enregistre_texte(bouton_traiter, 679);
    bouton_quitter = new QPushButton(this);
    bouton_quitter->setObjectName(QStringLiteral("bouton_quitter"));
    enregistre_texte(bouton_quitter, 680);
    boutons->addWidget(bouton_traiter);
    boutons->addWidget(bouton_quitter);
    droite->addLayout(boutons);
    principal->addLayout(droite, 1);

    connect(liste_feuilles, &QListWidget::currentRowChanged, this, [this](int r) { choisit_feuille(r); });
    connect(bouton_traiter, &QPushButton::clicked, this, [this] {
        // An empty std::function throws when called, so the click does nothing until the owner has
        // set one.
        if (traiter)
            traiter();
    });
    // Going through the button means that Enter does nothing while the button is disabled.
    connect(Edit_au, &QLineEdit::returnPressed, bouton_traiter, &QPushButton::click);
    connect(bouton_quitter, &QPushButton::clicked, this, [this] {
        if (quitter)
            quitter();
    });
}

void TForm_choix_xls::montre_classeur(const QString& chemin, const QStringList& feuilles)
{
    m_chemin = chemin;
    setWindowTitle(chemin);
    label_fichier->setText(QFileInfo(chemin).fileName());
    // Refilling the list would otherwise emit currentRowChanged midway; the single call to
    // choisit_feuille below replaces those signals.
    const QSignalBlocker bloque(liste_feuilles);
    liste_feuilles->clear();
    liste_feuilles->addItems(feuilles);
    m_feuille = 1;
    if (!feuilles.isEmpty())
        liste_feuilles->setCurrentRow(0);
    // Called even for an empty list: sheet 1 is then kept and the label shows the number with no
    // name.
    choisit_feuille(0);
}

void TForm_choix_xls::choisit_feuille(int rang)
{
    // The list reports row -1 when it has no current row; the last sheet number is then kept.
    if (rang < 0)
        return;
    // Rows count from 0 and sheets from 1: row 2 is sheet 3.
    m_feuille = rang + 1;
    const QListWidgetItem* e = liste_feuilles->item(rang);
    label_feuille->setText(QString::number(m_feuille) + QStringLiteral("  ") + (e ? e->text() : QString()));
}

void TForm_choix_xls::ecrit_memo(const QString& texte) { memo->setPlainText(texte); }

// checkedId() is -1 when no button is checked, which max turns into 0, the mg/L button.
unite_import TForm_choix_xls::unite() const { return static_cast<unite_import>(std::max(0, unites->checkedId())); }

void TForm_choix_xls::fixe_unite(unite_import u)
{
    // An id with no button yields null and leaves the choice as it was.
    if (auto* b = unites->button(static_cast<int>(u)))
        b->setChecked(true);
}

QString TForm_choix_xls::filtre() const { return Edit_filtre->text(); }
QString TForm_choix_xls::du() const { return Edit_du->text(); }
QString TForm_choix_xls::au() const { return Edit_au->text(); }
