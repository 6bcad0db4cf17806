#include "ui/textes_ui.h"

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
#include <QWidget>
#include <vector>

namespace {
struct affectation {
    QPointer<QObject> controle;
    int message;
    sorte_texte sorte;
    int element;
};
std::vector<affectation>& affectations()
{
    static std::vector<affectation> liste;
    return liste;
}

void affecte(const affectation& a)
{
    QObject* o = a.controle.data();
    if (!o)
        return;
    const QString texte = texte_message(a.message);
    if (a.sorte == sorte_texte::bulle) {
        if (auto* act = qobject_cast<QAction*>(o))
            act->setToolTip(texte);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setToolTip(texte);
        return;
    }
    if (a.sorte == sorte_texte::element) {
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            if (a.element >= 0 && a.element < c->count())
                c->setItemText(a.element, texte);
        } else if (auto* l = qobject_cast<QListWidget*>(o)) {
            if (a.element >= 0 && a.element < l->count())
                l->item(a.element)->setText(texte);
        } else if (auto* g = qobject_cast<QButtonGroup*>(o)) {
            if (auto* b = g->button(a.element))
                b->setText(texte);
        }
        return;
    }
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
} // namespace

void enregistre_texte(QObject* controle, int message, sorte_texte sorte, int element)
{
    affectations().push_back({controle, message, sorte, element});
    affecte(affectations().back());
}

void applique_textes()
{
    for (const affectation& a : affectations())
        affecte(a);
}

int nb_textes_enregistres() { return static_cast<int>(affectations().size()); }

int message_enregistre(int n) { return affectations().at(static_cast<size_t>(n)).message; }
