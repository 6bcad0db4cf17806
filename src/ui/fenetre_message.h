#pragma once
// The system's own message window TForm9: a borderless, rounded window painted with a blue
// gradient, a title, a text of one or more lines, an image for the quit question, two number
// fields a caller may show, and the buttons chosen by the mode letters. dialogue_message goes
// through it once installe_dialogues_graphiques() has run.
#include "ui/degrade.h"

#include <QDialog>
#include <QPointer>
#include <QRegion>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);

    // Shows the window modally; 'O' for Yes, 'N' for No, 'E' for anything else. Mode letters:
    // N No, O Yes, E Cancel, K OK. Empty captions mean messages 287 (No) and 286 (Yes).
    QChar execute(const QString& titre, const QString& mode, const QString& texte,
                  const QString& legende_non = {}, const QString& legende_oui = {});

    // The number fields stay hidden unless the caller shows them for the next question; their
    // texts stay readable after it ends, then they are hidden again.
    void affiche_champs_nombres(bool premier, bool second);

    QLabel* Label_titre = nullptr;
    QLabel* Label_texte = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label_modulo = nullptr;
    QLineEdit* Edit_modulo = nullptr;        // first number field, "20" by default
    QLabel* Label_sur = nullptr;
    QLineEdit* Edit_caracteres = nullptr;    // second number field
    QLabel* Label_caracteres = nullptr;
    QPushButton* Button_non = nullptr;
    QPushButton* Button_oui = nullptr;
    QPushButton* Button_annuler = nullptr;
    QPushButton* Button_ok = nullptr;

    // Character that answers Yes from the keyboard: the one just before the first "&" of
    // message 9; null when there is none.
    static QChar touche_oui();
    // True from the start of a question until execute returns.
    bool en_cours() const { return m_en_cours; }
    // The rounded outline (radius 40) given to the window.
    QRegion forme() const { return m_forme; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    enum reponse { rep_fermee = 0, rep_oui, rep_non, rep_annuler, rep_ok };
    void dispose(const QString& titre, const QString& mode, const QString& texte);

    TDegradeClass m_degrade;
    QPoint m_prise;
    QRegion m_forme;
    QPointer<QWidget> m_focus;
    bool m_en_cours = false;
};

// The one message window of the process, created on first use.
TForm9* Form9();

// Installs the message window as the answerer of dialogue_message, a plain information box
// for affiche_information and the desktop beep. Called once by main after QApplication.
void installe_dialogues_graphiques();
