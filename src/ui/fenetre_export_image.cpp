/*
 * Exports one diagram either to the clipboard or to an image file, after a preview. exporter_image
 * records the diagram, the mode and the size of its last screen drawing; rafraichit_apercu and
 * valide then work from that record and do nothing while no diagram is set. The diagram is held by
 * a plain pointer and not owned, so it has to outlive its use here. The preview and the export are
 * separate renderings, so the percentage affects only the export.
 */
#include "ui/fenetre_export_image.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "diagrams/cadre/export_image.h"
#include "ui/degrade.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const TDegradeClass k_degrade(QColor(133, 242, 248), QColor(21, 95, 185));
}

TForm6::TForm6(QWidget* parent) : fenetre_outil(QStringLiteral("TForm6"), parent)
{
    resize(560, 520);
    auto* l = new QVBoxLayout(this);
    apercu = new QLabel(this);
    apercu->setObjectName(QStringLiteral("apercu"));
    apercu->setMinimumSize(320, 320);
    apercu->setAlignment(Qt::AlignCenter);
    l->addWidget(apercu, 1);

    auto* ligne = new QHBoxLayout;
    auto* legende_taille = new QLabel(this);
    enregistre_texte(legende_taille, 644);
    taille = new QSpinBox(this);
    taille->setObjectName(QStringLiteral("taille"));
    // The arrows move by 30 and stop at the limits: from 100 up to 130, 160, 190 and then 200, or
    // down to 70, 40 and 10. Values in between can be typed.
    taille->setRange(10, 200);
    taille->setSingleStep(30);
    taille->setValue(100);
    ligne->addWidget(legende_taille);
    ligne->addWidget(taille);
    m_legende_extension = new QLabel(this);
    enregistre_texte(m_legende_extension, 645);
    extension = new QComboBox(this);
    extension->setObjectName(QStringLiteral("extension"));
    extension->addItems(types_image());
    ligne->addWidget(m_legende_extension);
    ligne->addWidget(extension);
    l->addLayout(ligne);

    resultat = new QLabel(this);
    resultat->setObjectName(QStringLiteral("resultat"));
    resultat->setWordWrap(true);
    l->addWidget(resultat);

    auto* boutons = new QHBoxLayout;
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("OK"));
    enregistre_texte(ok, 400);
    auto* retour = new QPushButton(this);
    retour->setObjectName(QStringLiteral("Retour"));
    enregistre_texte(retour, 646);
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(retour);
    l->addLayout(boutons);
    // A cancelled or failed export leaves the window open, so another type or file can be tried.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (valide())
            close();
    });
    connect(retour, &QPushButton::clicked, this, &QWidget::close);
}

void TForm6::paintEvent(QPaintEvent*) { k_degrade.peint(this); }

void TForm6::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        close();
    else
        fenetre_outil::keyPressEvent(e);
}

void TForm6::exporter_image(diagramme* d, char mode, int Wd, int Hd)
{
    m_diagramme = d;
    // Any mode other than the clipboard one is treated as a file export.
    m_mode = mode == k_mode_presse_papier ? k_mode_presse_papier : k_mode_fichier;
    m_Wd = Wd;
    m_Hd = Hd;
    setWindowTitle(texte_message(m_mode == k_mode_presse_papier ? 642 : 643));
    extension->setVisible(m_mode == k_mode_fichier);
    m_legende_extension->setVisible(m_mode == k_mode_fichier);
    resultat->clear();
    // m_diagramme is already null here, so the preview and OK have nothing to act on.
    if (!d) {
        resultat->setText(QStringLiteral("La fiche <> n'existe pas !"));
        return;
    }
    // Centred horizontally on the main window.
    if (const QWidget* p = Form1())
        move(p->x() + (p->width() - width()) / 2, std::max(0, p->y() + 40));
    show();
    raise();
    activateWindow();
    // Done after show(), because the preview takes its size from the label, whose height is
    // settled by the layout.
    rafraichit_apercu();
}

void TForm6::rafraichit_apercu()
{
    if (!m_diagramme)
        return;
    // The preview is drawn as the screen is (frame rectangle included), at the preview's size.
    const int h = std::max(50, apercu->height() - 4);
    // The width follows from the height through largeur_apercu. A label 320 pixels high gives h =
    // 316, and neither side goes below 50.
    const int w = std::max(50, largeur_apercu(m_diagramme->nom(), h, m_Wd, m_Hd));
    const QImage i = image_de(*m_diagramme, QSize(w, h), k_mode_ecran);
    apercu->setPixmap(QPixmap::fromImage(i));
}

bool TForm6::valide()
{
    if (!m_diagramme)
        return false;
    // The percentage is turned into a pixel size here, once for both modes.
    const QSize t = taille_export(m_diagramme->nom(), taille->value(), m_Wd, m_Hd);
    if (m_mode == k_mode_presse_papier) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The clipboard takes ownership of the data, so nothing is deleted here.
        QGuiApplication::clipboard()->setMimeData(donnees_presse_papier(*m_diagramme, t));
        QApplication::restoreOverrideCursor();
        resultat->setText(texte_message(638));
        return true;
    }
    const QString choix = extension->currentText();
    // exporter_fichier receives the path but not this type, so the extension put on the name has
    // to carry the choice.
    const type_image type = type_depuis_choix(choix);
    const QString filtre = texte_message(640) + QStringLiteral(" (*.emf *.wmf *.jpg *.bmp *.svg *.pdf *.png);;")
        + texte_message(682) + QStringLiteral(" (*)");
    // The type chosen in the window names the file, whatever extension was typed.
    const QString chemin = choisit_fichier_a_ecrire(this, texte_message(639) + QLatin1Char(' ') + choix,
                                                    parametres().rep_image, filtre,
                                                    [type](const QString& c, const QString&) { return nom_avec_extension(c, type); });
    // An empty path means that no file was chosen; the remembered folder stays unchanged.
    if (chemin.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erreur;
    const bool ok = exporter_fichier(*m_diagramme, chemin, t, k_mode_fichier, &erreur);
    // Restored before the result is tested, so the error dialogue does not appear under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        resultat->setText(chemin + QStringLiteral(" : ") + erreur);
        affiche_information(chemin + QStringLiteral("\n") + erreur);
        return false;
    }
    // Only a successful export changes the folder proposed next time.
    parametres().rep_image = QFileInfo(chemin).absolutePath();
    // Vector and bitmap formats have different closing messages, 641 and 717.
    const bool vectoriel = type == type_image::emf || type == type_image::wmf || type == type_image::svg
        || type == type_image::pdf;
    resultat->setText(texte_message(vectoriel ? 641 : 717) + QLatin1Char(' ') + chemin);
    return true;
}
