// The main window's groups and data files: the legend table, open and save, the recent-file
// menu, the file label and the recovery copy.
#include "ui/fenetre_principale.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/fichiers_recents.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "groups/document_dia.h"
#include "groups/groupes.h"
#include "table/grille_texte.h"
#include "ui/grille_groupes.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A click on the file label reopens the file it shows.
class filtre_label_fichier : public QObject {
public:
    explicit filtre_label_fichier(TForm1* f) : QObject(f), m_f(f) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            m_f->rouvre_fichier_affiche();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TForm1* m_f;
};

QString dossier_dia()
{
    const QString d = lire_parametre(QStringLiteral("rep_dia"), rep_programme());
    return QFileInfo(d).isDir() ? d : rep_programme();
}

QString filtres(bool complet)
{
    const QString tous = texte_message(682) + QStringLiteral(" (*)");
    if (complet)
        return texte_message(176) + QStringLiteral(" (*.dia *.txt *.csv);;Texte Tab (*.txt);;") + tous;
    return texte_message(176) + QStringLiteral(" (*.dia);;Texte Tab (*.txt);;") + tous;
}

bool est_fichier_donnees(const QString& chemin)
{
    const QString nom = QFileInfo(chemin).fileName().toUpper();
    return nom.contains(QLatin1String(".DIA")) || est_fichier_texte(chemin);
}

}  // namespace

void TForm1::construit_fichiers()
{
    init_table_groupes();

    auto* zone = new QWidget(this);
    auto* pile = new QVBoxLayout(zone);
    pile->setContentsMargins(0, 0, 0, 0);
    StringGrid2 = new vue_legendes(zone);
    StringGrid2->setMinimumWidth(44 + 250 + 30 + 30 + 20);
    pile->addWidget(StringGrid2, 1);
    label_nb_groupes = new QLabel(QStringLiteral("30 groupes"), zone);
    label_groupe_courant = new QLabel(zone);
    pile->addWidget(label_nb_groupes);
    pile->addWidget(label_groupe_courant);
    colonne_panneaux->addWidget(zone, 1);
    connect(StringGrid2, &vue_legendes::groupe_choisi, this,
            [this](int k) { label_groupe_courant->setText(QString::number(k)); });

    auto* lire = menu_fichier->addAction(QString());
    enregistre_texte(lire, 1082);
    connect(lire, &QAction::triggered, this, [this] { lire_fichier_donnees(true); });
    auto* lire_donnees = menu_fichier->addAction(QString());
    enregistre_texte(lire_donnees, 1083);
    connect(lire_donnees, &QAction::triggered, this, [this] { lire_fichier_donnees(false); });
    auto* enregistrer = menu_fichier->addAction(QString());
    enregistrer->setShortcut(QKeySequence::Save);
    enregistre_texte(enregistrer, 20);
    connect(enregistrer, &QAction::triggered, this, [this] { enregistre_tableau(); });
    menu_rouvrir = menu_fichier->addMenu(QString());
    enregistre_texte(menu_rouvrir->menuAction(), 5);
    menu_fichier->addSeparator();
    for (int k = 0; k < 5; ++k) {
        auto* a = menu_fichier->addAction(QString());
        connect(a, &QAction::triggered, this, [this, k] { rouvre_fichier_recent(k); });
        actions_recentes << a;
    }
    label_fichier->installEventFilter(new filtre_label_fichier(this));
    label_fichier->setCursor(Qt::PointingHandCursor);

    lire_fichiers_recents();
    init_menu_anc_fic_nom();

    // The frame's start, exit and tool windows reach the data file through these.
    ouvrir_fichier_donnees = [this](const QString& c) { return ouvre_fichier_ligne_commande(c); };
    sauvegarde_auto = [this](const QString& m) { sauvegarde_auto_fenetre(m); };
    enregistrer_sous = [this] { return enregistre_tableau(); };
    couleur_groupe = [](int g) { return couleur_fond_groupe(g); };
    StringGrid2->aide = [this](const QString& a, const QString& b, const QString& c) { affiche_aide(a, b, c); };
}

void TForm1::init_menu_anc_fic_nom()
{
    const QStringList& places = etat().fichiers_recents;
    const bool montre = !places.value(0).isEmpty();
    menu_rouvrir->clear();
    for (int k = 0; k < actions_recentes.size(); ++k) {
        const QString chemin = places.value(k);
        actions_recentes[k]->setText(libelle_fichier_recent(chemin));
        actions_recentes[k]->setVisible(montre && !chemin.isEmpty());
        if (!chemin.isEmpty()) {
            auto* a = menu_rouvrir->addAction(libelle_fichier_recent(chemin));
            connect(a, &QAction::triggered, this, [this, k] { rouvre_fichier_recent(k); });
        }
    }
    menu_rouvrir->setEnabled(montre);
}

