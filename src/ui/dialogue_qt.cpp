#include "ui/dialogue_qt.h"

#include "app/dialogue.h"
#include "app/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Texts of the message list use carriage returns for line breaks.
QString lignes(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString legende(const QString& donnee, int message)
{
    if (!donnee.isEmpty())
        return donnee;
    const QString t = texte_message(message);
    return t.startsWith(QLatin1String("ww(")) ? QString() : t;
}
} // namespace

void installe_dialogue_qt()
{
    installe_repondeur_dialogue([](const QString& titre, const QString& mode, const QString& texte,
                                   const QString& legende_non, const QString& legende_oui) -> QChar {
        QMessageBox b(QApplication::activeWindow());
        b.setWindowTitle(titre.trimmed().isEmpty() ? QStringLiteral("Vadrolines") : titre);
        b.setText(lignes(texte));
        b.setIcon(QMessageBox::Question);
        QAbstractButton* oui = nullptr;
        QAbstractButton* non = nullptr;
        if (mode.contains(QLatin1Char('O'))) {
            oui = b.addButton(QMessageBox::Yes);
            if (const QString l = legende(legende_oui, 286); !l.isEmpty())
                oui->setText(l);
        }
        if (mode.contains(QLatin1Char('N'))) {
            non = b.addButton(QMessageBox::No);
            if (const QString l = legende(legende_non, 287); !l.isEmpty())
                non->setText(l);
        }
        if (mode.contains(QLatin1Char('E')))
            b.addButton(QMessageBox::Cancel);
        if (mode.contains(QLatin1Char('K')) || b.buttons().isEmpty())
            b.addButton(QMessageBox::Ok);
        b.exec();
        if (oui && b.clickedButton() == oui)
            return QLatin1Char('O');
        if (non && b.clickedButton() == non)
            return QLatin1Char('N');
        return QLatin1Char('E');
    });
    installe_afficheur_information([](const QString& texte) {
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Vadrolines"), lignes(texte));
    });
}
