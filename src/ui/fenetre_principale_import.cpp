#include "ui/fenetre_principale.h"

#include "app/messages.h"
#include "app/parametres.h"
#include "app/progression.h"
#include "app/rep_programme.h"
#include "table/colonnes.h"
#include "io/fichier_dia.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QUrl>
#include <QVBoxLayout>

// The text-file panel: the file read last, the unit choice and "Traiter". Every read goes
// the data-file road (table swapped on success, calculation pass, recent files), which hands
// TXT and CSV files to lit_pour_fichier_dia.
struct TForm1::panneau_import : QObject {
    explicit panneau_import(TForm1* f) : QObject(f), fenetre(f) {}

    TForm1* fenetre;
    QAction* action = nullptr;
    QGroupBox* panneau = nullptr;
    QLabel* fichier = nullptr;
    QGroupBox* groupe_unite = nullptr;
    QButtonGroup* unite = nullptr;
    QPushButton* traiter = nullptr;
    QLabel* lieu = nullptr;
    QString chemin;
    std::optional<unite_import> unite_choisie;  // set by "Traiter" for the read it starts
    bool en_cours = false;

    // The data-file reader's road for TXT and CSV files.
    bool lit_pour_fichier_dia(const QString& lu, grille_texte& cible, QString* erreur)
    {
        if (en_cours)
            return false;
        montre_fichier(lu);
        options_import_texte o;
        o.unite = unite_choisie;
        o.avis_echec = false;  // the reader shows the failure with its own closing line
        const QStringList liste = liste_import_texte();
        const progression p = fenetre->progression_longue();
        o.progression = [this, &liste, &p](int fait, int total) {
            const QString nom = fait >= 1 && fait <= liste.size() ? liste.at(fait - 1) : QString();
            fenetre->lignes_progression[1]->setText(QString::number(fait) + QLatin1Char('/') + QString::number(total)
                                                    + QLatin1Char(' ') + nom + QString(10, QLatin1Char(' ')));
            return p.continuer(fait, total);
        };
        en_cours = true;
        fenetre->debut_operation_longue(lu);
        fenetre->lignes_progression[1]->setText(QStringLiteral("-/-"));
        const resultat_import_texte r = importe_texte(cible, lu, o);
        fenetre->fin_operation_longue();
        en_cours = false;

        const bool attend_unite = r.issue == issue_import::unite_a_choisir;
        // The file names no unit: the panel waits for the user's choice and "Traiter".
        groupe_unite->setVisible(attend_unite);
        traiter->setVisible(attend_unite);
        if (r.issue == issue_import::reussi) {
            if (r.unite_du_fichier)
                if (QAbstractButton* b = unite->button(static_cast<int>(r.unite)))
                    b->setChecked(true);
            lieu->setText(r.lieu);
            // Columns left out, cells emptied, rows not read: the panel names the import log.
            if (r.journal_ecrit)
                fichier->setText(fichier->text() + QLatin1Char('\n') + texte_message(951) + QStringLiteral(" : ")
                                 + chemin_programme(QStringLiteral("erreur_log.txt")));
            return true;
        }
        if (r.issue == issue_import::sans_entete) {
            // Both working files side by side, so the user sees what was read.
            QDesktopServices::openUrl(QUrl::fromLocalFile(r.copie_source));
            QDesktopServices::openUrl(QUrl::fromLocalFile(r.copie_normalisee));
        }
        if (erreur)
            *erreur = attend_unite ? texte_message(997) : r.detail;
        return false;
    }

    // The menu item and "Traiter": the file of the panel, through the data-file road.
    void lance(std::optional<unite_import> choix)
    {
        if (en_cours || chemin.isEmpty())
            return;
        unite_choisie = choix;
        fenetre->ouvre_selon_table(chemin, texte_message(178), true);
        unite_choisie.reset();
    }

    void montre_fichier(const QString& lu)
    {
        chemin = lu;
        fichier->setText(QFileInfo(lu).fileName() + QLatin1Char('\n') + QFileInfo(lu).absoluteFilePath());
        panneau->show();
    }
};

void TForm1::construit_import()
{
    auto* p = new panneau_import(this);
    import_texte = p;

    p->action = menu_fichier->addAction(QString());
    p->action->setObjectName(QStringLiteral("action_importer_texte"));
    enregistre_texte(p->action, 988);
    connect(p->action, &QAction::triggered, this, [this] {
        const QString dossier = lire_parametre(QStringLiteral("rep_dia"), rep_programme());
        const QString chemin = QFileDialog::getOpenFileName(this, texte_message(995), dossier,
                                                            texte_message(996) + QStringLiteral(" (*.txt *.tsv *.csv *.TXT *.TSV *.CSV);;")
                                                                + texte_message(682) + QStringLiteral(" (*)"));
        if (!chemin.isEmpty())
            importe_fichier_texte(chemin);
    });

    p->panneau = new QGroupBox(this);
    p->panneau->setObjectName(QStringLiteral("panneau_fichier_texte"));
    p->panneau->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    enregistre_texte(p->panneau, 989);
    auto* disposition = new QVBoxLayout(p->panneau);
    p->fichier = new QLabel(p->panneau);
    p->fichier->setWordWrap(true);
    p->fichier->setTextInteractionFlags(Qt::TextSelectableByMouse);
    disposition->addWidget(p->fichier);

    p->groupe_unite = new QGroupBox(p->panneau);
    p->groupe_unite->setObjectName(QStringLiteral("unite"));
    enregistre_texte(p->groupe_unite, 990);
    auto* radios = new QVBoxLayout(p->groupe_unite);
    p->unite = new QButtonGroup(p->panneau);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(p->groupe_unite);
        b->setObjectName(QStringLiteral("unite_%1").arg(i));
        p->unite->addButton(b, i);
        radios->addWidget(b);
        enregistre_texte(p->unite, 991 + i, sorte_texte::element, i);
    }
    p->unite->button(0)->setChecked(true);
    disposition->addWidget(p->groupe_unite);

    p->traiter = new QPushButton(p->panneau);
    p->traiter->setObjectName(QStringLiteral("bouton_traiter"));
    enregistre_texte(p->traiter, 994);
    disposition->addWidget(p->traiter);
    connect(p->traiter, &QPushButton::clicked, this,
            [p] { p->lance(static_cast<unite_import>(std::max(0, p->unite->checkedId()))); });

    p->lieu = new QLabel(QStringLiteral("Lieu :"), p->panneau);
    p->lieu->setObjectName(QStringLiteral("label_lieu"));
    disposition->addWidget(p->lieu);

    p->groupe_unite->hide();
    p->traiter->hide();
    p->panneau->hide();
    colonne_panneaux->addWidget(p->panneau);

    // TXT and CSV files opened as data files come through the same panel.
    installe_lecteur_texte([q = QPointer<panneau_import>(p)](const QString& chemin, grille_texte& cible, QString* erreur) {
        if (q)
            return q->lit_pour_fichier_dia(chemin, cible, erreur);
        // The window is gone (end of the process): the file's unit, else mg/L.
        options_import_texte o;
        o.unite = unite_import::mg_l;
        o.avis_echec = false;
        const resultat_import_texte r = importe_texte(cible, chemin, o);
        if (erreur)
            *erreur = r.detail;
        return r.issue == issue_import::reussi;
    });
}

void TForm1::importe_fichier_texte(const QString& chemin)
{
    import_texte->montre_fichier(chemin);
    import_texte->lance(std::nullopt);
}