void TForm1::finalise_lecture(const QString& chemin_donne)
{
    const QString chemin = QDir::cleanPath(QFileInfo(chemin_donne).absoluteFilePath());
    fichier_courant = chemin;
    label_fichier->setText(chemin.left(100));
    setWindowTitle(titre_de_base() + chemin);
    ajoute_fichier_recent(chemin);
    const QString dossier = QFileInfo(chemin).absolutePath();
    ecrire_parametre(QStringLiteral("rep_dia"), dossier);
    ecrire_parametre(QStringLiteral("rep_xls"), dossier);
    init_menu_anc_fic_nom();
    af_nb_analyse();
    StringGrid2->viewport()->update();
}

bool TForm1::ouvre_selon_table(const QString& chemin, const QString& titre, bool complet)
{
    bool ok = false;
    if (table.nb_analyses == 0 || est_fichier_texte(chemin)) {
        ok = ouvre_fichier_dia(chemin, complet);
        if (ok)
            etat().donnees_modifiees = false;
    } else {
        const QChar r = dialogue_message(titre, QStringLiteral("NOE"),
                                         texte_message(180) + QStringLiteral("\r\r") + texte_message(181),
                                         texte_message(183), texte_message(182));
        if (r == u'O') {
            ok = ouvre_fichier_dia(chemin, complet);
            if (ok)
                etat().donnees_modifiees = false;
        } else if (r == u'N') {
            ok = ajoute_fichier_dia(chemin);
            if (ok)
                etat().donnees_modifiees = true;
        }
    }
    if (ok)
        finalise_lecture(chemin);
    return ok;
}

void TForm1::lire_fichier_donnees(bool complet)
{
    const QString titre = texte_message(complet ? 178 : 179);
    QString chemin = QFileDialog::getOpenFileName(this, titre, dossier_dia(), filtres(complet));
    if (chemin.isEmpty())
        return;
    if (!QFileInfo(chemin).fileName().contains(QLatin1Char('.')))
        chemin += QStringLiteral(".dia");
    etat().lecture_dia = true;
    ouvre_selon_table(chemin, titre, complet);
}

bool TForm1::enregistre_tableau()
{
    if (table.nb_analyses == 0) {
        affiche_message(177);
        return false;
    }
    const QString nom = QFileInfo(fichier_courant).fileName();
    const qsizetype point = nom.indexOf(QLatin1Char('.'));
    const QString propose = point > 0 ? nom.left(point) : (point == 0 ? QString() : nom);
    QString chemin = QFileDialog::getSaveFileName(
        this, texte_message(175), QDir(dossier_dia()).filePath(propose),
        texte_message(176) + QStringLiteral(" (*.dia);;") + texte_message(682) + QStringLiteral(" (*)"));
    if (chemin.isEmpty())
        return false;
    if (!chemin.toUpper().contains(QLatin1String(".DIA")))
        chemin += QStringLiteral(".dia");
    if (!enregistre_fichier_dia(chemin))
        return false;
    etat().donnees_modifiees = false;
    finalise_lecture(chemin);
    return true;
}

bool TForm1::ouvre_fichier_ligne_commande(const QString& chemin)
{
    etat().lecture_dia = true;
    label_fichier->setText(chemin.left(100));
    if (!ouvre_fichier_dia(chemin, true))
        return false;
    etat().donnees_modifiees = false;
    finalise_lecture(chemin);
    return true;
}

void TForm1::rouvre_fichier_affiche()
{
    const QString chemin = fichier_courant;
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile() || !est_fichier_donnees(chemin))
        return;
    etat().lecture_dia = true;
    ouvre_selon_table(chemin, texte_message(178), true);
}

void TForm1::rouvre_fichier_recent(int k)
{
    const QString chemin = etat().fichiers_recents.value(k);
    if (chemin.isEmpty() || !est_fichier_donnees(chemin))
        return;
    etat().lecture_dia = true;
    ouvre_selon_table(chemin, texte_message(103) + QFileInfo(chemin).fileName() + QLatin1Char('>'), true);
}

void TForm1::sauvegarde_auto_fenetre(const QString& mode)
{
    if (!::sauvegarde_auto(mode))
        return;
    // The recovery copy was read back.
    const QString chemin = chemin_recuperation();
    label_fichier->setText(chemin.left(100));
    setWindowTitle(titre_de_base() + chemin);
    af_nb_analyse();
    StringGrid2->viewport()->update();
}
