/*
 * Runs a diagram window: a square image with a panel beside it holding the mineral table, the axis
 * choices, the scales and the buttons. The user edits widgets, while the drawing uses the options
 * and minerals kept in korjinski. Korjinski_graphe joins the two: it reads the panel through
 * lit_controles, paints the image, then shows the ranges read and one summary message. Code that
 * changes minerals or scales directly in korjinski must therefore write them back to the widgets
 * before redrawing, or the next read restores the old values. Mouse positions become diagram
 * values through donnees.
 */
#include "ui/fenetre_korjinski.h"
#include "session/document_principal.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "base/nombre.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/grille_groupes.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
QString texte_court(double v) { return nombre_en_texte(static_cast<long double>(v)); }
// Two decimals, for clicked positions and line equations; the trim drops the padding of the
// 15-character field.
QString texte_2(double v) { return format_fixe(15, 2, static_cast<long double>(v)).trimmed(); }

// The rule of the fields, in the notation of the program, for the "Aide" button.
const char* const k_regle_stable =
    "Pour chaque minéral coché (x), à la température T choisie :\n"
    "  log_Q := n_h4sio4 * log_H4SIO4 + n_na * log_Na_s_pH + n_k * log_K_s_pH\n"
    "           + n_ca * log_Ca_s_pH + n_mg * log_Mg_s_pH - log_KT[T]\n"
    "  si n_aloh4 <> 0 alors log_Q := log_Q / n_aloh4\n"
    "  { un atome d'Al pour base commune }\n"
    "Les grandeurs de X, Y et Z prennent leurs valeurs,\n"
    "les autres valent 1E-20.\n"
    "Le minéral stable est le premier de plus grand log_Q ;\n"
    "si aucun log_Q ne dépasse 1E-20, le champ reste blanc.\n"
    "n_... : nombres de Si, Al, Na, K, Ca et Mg lus dans la formule ;\n"
    "H+ et l'eau n'entrent pas dans la somme.";
}  // namespace

