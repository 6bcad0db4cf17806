/*
 * Gets the path of a file to write. The choice comes from the installed substitute if there is
 * one, else from Qt's dialog; the naming rule then turns the typed name into the final path, and
 * only that path is tested for existence. The caller therefore receives either a path ready to be
 * written or an empty string. The order matters: testing the typed name first would miss the file
 * that the added extension designates.
 */
#include "ui/dialogue_enregistrement.h"

#include "app/dialogue.h"
#include "app/etat.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
struct choix_installe {
    choix_enregistrement choix;
};
choix_installe& installe() { return etat().partie<choix_installe>(); }

// The replace question is asked here, so the dialog must not ask it a second time.
reponse_enregistrement dialogue_qt(QWidget* parent, const QString& titre, const QString& depart, const QString& filtres)
{
    reponse_enregistrement r;
    r.chemin = QFileDialog::getSaveFileName(parent, titre, depart, filtres, &r.filtre, QFileDialog::DontConfirmOverwrite);
    return r;
}
}  // namespace

void installe_choix_enregistrement(choix_enregistrement c) { installe().choix = std::move(c); }

QString extension_du_filtre(const QString& filtre)
{
    // The class after the dot excludes "*", so "(*.*)" yields nothing, like "(*)", while
    // "(kor*.txt)" yields ".txt".
    static const QRegularExpression motif(QStringLiteral("\\*(\\.[^\\s;()*]+)"));
    const QRegularExpressionMatch m = motif.match(filtre);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString nom_avec_extension_du_filtre(const QString& chemin, const QString& filtre, const QString& filtres)
{
    // Only the last part of the path counts: "v1.2/essai" still gets an extension, "essai.2" stays
    // as typed.
    if (QFileInfo(chemin).fileName().contains(QLatin1Char('.')))
        return chemin;
    QString extension = extension_du_filtre(filtre);
    if (extension.isEmpty())
        extension = extension_du_filtre(filtres);
    return chemin + extension;
}

QString choisit_fichier_a_ecrire(QWidget* parent, const QString& titre, const QString& depart,
                                 const QString& filtres, const regle_nom& regle)
{
    const reponse_enregistrement r = installe().choix ? installe().choix(titre, depart, filtres)
                                                      : dialogue_qt(parent, titre, depart, filtres);
    // A cancel must stop here: the default rule would turn an empty path into a bare extension.
    if (r.chemin.isEmpty())
        return {};
    const QString chemin = regle ? regle(r.chemin, r.filtre) : nom_avec_extension_du_filtre(r.chemin, r.filtre, filtres);
    if (QFileInfo::exists(chemin)
        && dialogue_message(titre, QStringLiteral("NO"),
                            QDir::toNativeSeparators(chemin) + QStringLiteral("\r\r")
                                + QStringLiteral("Le fichier existe déjà, voulez-vous le remplacer ?"))
               != u'O')
        return {};
    return chemin;
}
