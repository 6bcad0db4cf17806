#include "ui/fenetre_principale.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "chem/calcul.h"
#include "table/colonnes.h"
#include "table/fichier_dia.h"
#include "table/grille_texte.h"
#include "table/import_texte.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QUrl>
#include <QVBoxLayout>

// While an import runs, events keep flowing so the window repaints, but user input reaches
// only Esc and the "ESC" button: nothing else can re-enter the table meanwhile.
struct TForm1::panneau_import : QObject {
    explicit panneau_import(TForm1* f) : QObject(f), fenetre(f) {}

    TForm1* fenetre;
    QAction* action = nullptr;
    QGroupBox* panneau = nullptr;
    QLabel* fichier = nullptr;
    QGroupBox* groupe_unite = nullptr;
    QButtonGroup* unite = nullptr;
    QPushButton* traiter = nullptr;
    QLabel* progression = nullptr;
    QPushButton* esc = nullptr;
    QLabel* lieu = nullptr;
    QString chemin;
    bool en_cours = false;

    void demande_arret()
    {
        if (dialogue_message(QString(), QStringLiteral("ON"), texte_message(1026)) == QLatin1Char('O'))
            etat().arret_demande = true;
    }

    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (!en_cours)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                demande_arret();
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return objet != esc;
        default:
            return false;
        }
    }

    // Progress label, ESC button, hourglass and the input filter while a file is read.
    void debut()
    {
        en_cours = true;
        etat().arret_demande = false;
        etat().lecture_dia = true;
        qApp->installEventFilter(this);
        progression->setText(QStringLiteral("-/-"));
        progression->show();
        esc->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    void fin()
    {
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
        progression->clear();
        esc->hide();
        en_cours = false;
    }

    resultat_import_texte lit(grille_texte& cible, std::optional<unite_import> choix, bool avis_echec)
    {
        options_import_texte o;
        o.unite = choix;
        o.avis_echec = avis_echec;
        const QStringList liste = liste_import_texte();
        o.progression = [this, &liste](int fait, int total) {
            const QString nom = fait >= 1 && fait <= liste.size() ? liste.at(fait - 1) : QString();
            progression->setText(QString::number(fait) + QLatin1Char('/') + QString::number(total) + QLatin1Char(' ') + nom
                                 + QString(10, QLatin1Char(' ')));
            QCoreApplication::processEvents();
            return !etat().arret_demande;
        };
        debut();
        const resultat_import_texte r = importe_texte(cible, chemin, o);
        fin();
        switch (r.issue) {
        case issue_import::unite_a_choisir:
            // The file names no unit: the panel waits for the user's choice and "Traiter".
            groupe_unite->show();
            traiter->show();
            panneau->show();
            return r;
        case issue_import::reussi:
            if (r.unite_du_fichier)
                if (QAbstractButton* b = unite->button(static_cast<int>(r.unite)))
                    b->setChecked(true);
            lieu->setText(r.lieu);
            break;
        case issue_import::sans_entete:
            // Both working files side by side, so the user sees what was read.
            QDesktopServices::openUrl(QUrl::fromLocalFile(r.copie_source));
            QDesktopServices::openUrl(QUrl::fromLocalFile(r.copie_normalisee));
            break;
        default:
            break;
        }
        groupe_unite->hide();
        traiter->hide();
        return r;
    }

    // The panel's own road (menu item, "Traiter"): straight into the table, then the
    // calculation pass and what follows every read.
    void lance(std::optional<unite_import> choix)
    {
        if (en_cours)
            return;
        const qint64 debut_ms = QDateTime::currentMSecsSinceEpoch();
        const resultat_import_texte r = lit(fenetre->table, choix, true);
        if (r.issue == issue_import::reussi) {
            etat().donnees_modifiees = false;
            // The end of a read, not a stand-alone run: the timing counts the reading too.
            options_courantes().calcul_seul = false;
            options_courantes().debut_operation_ms = debut_ms;
            fenetre->calcul_general_tableau();
            fenetre->finalise_lecture(chemin);
        }
        fenetre->af_nb_analyse();
    }

    // The data-file reader's road for TXT and CSV files: it swaps the table and calculates.
    bool lit_pour_fichier_dia(const QString& fichier, grille_texte& cible, QString* erreur)
    {
        if (en_cours)
            return false;
        montre_fichier(fichier);
        const resultat_import_texte r = lit(cible, std::nullopt, false);
        if (r.issue == issue_import::reussi)
            return true;
        if (erreur)
            *erreur = r.issue == issue_import::unite_a_choisir ? texte_message(997) : r.detail;
        return false;
    }

    void montre_fichier(const QString& fichier)
    {
        chemin = fichier;
        this->fichier->setText(QFileInfo(fichier).fileName() + QLatin1Char('\n') + QFileInfo(fichier).absoluteFilePath());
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
                                                            texte_message(996) + QStringLiteral(" (*.txt *.csv *.TXT *.CSV);;")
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

    p->progression = new QLabel(p->panneau);
    p->progression->setObjectName(QStringLiteral("progression_import"));
    disposition->addWidget(p->progression);
    p->esc = new QPushButton(QStringLiteral("ESC"), p->panneau);
    p->esc->setObjectName(QStringLiteral("bouton_esc_import"));
    p->esc->hide();
    connect(p->esc, &QPushButton::clicked, p, [p] { p->demande_arret(); });
    disposition->addWidget(p->esc);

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