// Builds the panel and connects it, but draws nothing: the first picture comes with the first call
// of Korjinski_graphe. A graine of 0 asks for a random seed, any other value is handed to the
// palette as it is.
TForm8::TForm8(QWidget* parent, std::uint32_t graine)
    : fenetre_diagramme(QStringLiteral("TForm8"), parent, {false, false, false, false})
{
    // The diagram draws the main window's document.
    korjinski.table = &tableau_principal();
    korjinski.groupes = &grille_options_groupes();
    setWindowTitle(QStringLiteral("Korjinski"));
    // Rows 35..100 get colours of their own in every window.
    korjinski.palette = palette_mineraux(graine != 0 ? graine : QRandomGenerator::global()->generate());
    // The palette has to be filled before this line, since the default minerals take their colours
    // from it; charge passes the same palette when it reads a file.
    korjinski.mineraux = table_mineraux_defaut(korjinski.palette);
    QHBoxLayout* principal = place_image_carree(80);

    auto* panneau = new QWidget(this);
    panneau->setFixedWidth(520);
    auto* c = new QVBoxLayout(panneau);
    c->setSpacing(3);

    table = new QTableWidget(panneau);
    table->setObjectName(QStringLiteral("table_mineraux"));
    table->setColumnCount(k_colonnes_mineraux);
    table->setHorizontalHeaderLabels(entetes_mineraux());
    table->verticalHeader()->hide();
    table->setMinimumHeight(260);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    c->addWidget(table, 2);
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { trie(col); });
    // A double click in the mark column toggles the "x". The grid is read first so that cells
    // typed since the last read survive the refill. Removing the mark also empties the stored x
    // and y of that mineral. Nothing is redrawn here; the change shows at the next drawing.
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int r, int col) {
        if (col != col_marque)
            return;
        grille_vers_table();
        const int l = r + 1;
        const bool marque = korjinski.mineraux.cellule(col_marque, l).trimmed() == QLatin1String("x");
        korjinski.mineraux.fixe_cellule(col_marque, l, marque ? QString() : QStringLiteral("x"));
        if (marque) {
            korjinski.mineraux.fixe_cellule(col_x, l, QString());
            korjinski.mineraux.fixe_cellule(col_y, l, QString());
        }
        table_vers_grille();
    });
    // A right click in the mark column picks the mineral's colour, starting from white when it has
    // none. The colour goes straight into couleurs, because grille_vers_table brings back cell
    // texts only and would not see a changed background.
    connect(table, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = table->indexAt(p);
        if (!i.isValid() || i.column() != col_marque)
            return;
        const int l = i.row() + 1;
        QColor couleur = korjinski.mineraux.couleurs.value(l, Qt::white);
        if (choisit_couleur(this, couleur)) {
            korjinski.mineraux.couleurs[l] = couleur;
            table_vers_grille();
        }
    });

    auto* g = new QGridLayout;
    // The entries are added in the order of the quantity numbers, so an index in the list is the
    // quantity itself; lit_controles stores currentIndex without any translation.
    const auto liste = [&](int ligne, int colonne, const QString& texte, int defaut) {
        g->addWidget(new QLabel(texte, panneau), ligne, colonne);
        auto* b = new QComboBox(panneau);
        for (int k = 0; k < nb_grandeurs; ++k)
            b->addItem(nom_grandeur(k));
        b->setCurrentIndex(defaut);
        g->addWidget(b, ligne, colonne + 1);
        return b;
    };
    liste_x = liste(0, 0, QStringLiteral("X"), g_h4sio4);
    liste_y = liste(1, 0, QStringLiteral("Y"), g_na);
    liste_z = liste(2, 0, QStringLiteral("Z"), g_k);
    const auto champ = [&](int ligne, int colonne, const QString& texte, const QString& valeur) {
        g->addWidget(new QLabel(texte, panneau), ligne, colonne);
        auto* e = new QLineEdit(valeur, panneau);
        g->addWidget(e, ligne, colonne + 1);
        return e;
    };
    titre_x = champ(0, 2, QStringLiteral("titre X"), korjinski.options.titre_x);
    titre_y = champ(1, 2, QStringLiteral("titre Y"), korjinski.options.titre_y);
    // These starting texts, like the temperature and label choices below, win over what the
    // options held: the first lit_controles copies them in. The titles and the sizes go the other
    // way and start from the options.
    edit_z = champ(3, 0, QStringLiteral("valeur Z"), QStringLiteral("-4"));
    edit_pas_z = champ(3, 2, QStringLiteral("pas"), QStringLiteral("0.1"));
    texte_z = new QLineEdit(panneau);
    texte_z->setReadOnly(true);
    g->addWidget(texte_z, 2, 2, 1, 2);
    edit_resolution = champ(4, 0, QStringLiteral("résolution"), QStringLiteral("25"));
    g->addWidget(new QLabel(QStringLiteral("Température"), panneau), 4, 2);
    temperature = new QComboBox(panneau);
    for (int k = 0; k < k_nb_temperatures; ++k)
        temperature->addItem(nom_temperature(k));
    temperature->setCurrentIndex(2);
    g->addWidget(temperature, 4, 3);
    edit_titre = champ(5, 0, QStringLiteral("Titre"), korjinski.options.titre);
    g->addWidget(new QLabel(QStringLiteral("afficher"), panneau), 5, 2);
    afficher = new QComboBox(panneau);
    afficher->addItems({QStringLiteral("rien"), QStringLiteral("libellé"), QStringLiteral("nom"), QStringLiteral("n°"),
                        QStringLiteral("Date")});
    afficher->setCurrentIndex(sigle_kor_numero);
    g->addWidget(afficher, 5, 3);
    // editingFinished comes on Enter or when the box loses the focus, so stepping through several
    // sizes with the arrows does not redraw the diagram at each step.
    const auto taille = [&](int ligne, int colonne, const char* nom, const QString& texte, int valeur) {
        g->addWidget(new QLabel(texte, panneau), ligne, colonne);
        auto* b = new QSpinBox(panneau);
        b->setObjectName(QString::fromUtf8(nom));
        b->setRange(1, 200);
        b->setValue(valeur);
        g->addWidget(b, ligne, colonne + 1);
        connect(b, &QSpinBox::editingFinished, this, [this] { Korjinski_graphe(); });
        return b;
    };
    taille_noms = taille(6, 0, "taille_noms", QStringLiteral("taille minéraux"), korjinski.options.taille_noms);
    taille_sigle = taille(6, 2, "taille_sigle", QStringLiteral("taille étiquettes"), korjinski.options.taille_sigle);
    c->addLayout(g);

    echelles = new QTableWidget(3, 5, panneau);
    echelles->setHorizontalHeaderLabels({QStringLiteral("mini"), QStringLiteral("maxi"), QStringLiteral("pas"),
                                         QStringLiteral("minLU"), QStringLiteral("maxLU")});
    echelles->setVerticalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    echelles->setFixedHeight(115);
    echelles->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // X and Y have a minimum, a maximum and a step to edit. The Z row stays empty in those
    // columns, as Z is a single value typed in its own field; it only receives the range read in
    // the last two columns.
    const echelle_axe axes[2] = {korjinski.options.x, korjinski.options.y};
    for (int r = 0; r < 2; ++r) {
        echelles->setItem(r, 0, new QTableWidgetItem(texte_court(axes[r].mini)));
        echelles->setItem(r, 1, new QTableWidgetItem(texte_court(axes[r].maxi)));
        echelles->setItem(r, 2, new QTableWidgetItem(texte_court(axes[r].pas)));
    }
    c->addWidget(echelles);

    auto* b1 = new QHBoxLayout;
    auto* b2 = new QHBoxLayout;
    auto* b3 = new QHBoxLayout;
    const auto bouton = [&](QHBoxLayout* l, const char* nom, const QString& texte, auto action) {
        auto* b = new QPushButton(texte, panneau);
        b->setObjectName(QString::fromUtf8(nom));
        l->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    // Moves Z by one step and redraws: with -4 and 0.1, "+" gives -3.9 and "-" gives -4.1. The new
    // value is written in the field rather than in the options, because Korjinski_graphe reads the
    // field again. If either text is not a number, nothing changes.
    const auto pas_z = [this](double signe) {
        long double z = 0, pas = 0;
        if (!lit_nombre_entier_texte(edit_z->text().trimmed(), z) || !lit_nombre_entier_texte(edit_pas_z->text().trimmed(), pas))
            return;
        edit_z->setText(texte_court(static_cast<double>(z + static_cast<long double>(signe) * pas)));
        Korjinski_graphe();
    };
    bouton(b1, "Valider", QStringLiteral("Valider"), [this] { Korjinski_graphe(); });
    // pas_z is captured by copy, and so is etendu below: both are locals of the constructor and
    // are gone when a button is clicked.
    bouton(b1, "Plus", QStringLiteral("+"), [pas_z] { pas_z(1); });
    bouton(b1, "Moins", QStringLiteral("-"), [pas_z] { pas_z(-1); });
    // The Ctrl key is looked up at the moment of the click; held down, it makes an arrow widen the
    // scale instead of sliding it.
    const auto etendu = [] { return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0; };
    bouton(b1, "Gauche", QStringLiteral("←"), [this, etendu] { fleche(-1, 0, etendu()); });
    bouton(b1, "Droite", QStringLiteral("→"), [this, etendu] { fleche(1, 0, etendu()); });
    bouton(b1, "Haut", QStringLiteral("↑"), [this, etendu] { fleche(0, 1, etendu()); });
    bouton(b1, "Bas", QStringLiteral("↓"), [this, etendu] { fleche(0, -1, etendu()); });
    bouton(b2, "Enregistrer", QStringLiteral("Enregistrer"), [this] {
        QString dossier = parametres().rep_dia.isEmpty() ? rep_programme() : parametres().rep_dia;
        // A name without "." gets ".txt", the filter's extension.
        const QString chemin = choisit_fichier_a_ecrire(this, QStringLiteral("Enregistrer"), dossier + QStringLiteral("/korjinski_"),
                                                        QStringLiteral("Fichier korjinski (kor*.txt);;") + texte_message(682)
                                                            + QStringLiteral(" (*)"));
        if (chemin.isEmpty())
            return;
        // The folder is kept before the file is written, so the next dialog opens there even if
        // the write fails.
        parametres().rep_dia = QFileInfo(chemin).absolutePath();
        enregistre(chemin);
    });
    bouton(b2, "Charger", QStringLiteral("Charger"), [this] {
        // An empty function or a cancelled dialog both end as an empty path, and the current
        // minerals stay.
        QString chemin = choisit_fichier_chargement ? choisit_fichier_chargement(rep_programme()) : QString();
        if (chemin.isEmpty())
            return;
        // Only the file name is tested, not the whole path, so a point in a folder name does not
        // count: "a.b/kor1" becomes "a.b/kor1.txt".
        if (!QFileInfo(chemin).fileName().contains(QLatin1Char('.')))
            chemin += QStringLiteral(".txt");
        charge(chemin);
    });
    // The controls are read before the signal goes out, so the export works from what the panel
    // shows now, even when the screen image has not been redrawn since the last edit. The receiver
    // gets a pointer to this window's own diagram and the size of the screen image.
    bouton(b3, "Enregistrer_image", QStringLiteral("Enregistrer l'image"), [this] {
        lit_controles();
        emit export_image_demande(&korjinski, k_mode_fichier, image_ecran.width(), image_ecran.height());
    });
    bouton(b3, "Presse_papier", QStringLiteral("Presse papier"), [this] {
        lit_controles();
        emit export_image_demande(&korjinski, k_mode_presse_papier, image_ecran.width(), image_ecran.height());
    });
    bouton(b3, "Tableau", QStringLiteral("Tableau"), [this] {
        emit retour_demande();
    });
    bouton(b3, "Quitter", QStringLiteral("Quitter"), [this] {
        emit sortie_demandee();
    });
    fonte = bouton(b2, "Fonte", texte_message(720), [this] {
        QFont f(korjinski.options.police.isEmpty() ? police_diagrammes() : korjinski.options.police, 12);
        if (!choisit_police || !choisit_police(f))
            return;
        // Only the face is taken: the sizes are the window's fields.
        korjinski.options.police = f.family();
        fonte->setFont(QFont(f.family(), 12));
        fonte->setText(f.family());
        Korjinski_graphe();
    });
    couleur_sigle = bouton(b2, "couleur_sigle", QStringLiteral("couleur étiquettes"), [this] {
        QColor choisie = korjinski.options.couleur_sigle;
        if (!choisit_couleur_sigle || !choisit_couleur_sigle(choisie))
            return;
        korjinski.options.couleur_sigle = choisie;
        montre_couleur_sigle();
        Korjinski_graphe();
    });
    // texte_aide is created further down; this works because the member is read when the button is
    // clicked, not when the lambda is made.
    bouton_aide = bouton(b2, "Aide", QStringLiteral("Aide"), [this] { texte_aide->setVisible(!texte_aide->isVisible()); });
    c->addLayout(b1);
    c->addLayout(b2);
    c->addLayout(b3);
    texte_aide = new QLabel(QString::fromUtf8(k_regle_stable), panneau);
    texte_aide->setObjectName(QStringLiteral("texte_aide"));
    texte_aide->setFont(QFont(QStringLiteral("Monospace"), 8));
    texte_aide->setStyleSheet(QStringLiteral("background: rgb(255,255,225); padding: 3px;"));
    texte_aide->hide();
    c->addWidget(texte_aide);
    c->addWidget(boite_lignes_aide(panneau, lignes_aide));
    nom_fichier = new QLabel(panneau);
    pointeur = new QLabel(panneau);
    pointeur->setWordWrap(true);
    c->addWidget(nom_fichier);
    c->addWidget(pointeur);
    principal->addWidget(panneau);

    // Enter redraws from these three fields only. A title that was typed waits for the next
    // drawing, whatever starts it.
    for (QLineEdit* e : {edit_z, edit_resolution, edit_pas_z})
        connect(e, &QLineEdit::returnPressed, this, [this] { Korjinski_graphe(); });
    connect(temperature, &QComboBox::activated, this, [this] { Korjinski_graphe(); });
    connect(afficher, &QComboBox::activated, this, [this] { Korjinski_graphe(); });
    // Choosing a quantity replaces the axis title with its name, even a title typed by hand.
    // activated answers to the user's choice only, so setting the index from code leaves the title
    // alone.
    connect(liste_x, &QComboBox::activated, this, [this](int i) { titre_x->setText(nom_grandeur(i)); });
    connect(liste_y, &QComboBox::activated, this, [this](int i) { titre_y->setText(nom_grandeur(i)); });

    // The file, font and colour choosers are function members, so a caller can put another
    // function in place of the dialog. The font and colour ones take the current value by
    // reference and return false on cancel; their buttons then leave the options as they were.
    choisit_fichier_chargement = [this](const QString& dossier) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Charger"), dossier,
                                            QStringLiteral("Fichier korjinski (kor*.txt);;") + texte_message(682)
                                                + QStringLiteral(" (*)"));
    };
    choisit_police = [this](QFont& f) {
        bool ok = false;
        const QFont choisie = QFontDialog::getFont(&ok, f, this);
        if (ok)
            f = choisie;
        return ok;
    };
    choisit_couleur_sigle = [this](QColor& choisie) { return choisit_couleur(this, choisie); };
    montre_couleur_sigle();
    table_vers_grille();
}

