#pragma once
// The constants window TForm_Constante: the table of equilibrium constants at the chosen
// temperature, the ion grid that fills table_ions, help lines and a few reference documents.
// The tables themselves live in the core (constantes(), grille_ions()); the window shows
// and edits them.
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class grille_texte;

class TForm_Constante : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Constante(QWidget* parent = nullptr);
    ~TForm_Constante() override;

    // Copies the ion grid into table_ions.
    void lire_cond_specifique();
    // Recomputes every constant at the temperature of the field.
    void recalcule_constantes();
    // The temperature field; the main window's recalcule writes it.
    QString temperature() const;
    void fixe_temperature(const QString& texte);
    // Enter in the temperature field hands its text to the main window's default temperature.
    std::function<void(const QString&)> sur_temperature_validee;

    // Shown modally over the main window, with its position and size.
    void montre_sur(QWidget* principale);

    // Search in columns 1 and 2 (case ignored) from the row after (before) the current one.
    bool cherche(bool en_avant);
    void va_au_debut();
    void va_a_la_fin();
    // Text of the selected columns and rows (the whole periodic table when it is shown),
    // header first, every cell followed by a tab.
    QString texte_selection() const;
    // After the confirmation, the selection (or the periodic table when shown) to the clipboard.
    void copie_presse_papier();
    // Writes the table to "wateq4f_comma.dat" after the confirmation.
    void enregistre();
    // Opens a document of the program folder; a missing one gives its message.
    bool ouvre_document(const QString& nom);
    // The three help lines for a cell of the constants grid (row 0 = headers).
    void aide_cellule(int col, int ligne);

    // ---- controls ----
    QTableView* grille_constantes = nullptr;
    QTableView* grille_ions_vue = nullptr;
    QTableView* grille_atomes = nullptr;
    QStackedWidget* pile = nullptr;         // constants table / periodic table
    QLabel* image_constantes = nullptr;     // "Cst.jpg"
    QLabel* label_titre = nullptr;
    QLabel* label_source = nullptr;
    QLabel* label_nombre = nullptr;
    QLabel* label_statut = nullptr;
    QLabel* label_separateur = nullptr;
    QLabel* label_temperature = nullptr;
    QLineEdit* edit_temperature = nullptr;
    QLineEdit* edit_recherche = nullptr;
    QCheckBox* case_modifiable = nullptr;
    QPushButton* bouton_enregistrer = nullptr;
    QPushButton* bouton_presse_papier = nullptr;
    QPlainTextEdit* memo_aide = nullptr;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void construit();
    void affiche_source();
    void prend_en_compte_ions();
    void ajuste_colonnes();
    void aide(const QString& l1, const QString& l2, const QString& l3);
    void montre_tableau_periodique();
    void bascule_image();
    void ouvre_classeur(const QString& nom);
    grille_texte* m_atomes = nullptr;
};

// The one constants window of the process (null before it is created).
TForm_Constante* Form_Constante();
