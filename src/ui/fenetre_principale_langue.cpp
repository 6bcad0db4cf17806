// The language menu of the main window and the language chosen at start.
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"

#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QMenu>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

menu_langues::menu_langues(QWidget* parent) : QMenu(parent)
{
    enregistre_texte(this, 397);
    groupe_langues = new QActionGroup(this);
    groupe_langues->setExclusive(true);
    auto langue = [this](int message, const QString& fichier) {
        QAction* a = addAction(QString());
        a->setCheckable(true);
        groupe_langues->addAction(a);
        enregistre_texte(a, message);
        connect(a, &QAction::triggered, this, [this, fichier] {
            if (sur_langue)
                sur_langue(fichier);
        });
        return a;
    };
    MenuItem_francais = langue(393, k_langue_francais);
    MenuItem_anglais = langue(394, k_langue_anglais);
    MenuItem_allemand = langue(395, k_langue_allemand);
    MenuItem_portugais = langue(683, k_langue_espagnol);

    MenuItem_autres = addAction(QString());
    MenuItem_autres->setCheckable(true);
    groupe_langues->addAction(MenuItem_autres);
    enregistre_texte(MenuItem_autres, 396);
    connect(MenuItem_autres, &QAction::triggered, this, [this] {
        if (sur_autres)
            sur_autres();
    });

    addSeparator();
    MenuItem_avec_numero = addAction(QString());
    MenuItem_avec_numero->setCheckable(true);
    enregistre_texte(MenuItem_avec_numero, 686);
    connect(MenuItem_avec_numero, &QAction::toggled, this, [this](bool avec) {
        if (sur_avec_numero)
            sur_avec_numero(avec);
    });
    MenuItem_editer_langue = addAction(QString());
    enregistre_texte(MenuItem_editer_langue, 687);
    connect(MenuItem_editer_langue, &QAction::triggered, this, [this] {
        if (sur_editer)
            sur_editer();
    });
}

options_langue menu_langues::options() const { return {m_fichier, MenuItem_avec_numero->isChecked()}; }

void menu_langues::coche_langue(const QString& fichier)
{
    m_fichier = fichier;
    QAction* a = MenuItem_autres;
    if (fichier == k_langue_francais)
        a = MenuItem_francais;
    else if (fichier == k_langue_anglais)
        a = MenuItem_anglais;
    else if (fichier == k_langue_allemand)
        a = MenuItem_allemand;
    else if (fichier == k_langue_espagnol)
        a = MenuItem_portugais;
    a->setChecked(true);
}

QString code_langue(const QString& fichier)
{
    static const QRegularExpression code(QStringLiteral("\\.([A-Za-z]{2})\\.txt$"));
    const QRegularExpressionMatch m = code.match(fichier);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool charge_traductions_qt(const QString& fichier)
{
    // One translator for the whole process, replaced at each change of language.
    static QTranslator* traducteur = nullptr;
    const QString code = code_langue(fichier);
    if (traducteur) {
        QCoreApplication::removeTranslator(traducteur);
        delete traducteur;
        traducteur = nullptr;
    }
    if (code.isEmpty() || !QCoreApplication::instance())
        return false;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traducteur = t;
    return true;
}

void TForm1::construit_langue()
{
    // The saved language; a file that is no longer in the program folder gives French.
    etat().fichier_langue = langue_au_demarrage(lire_parametre(QStringLiteral("langage"), k_langue_francais));
    liste_messages().clear();

    menu_langue->sur_langue = [this](const QString& fichier) { choisit_langue(fichier); };
    menu_langue->sur_autres = [this] {
        const QString chemin = QFileDialog::getOpenFileName(
            this, texte_message(684), rep_programme(),
            QStringLiteral("Vadroline_lng*.??.txt (Vadroline_lng*.??.txt);;Tous les fichiers (*.*) (*)"));
        if (chemin.isEmpty()) {
            coche_langue(etat().fichier_langue);
            return;
        }
        choisit_fichier_langue(chemin);
    };
    menu_langue->sur_avec_numero = [](bool avec) {
        mode_avec_numero() = avec;
        applique_langue();
    };
    menu_langue->sur_editer = [] { blocnote(rep_programme(), etat().fichier_langue); };

    coche_langue(etat().fichier_langue);
    // The status label is composed from several messages; the standard dialogs (file chooser,
    // colour and font dialogs) speak the chosen language through Qt's own translations.
    enregistre_action_langue(this, [this] {
        af_nb_analyse();
        charge_traductions_qt(etat().fichier_langue);
    });

    // The texts are loaded now, so every window created after this one gets its texts as it
    // registers them and the questions of the start read in the chosen language; once all
    // windows exist, the whole sequence runs again, with the work each window redoes at a
    // change of language.
    applique_langue();
    QTimer::singleShot(0, this, [] { applique_langue(); });

    construit_options();
}

void TForm1::coche_langue(const QString& fichier) { menu_langue->coche_langue(fichier); }
void TForm1::choisit_langue(const QString& fichier)
{
    etat().fichier_langue = fichier;
    coche_langue(fichier);
    applique_langue();
}

void TForm1::choisit_fichier_langue(const QString& chemin)
{
    const QString nom = adopte_fichier_langue(chemin);
    if (nom.isEmpty()) {
        coche_langue(etat().fichier_langue);
        return;
    }
    choisit_langue(nom);
}