void TForm8::montre_couleur_sigle()
{
    const QColor c = korjinski.options.couleur_sigle;
    couleur_sigle->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

// Rebuilds every cell from korjinski.mineraux. Minerals count from 1 and grid rows from 0, so
// mineral r is on row r - 1. setItem takes ownership of the new item and deletes the one it
// replaces, so no item pointer may be kept across this call.
void TForm8::table_vers_grille()
{
    m_remplit = true;
    const table_mineraux& t = korjinski.mineraux;
    table->setRowCount(t.nb_mineraux());
    for (int r = 1; r <= t.nb_mineraux(); ++r)
        for (int k = 0; k < k_colonnes_mineraux; ++k) {
            auto* i = new QTableWidgetItem(t.cellule(k, r));
            if (k == col_marque)
                i->setBackground(t.couleurs.value(r, Qt::white));
            else if (k == col_nom)
                i->setBackground(QColor(0, 255, 255));
            table->setItem(r - 1, k, i);
        }
    m_remplit = false;
}

// Copies the cell texts back into the minerals, overwriting whatever was there. After a direct
// change to korjinski.mineraux, table_vers_grille must run before this does, or the old texts
// return. The row test covers a grid that has fewer rows than the table, and cells without an item
// are skipped.
void TForm8::grille_vers_table()
{
    table_mineraux& t = korjinski.mineraux;
    for (int r = 1; r <= t.nb_mineraux() && r - 1 < table->rowCount(); ++r)
        for (int k = 0; k < k_colonnes_mineraux; ++k)
            if (const QTableWidgetItem* i = table->item(r - 1, k))
                t.fixe_cellule(k, r, i->text());
}

// Brings the whole panel into korjinski. A number that cannot be read leaves its option at the
// previous value, so a half-typed field does not disturb the drawing.
void TForm8::lit_controles()
{
    grille_vers_table();
    options_korjinski& o = korjinski.options;
    o.gx = liste_x->currentIndex();
    o.gy = liste_y->currentIndex();
    o.gz = liste_z->currentIndex();
    long double v = 0;
    if (lit_nombre_entier_texte(edit_z->text().trimmed(), v))
        o.z = static_cast<double>(v);
    if (lit_nombre_entier_texte(edit_pas_z->text().trimmed(), v))
        o.pas_z = static_cast<double>(v);
    // NaN and infinities are refused, as they have no int value. The clamp comes before the cast
    // for the same reason: 5000000000 would not fit an int, so it becomes 100000 first and
    // resolution_bornee then brings it into range. The field is rewritten to show the resolution
    // really used.
    if (lit_nombre_entier_texte(edit_resolution->text().trimmed(), v) && std::isfinite(static_cast<double>(v))) {
        // 0 would divide by zero and a huge one freeze the window: 1..400.
        o.resolution = resolution_bornee(static_cast<int>(std::clamp(v, -1.0L, 100000.0L)));
        edit_resolution->setText(QString::number(o.resolution));
    }
    // A list with nothing selected reports -1, which becomes the first temperature.
    o.temperature = std::max(0, temperature->currentIndex());
    o.titre = edit_titre->text();
    o.titre_x = titre_x->text();
    o.titre_y = titre_y->text();
    o.sigle = afficher->currentIndex();
    o.taille_noms = taille_noms->value();
    o.taille_sigle = taille_sigle->value();
    echelle_axe* axes[2] = {&o.x, &o.y};
    for (int r = 0; r < 2; ++r) {
        double* champs[3] = {&axes[r]->mini, &axes[r]->maxi, &axes[r]->pas};
        for (int k = 0; k < 3; ++k)
            if (const QTableWidgetItem* i = echelles->item(r, k); i && lit_nombre_entier_texte(i->text().trimmed(), v))
                *champs[k] = static_cast<double>(v);
    }
    // Done last, as the text depends on the options just read. The "::" is needed because the
    // member texte_z hides the function of the same name.
    texte_z->setText(::texte_z(o));
}

// The common end of nearly every edit: read the panel, paint, show the results. The inner block
// ends the painter before the image is shown. If no values were read, the two range columns are
// emptied so that figures from an earlier drawing do not linger; lit_controles never reads those
// columns.
void TForm8::Korjinski_graphe()
{
    lit_controles();
    {
        QPainter p(&image_ecran);
        korjinski.traite_canvas(p, k_mode_ecran, image_ecran.height(), image_ecran.width());
    }
    montre_image();
    for (int r = 0; r < 3; ++r) {
        const QString mini = korjinski.valeurs_lues ? format_fixe(15, 3, korjinski.min_lu[static_cast<size_t>(r)]).trimmed() : QString();
        const QString maxi = korjinski.valeurs_lues ? format_fixe(15, 3, korjinski.max_lu[static_cast<size_t>(r)]).trimmed() : QString();
        echelles->setItem(r, 3, new QTableWidgetItem(mini));
        echelles->setItem(r, 4, new QTableWidgetItem(maxi));
    }
    // One summary, not one box per analysis.
    QStringList messages;
    if (korjinski.sans_ions > 0)
        messages << QString::number(korjinski.sans_ions)
                        + QStringLiteral(" analyse(s) marquée(s) sans valeur positive d'un ion ou de la silice ne sont pas placées");
    if (!korjinski.groupes_inconnus.isEmpty())
        messages << QStringLiteral("Groupe inconnu <") + korjinski.groupes_inconnus.join(QStringLiteral(">, <"))
                        + QLatin1Char('>');
    if (!messages.isEmpty())
        affiche_information(messages.join(QLatin1Char('\n')));
}

// The direction flips after each sort, whatever the column: a click on another heading continues
// the alternation instead of starting again.
void TForm8::trie(int colonne)
{
    grille_vers_table();
    trier(korjinski.mineraux, colonne, m_croissant);
    m_croissant = !m_croissant;
    table_vers_grille();
    table->scrollToTop();
}

// Turns an image position into diagram values. The width serves for both axes because the image is
// square. The scales are those in the options, so a limit typed in the grid counts only once
// lit_controles has run.
QPointF TForm8::donnees(QPoint p) const
{
    const int W = image_ecran.width();
    const echelle_axe ex = echelle_dessinee(korjinski.options.x), ey = echelle_dessinee(korjinski.options.y);
    return {x_depuis_pm(ex, mid(p.x(), W)), y_depuis_pm(ey, mid(p.y(), W))};
}

// Finds the stable mineral under the click and stores the clicked position in its row, to two
// decimals. A result below 1 means no mineral there, and nothing is written. The grid must be
// refilled before the redraw, which starts by reading it and would otherwise put the old position
// back.
void TForm8::clic_droit(QPoint p)
{
    lit_controles();
    const QPointF d = donnees(p);
    const int s = korjinski.stable_en(d.x(), d.y());
    if (s < 1)
        return;
    korjinski.mineraux.fixe_cellule(col_x, s, texte_2(d.x()));
    korjinski.mineraux.fixe_cellule(col_y, s, texte_2(d.y()));
    table_vers_grille();
    Korjinski_graphe();
}

// Two clicks make a line: the first is kept in m_p1, the second gives the equation and clears the
// state, so a third click starts a new line.
void TForm8::clic_gauche(QPoint p)
{
    const QPointF d = donnees(p);
    if (!m_point1) {
        m_p1 = d;
        m_point1 = true;
        m_texte_point1 = QStringLiteral("(") + texte_2(d.x()) + QStringLiteral(",") + texte_2(d.y()) + QStringLiteral(") ")
                         + texte_message(576);
        pointeur->setText(m_texte_point1);
        return;
    }
    m_point1 = false;
    const double x1 = m_p1.x(), y1 = m_p1.y(), x2 = d.x(), y2 = d.y();
    // Points closer than 0.03 in X count as a vertical line. Testing this first keeps the division
    // below away from a zero difference; two clicks on the same spot also end here.
    if (std::abs(x2 - x1) < 0.03)
        pointeur->setText(QStringLiteral("X=") + texte_2(x1));
    else if (std::abs(y2 - y1) < 0.03)
        pointeur->setText(QStringLiteral("Y=") + texte_2(y1));
    else {
        // Slope and intercept of the line through both points: (0, 1) and (2, 5) give a = 4 / 2 =
        // 2 and b = (2 - 0) / 2 = 1. The sign of b is written by hand, hence its absolute value in
        // the negative case.
        const double a = (y2 - y1) / (x2 - x1), b = (x2 * y1 - x1 * y2) / (x2 - x1);
        pointeur->setText(QStringLiteral("Y=") + texte_2(a) + (b <= 0 ? QStringLiteral(".X -") + texte_2(std::abs(b))
                                                                     : QStringLiteral(".X +") + texte_2(b)));
    }
}

// Follows the mouse. The equation left by a second click stays only until the next move, which
// replaces it with the position.
void TForm8::deplace(QPoint p)
{
    for (int i = 0; i < 3; ++i)
        lignes_aide[i]->setText(texte_message(577 + i));
    const QPointF d = donnees(p);
    // "M2" while the first point of the line waits for its second; the first point's text
    // stays under it.
    const QString m = (m_point1 ? QStringLiteral("M2") : QStringLiteral("M1")) + QStringLiteral(" = ( ") + texte_court(d.x())
                      + QStringLiteral(" , ") + texte_court(d.y()) + QStringLiteral(" )");
    if (m_point1)
        pointeur->setText(m_texte_point1 + QLatin1Char('\n') + m);
    else
        pointeur->setText(m);
}

// Slides or widens the scales. With X from -6 to 0 and a step of 1, the right arrow gives -5.5 to
// 0.5, half a step at both ends; with etend only the maximum moves, by a full step, to 1.
void TForm8::fleche(int dx, int dy, bool etend)
{
    lit_controles();
    options_korjinski& o = korjinski.options;
    if (etend) {
        if (dx < 0) o.x.mini -= o.x.pas;
        if (dx > 0) o.x.maxi += o.x.pas;
        if (dy > 0) o.y.maxi += o.y.pas;
        if (dy < 0) o.y.mini -= o.y.pas;
    } else {
        o.x.mini += dx * o.x.pas / 2;
        o.x.maxi += dx * o.x.pas / 2;
        o.y.mini += dy * o.y.pas / 2;
        o.y.maxi += dy * o.y.pas / 2;
    }
    // The new limits go into the grid before the redraw, since Korjinski_graphe reads them from
    // there and would undo the move.
    const echelle_axe axes[2] = {o.x, o.y};
    for (int r = 0; r < 2; ++r) {
        echelles->setItem(r, 0, new QTableWidgetItem(texte_court(axes[r].mini)));
        echelles->setItem(r, 1, new QTableWidgetItem(texte_court(axes[r].maxi)));
    }
    Korjinski_graphe();
}

bool TForm8::charge(const QString& chemin)
{
    QString message;
    bool tronque = false;
    // The file is read into a copy, so a failed load leaves the current minerals untouched. A file
    // cut at the maximum still counts as loaded, after a message.
    table_mineraux t = korjinski.mineraux;
    if (!charge_fichier_korjinski(chemin, t, message, tronque, korjinski.palette)) {
        affiche_information(message);
        return false;
    }
    korjinski.mineraux = t;
    if (tronque)
        affiche_information(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" a plus de ")
                            + QString::number(k_mineraux_max) + QStringLiteral(" minéraux : seuls les ")
                            + QString::number(k_mineraux_max) + QStringLiteral(" premiers sont lus"));
    nom_fichier->setText(QFileInfo(chemin).fileName());
    table_vers_grille();
    Korjinski_graphe();
    return true;
}

// Takes in the typed cells before writing, so the file matches the grid even without a redraw. The
// file name shown changes only on success.
bool TForm8::enregistre(const QString& chemin)
{
    grille_vers_table();
    if (!enregistre_fichier_korjinski(chemin, korjinski.mineraux)) {
        affiche_information(texte_message(1090) + chemin + QLatin1Char('>'));
        return false;
    }
    nom_fichier->setText(QFileInfo(chemin).fileName());
    return true;
}

void TForm8::changeEvent(QEvent* e)
{
    // The rule is a reminder: it is put away whenever the window comes back.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        texte_aide->hide();
    fenetre_outil::changeEvent(e);
}

void TForm8::retour()
{
    emit retour_demande();
}

// Any button other than the left one, the middle one included, acts as a right click.
void TForm8::souris_pressee(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        clic_gauche(e->position().toPoint());
    else
        clic_droit(e->position().toPoint());
}

void TForm8::souris_deplacee(QMouseEvent* e) { deplace(e->position().toPoint()); }
