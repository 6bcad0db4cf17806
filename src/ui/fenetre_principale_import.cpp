#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"

#include "app/messages.h"
#include "app/parametres.h"
#include "app/progression.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "table/colonnes.h"
#include "io/fichier_dia.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

// The text-file panel: the file read last, the unit choice and "Traiter". Every read goes
// the data-file road (table swapped on success, calculation pass, recent files), which hands
// TXT and CSV files to lit_texte_pour_dia.
panneau_import::panneau_import(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("panneau_fichier_texte"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    enregistre_texte(this, 989);
    auto* disposition = new QVBoxLayout(this);
    fichier = new QLabel(this);
    fichier->setWordWrap(true);
    // A name with no place to break is cut at the panel's edge rather than widen the column.
    fichier->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fichier->setTextInteractionFlags(Qt::TextSelectableByMouse);
    disposition->addWidget(fichier);

    groupe_unite = new QGroupBox(this);
    groupe_unite->setObjectName(QStringLiteral("unite"));
    enregistre_texte(groupe_unite, 990);
    auto* radios = new QVBoxLayout(groupe_unite);
    unite = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(groupe_unite);
        b->setObjectName(QStringLiteral("unite_%1").arg(i));
        unite->addButton(b, i);
        radios->addWidget(b);
        enregistre_texte(unite, 991 + i, sorte_texte::element, i);
    }
    unite->button(0)->setChecked(true);
    disposition->addWidget(groupe_unite);

    traiter = new QPushButton(this);
    traiter->setObjectName(QStringLiteral("bouton_traiter"));
    enregistre_texte(traiter, 994);
    disposition->addWidget(traiter);
    connect(traiter, &QPushButton::clicked, this, [this] {
        if (sur_traiter)
            sur_traiter(options().unite);
    });

    lieu = new QLabel(QStringLiteral("Lieu :"), this);
    lieu->setObjectName(QStringLiteral("label_lieu"));
    disposition->addWidget(lieu);

    groupe_unite->hide();
    traiter->hide();
    hide();
}

options_panneau_import panneau_import::options() const { return {m_chemin, std::max(0, unite->checkedId())}; }

void panneau_import::montre_fichier(const QString& lu)
{
    m_chemin = lu;
    fichier->setText(QFileInfo(lu).fileName() + QLatin1Char('\n') + QFileInfo(lu).absoluteFilePath());
    // The whole path, also when the panel cuts it.
    fichier->setToolTip(QFileInfo(lu).absoluteFilePath());
    show();
}

void panneau_import::attend_unite(bool oui)
{
    groupe_unite->setVisible(oui);
    traiter->setVisible(oui);
}

void panneau_import::fixe_unite(int u)
{
    if (QAbstractButton* b = unite->button(u))
        b->setChecked(true);
}

void panneau_import::fixe_lieu(const QString& texte) { lieu->setText(texte); }

void panneau_import::ajoute_ligne(const QString& texte) { fichier->setText(fichier->text() + QLatin1Char('\n') + texte); }

namespace {
// A file without a header line: a copy of it and the lines as they were read, side by side
// in the text editor, so that the user sees what was read without editing the source by
// mistake. The copies live in a folder of this session, not in the program folder, which
// may be read-only or full; it goes when the program ends.
void montre_lecture_sans_entete(const QString& source, const QStringList& lues)
{
    static QTemporaryDir dossier(QDir::temp().filePath(QStringLiteral("vadrolines-import-XXXXXX")));
    if (!dossier.isValid())
        return;
    const QString copie = dossier.filePath(QStringLiteral("~tmp_tab0.txt"));
    const QString normalisee = dossier.filePath(QStringLiteral("~tmp_tab.txt"));
    QFile::remove(copie);
    if (QFile::copy(source, copie))
        QDesktopServices::openUrl(QUrl::fromLocalFile(copie));
    if (ecrire_lignes(normalisee, lues))
        QDesktopServices::openUrl(QUrl::fromLocalFile(normalisee));
}
} // namespace

bool TForm1::lit_texte_pour_dia(const QString& lu, grille_texte& cible, QString* erreur)
{
    if (m_import_en_cours)
        return false;
    import->montre_fichier(lu);
    options_import_texte o;
    o.unite = m_unite_choisie;
    o.avis_echec = false;  // the reader shows the failure with its own closing line
    const QStringList liste = liste_import_texte();
    const progression p = progression_longue();
    o.progression = [this, &liste, &p](int fait, int total) {
        const QString nom = fait >= 1 && fait <= liste.size() ? liste.at(fait - 1) : QString();
        lignes_progression[1]->setText(QString::number(fait) + QLatin1Char('/') + QString::number(total)
                                       + QLatin1Char(' ') + nom + QString(10, QLatin1Char(' ')));
        return p.continuer(fait, total);
    };
    m_import_en_cours = true;
    debut_operation_longue(lu);
    lignes_progression[1]->setText(QStringLiteral("-/-"));
    const resultat_import_texte r = importe_texte(cible, lu, o);
    fin_operation_longue();
    m_import_en_cours = false;

    const bool attend_unite = r.issue == issue_import::unite_a_choisir;
    // The file names no unit: the panel waits for the user's choice and "Traiter".
    import->attend_unite(attend_unite);
    if (r.issue == issue_import::reussi) {
        if (r.unite_du_fichier)
            import->fixe_unite(static_cast<int>(r.unite));
        import->fixe_lieu(r.lieu);
        // Columns left out, cells emptied, rows not read: the panel names the import log.
        if (r.journal_ecrit)
            import->ajoute_ligne(texte_message(951) + QStringLiteral(" : ")
                                 + chemin_programme(QStringLiteral("erreur_log.txt")));
        return true;
    }
    if (r.issue == issue_import::sans_entete)
        montre_lecture_sans_entete(lu, r.lignes_normalisees);
    if (erreur)
        *erreur = attend_unite ? texte_message(997) : r.detail;
    return false;
}

// The menu item and "Traiter": the file of the panel, through the data-file road.
void TForm1::lance_import(std::optional<unite_import> choix)
{
    const QString chemin = import->options().chemin;
    if (m_import_en_cours || chemin.isEmpty())
        return;
    m_unite_choisie = choix;
    ouvre_selon_table(chemin, texte_message(178), true);
    m_unite_choisie.reset();
    garde_dans_l_ecran();
}

void TForm1::construit_import()
{
    action_importer_texte = menu_fichier->addAction(QString());
    action_importer_texte->setObjectName(QStringLiteral("action_importer_texte"));
    enregistre_texte(action_importer_texte, 988);
    connect(action_importer_texte, &QAction::triggered, this, [this] {
        const QString dossier = lire_parametre(QStringLiteral("rep_dia"), rep_programme());
        const QString chemin = QFileDialog::getOpenFileName(this, texte_message(995), dossier,
                                                            texte_message(996) + QStringLiteral(" (*.txt *.tsv *.csv *.TXT *.TSV *.CSV);;")
                                                                + texte_message(682) + QStringLiteral(" (*)"));
        if (!chemin.isEmpty())
            importe_fichier_texte(chemin);
    });

    import = new panneau_import(this);
    colonne_panneaux->addWidget(import);
    import->sur_traiter = [this](int u) { lance_import(static_cast<unite_import>(u)); };
}

void TForm1::importe_fichier_texte(const QString& chemin)
{
    // Asked before the panel shows the file, so "Annuler" leaves the window as it was; the
    // read that follows does not ask again.
    if (!accepte_remplacement())
        return;
    m_remplacement_accepte = true;
    import->montre_fichier(chemin);
    lance_import(std::nullopt);
    m_remplacement_accepte = false;
}
