/*
 * Keeps two lists in the process state: the texts tied to controls, and the functions to rerun
 * after a change of language. Registering a text stores it and assigns it at once through affecte,
 * which applique_textes later uses on the whole list. A refresh drops the entries of destroyed
 * controls, assigns the texts in order of registration, then runs the actions.
 */
#include "ui/textes_ui.h"

#include "app/etat.h"
#include "app/messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <vector>

namespace {
// The QPointer turns null when the control is destroyed, so an entry neither owns its control nor
// needs to be unregistered.
struct affectation {
    QPointer<QObject> controle;
    int message;                      // -1 for a composed text
    std::function<QString()> compose;
    sorte_texte sorte;
    int element;
};
struct action_langue {
    QPointer<QObject> proprietaire;
    std::function<void()> action;
};

// The registrations of the windows' texts, kept in the process state.
struct etat_textes_ui {
    std::vector<affectation> affectations;
    std::vector<action_langue> actions;
};
std::vector<affectation>& affectations() { return etat().partie<etat_textes_ui>().affectations; }
std::vector<action_langue>& actions() { return etat().partie<etat_textes_ui>().actions; }

// For a button group the element is the button's id, not its position. In the other three kinds an
// index out of range, such as the default -1, changes nothing.
void pose_element(QObject* o, int element, const QString& texte)
{
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        if (element >= 0 && element < c->count())
            c->setItemText(element, texte);
    } else if (auto* l = qobject_cast<QListWidget*>(o)) {
        if (element >= 0 && element < l->count())
            l->item(element)->setText(texte);
    } else if (auto* g = qobject_cast<QButtonGroup*>(o)) {
        if (auto* b = g->button(element))
            b->setText(texte);
    } else if (auto* t = qobject_cast<QTabWidget*>(o)) {
        if (element >= 0 && element < t->count())
            t->setTabText(element, texte);
    }
}

// The QWidget case must stay last: menus, buttons, labels and group boxes are widgets too, and
// would get a window title instead of their caption.
void pose_legende(QObject* o, const QString& texte)
{
    if (auto* act = qobject_cast<QAction*>(o))
        act->setText(texte);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(texte);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(texte);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(texte);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(texte);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setWindowTitle(texte);
}

void affecte(const affectation& a)
{
    QObject* o = a.controle.data();
    if (!o)
        return;
    // A composed text is built anew at each assignment, so it follows the current language; its
    // message number -1 is then not looked up.
    const QString texte = a.compose ? a.compose() : texte_message(a.message);
    switch (a.sorte) {
    case sorte_texte::bulle:
        // QAction is not a QWidget, so its hint needs a cast of its own.
        if (auto* act = qobject_cast<QAction*>(o))
            act->setToolTip(texte);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setToolTip(texte);
        break;
    case sorte_texte::element:
        pose_element(o, a.element, texte);
        break;
    case sorte_texte::titre:
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setWindowTitle(texte);
        break;
    case sorte_texte::legende:
        pose_legende(o, texte);
        break;
    }
}

// Entries of destroyed controls are dropped so the table does not grow with short-lived
// windows.
template <typename T>
void purge(std::vector<T>& liste, QPointer<QObject> T::*membre)
{
    std::erase_if(liste, [membre](const T& e) { return (e.*membre).isNull(); });
}
} // namespace

void enregistre_texte(QObject* controle, int message, sorte_texte sorte, int element)
{
    // Registering the same target twice keeps both entries, and the later one wins because it is
    // assigned last.
    affectations().push_back({controle, message, {}, sorte, element});
    affecte(affectations().back());
}

void enregistre_texte_compose(QObject* controle, std::function<QString()> compose, sorte_texte sorte,
                              int element)
{
    affectations().push_back({controle, -1, std::move(compose), sorte, element});
    affecte(affectations().back());
}

void enregistre_action_langue(QObject* proprietaire, std::function<void()> action)
{
    // Unlike a text, an action is not run on registration; its first run comes with the next
    // applique_textes.
    actions().push_back({proprietaire, std::move(action)});
}

void applique_textes()
{
    purge(affectations(), &affectation::controle);
    purge(actions(), &action_langue::proprietaire);
    for (const affectation& a : affectations())
        affecte(a);
    // An action may register further actions: run a copy of the list.
    const std::vector<action_langue> a_faire = actions();
    // The owner is tested again because an earlier action may have destroyed it since the purge.
    // Actions added during this loop wait for the next call.
    for (const action_langue& a : a_faire)
        if (a.proprietaire)
            a.action();
}

void applique_langue()
{
    // The messages must be loaded first, since the assignments read them.
    charge_langue();
    applique_textes();
}

// Valid numbers run from 0 to this count minus 1; at() throws for others, negative ones included.
// A purge shifts the numbers of the entries after a dropped one.
int nb_textes_enregistres() { return static_cast<int>(affectations().size()); }

int message_enregistre(int n) { return affectations().at(static_cast<size_t>(n)).message; }

QObject* controle_enregistre(int n) { return affectations().at(static_cast<size_t>(n)).controle.data(); }

sorte_texte sorte_enregistree(int n) { return affectations().at(static_cast<size_t>(n)).sorte; }
