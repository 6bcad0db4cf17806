/*
 * Gives the three lines of help text for a control of the XY diagram, looked up by the control's
 * object name. A constant table pairs each name, or name prefix, with three lines, each kept
 * either as a message number or as literal text. The lookup walks the table from the top, stops at
 * the first entry that fits and turns its lines into strings at that moment. The order of the
 * entries therefore matters wherever two keys can fit the same name.
 */
#include "ui/aides_xy.h"

#include "app/messages.h"

namespace {
// A line is a numbered message when `numero` > 0, else the literal text (empty: no line).
struct ligne_aide {
    // Zero marks a literal line, so a line built with no values at all comes out as an empty text.
    int numero = 0;
    const char* texte = "";
};
// The three lines are a fixed array: an entry that lists fewer leaves the others at their
// defaults, which read as empty lines, while a fourth would not compile.
struct aide_controle {
    const char* nom;  // object name; a final '*' takes every name that begins so
    ligne_aide lignes[3];
};

// Numbered line. The number must be above 0, because ligne() takes 0 or less as a sign to use the
// text, which is empty here.
ligne_aide m(int n) { return {n, ""}; }
// Literal line: the 0 is what makes ligne() use the text. The pointer is kept without a copy, so
// it must outlive the table, as string literals do.
ligne_aide t(const char* s) { return {0, s}; }

// Returns a pointer to the first entry and puts the number of entries in `taille`, since the
// pointer alone no longer carries the array's size.
const aide_controle* table_aides(int& taille)
{
    // Static, so the table is set up once and the returned pointer stays valid after the call. A
    // full name must stand above a prefix that also covers it: "titre_regression" comes before
    // "titre_*", and would get the general axis title help if it came after. "unite_*" and
    // "unites_*" can stand in either order, since the character after "unite" differs ('_' against
    // 's').
    static const aide_controle a[] = {
        {"zone_dessin", {m(351), m(352), t("")}},
        {"Tableau", {t("Retour au tableau des analyses (Échap)"), t("ou à la fenêtre des statistiques quand c'est elle"),
                     t("qui a ouvert ce diagramme")}},
        {"Valider", {m(358), m(359), m(360)}},
        {"plus", {t(""), m(362), t("")}},
        {"moins", {t(""), m(361), t("")}},
        {"Presse_papier", {m(719), t("copie le dessin dans le presse-papier"), t("à la taille choisie dans la fenêtre d'export")}},
        {"Enregistrer_image", {m(718), t("enregistre le dessin dans un fichier image"), t("(vectoriel ou bitmap)")}},
        {"Fonte", {m(720), t("police des textes du dessin"), t("les tailles restent celles des champs")}},
        {"Quitter", {t("Quitter le programme"), t(""), t("")}},
        {"Deplacement_dessin", {m(351), t("(mode par défaut)"), t("")}},
        {"Deplacement_legende", {t("Déplacement de la légende :"), t("relâcher le bouton à l'endroit voulu"),
                                 t("(Alt + relâcher le fait dans tous les modes)")}},
        {"Deplacement_etiquettes", {t("Déplacement des étiquettes :"), t("saisir une étiquette près de son point"),
                                    t("et la relâcher à sa nouvelle place")}},
        {"Affectation_lot", {t("Affectation par lot"), m(786), t("clic droit ensuite : choisir le groupe")}},
        {"Remet_etiquettes", {m(752), t(""), t("")}},
        {"ComboBox_X", {t("Colonne portée en abscisse (X)"), t("le titre de l'axe reprend son nom"),
                        t("moins de 50 analyses : « Zoom tout » suit le choix")}},
        {"ComboBox_Y", {t("Colonne portée en ordonnée (Y)"), t("le titre de l'axe reprend son nom"),
                        t("moins de 50 analyses : « Zoom tout » suit le choix")}},
        {"liste_rapide", {t("Liste rapide des colonnes :"), t("choisir puis cliquer X ← ou Y ←"),
                          t("l'unité de l'axe est proposée selon la colonne")}},
        {"rapide_*", {t("Porte la colonne de la liste rapide sur l'axe"), t("et propose l'unité de l'axe"), t("")}},
        {"titre_regression", {t("Titre de la régression écrit en haut à droite"), t("a, b et R² de la dernière régression"), t("")}},
        {"titre_*", {t("Titre de l'axe"), t("« d » suivi d'un chiffre s'écrit en notation δ"),
                     t("(d18O% V-SMOW : δ18O ‰ V-SMOW)")}},
        {"unite_*", {t("Unité écrite à côté du titre de l'axe"), t("(texte seulement : les valeurs ne changent pas)"), t("")}},
        {"Unites", {m(731), t("écrit l'unité à côté du titre de chaque axe"), t("")}},
        {"unites_*", {t("Valeurs des ions en meq/L ou en mg/L"), t("Fact. Conc. : facteur de concentration en X,"),
                      t("mmol/L en Y (échelles logarithmiques conseillées)")}},
        {"tableau_echelles", {t("Échelles : mini, maxi, pas, début des pas, taille, modulo"),
                              t("Entrée redessine ; un nouveau maxi propose un pas"),
                              t("minLU / maxLU : valeurs extrêmes du dernier dessin")}},
        {"log_*", {t("Échelle logarithmique de l'axe"), t("le mini doit être positif"), t("")}},
        {"abs_*", {t("Valeur absolue des données de l'axe"), t(""), t("")}},
        {"Zoom_tout", {m(730), t("bornes et pas arrondis autour des valeurs lues"), t("")}},
        {"Y_n", {t("Y/n : la colonne Y selon le rang de l'analyse"), t("(le tableau est trié sur Y)"), t("")}},
        {"X_n", {t("X/n : la colonne X selon le rang de l'analyse"), t("(le tableau est trié sur X)"), t("")}},
        {"Y_X", {t("Y/X : retour aux deux colonnes choisies"), t("(le tableau est trié sur n)"), t("")}},
        {"Durov", {t("Diagramme de Durov"), t("colonnes Durov_X_SO4_HCO3 et Durov_Y_NaK_Ca"), t("échelles de 0 à 100")}},
        {"Chadah", {t("Diagramme de Chadha"), t("colonnes Ca+Mg-Na-K et HCO3+CO3-Cl-SO4"), t("échelles de -100 à 100, croix à 0 et huit champs")}},
        {"isotope_*", {t("Préréglages des diagrammes isotopiques :"), t("colonnes, titres et échelles"),
                       t("18O / 2H trace aussi la droite météorique mondiale")}},
        {"bissectrice", {m(739), t("la droite y = x dans le cadre"), t("")}},
        {"y_ax_b", {t("Droite y = a.x + b"), t("donne accès, entre autres, à la relation TDS = f(Cond)"), t("")}},
        {"Titre", {m(388), t(""), t("")}},
        {"texte_titre", {m(388), t(""), t("")}},
        {"taille_titre", {m(364), t(""), t("")}},
        {"Gras", {m(364), t(""), t("")}},
        {"afficher_*", {t("Étiquettes des analyses marquées dans la colonne XY"), t("rien, libellé, nom ou numéro"), t("")}},
        {"taille_sigle", {m(374), t(""), t("")}},
        {"angle_sigle", {m(374), t(""), t("")}},
        {"Legende", {t("Légende des groupes"), t("Alt + relâcher sur le dessin : la légende s'y place"), t("")}},
        {"taille_legende", {t("Taille de la légende"), t(""), t("")}},
        {"Histogramme", {m(734), t("une barre de chaque point jusqu'à l'axe X"), t("")}},
        {"Eviter", {m(733), t("une cellule vide n'est pas placée à 0"), t("")}},
        {"mode_couleur", {m(371), t(""), t("")}},
        {"epaisseur", {t("Épaisseur des traits"), t(""), t("")}},
        {"Frequences", {m(738), t("distribution d'une colonne en classes"), t("dessinée à la place des points")}},
        {"Droites", {m(736), t("quatre droites libres, la régression et y = a.x + b"), t("segment placé à la souris")}},
        {"Regressions", {m(737), t("moindres carrés par groupe ou sur tous les groupes"), t("avec le coefficient R²")}},
        {"Options", {m(355), m(356), m(357)}},
        {"nb_classes", {t("Nombre de classes (255 au maximum)"), t("largeur d'une classe = X maxi / nombre"), t("")}},
        {"Calcul", {t("Compte les analyses de chaque classe"), t("Échap interrompt le comptage"), t("")}},
        {"positionner_ligne", {t("Maj + clic gauche / droit : début / fin"), t("de la ligne courante du tableau des droites"), t("")}},
        {"positionner_textes", {t("Ctrl + clic gauche : place le texte"), t("de la ligne courante du tableau des droites"), t("")}},
        {"segment", {t("Maj + clic gauche / droit : début / fin du segment"), t("Ctrl + clic gauche : place son texte"), t("")}},
        {"Valider_choix", {t("Calcule la régression des analyses retenues"), t("Ctrl + clic gauche ensuite : place l'équation"), t("")}},
        {"Lignes", {t("Relie les points dans l'ordre du tableau"), t("épaisseur du trait à côté"), t("")}},
        {"Ronds", {t("Un cercle noir autour de chaque point"), t(""), t("")}},
    };
    // Taken from the array itself, so adding or removing an entry needs no other change.
    taille = static_cast<int>(sizeof(a) / sizeof(a[0]));
    return a;
}

// The message is fetched at each call and not stored in the table. Literals are decoded as UTF-8,
// which their accents, arrows and Greek letters depend on.
QString ligne(const ligne_aide& l) { return l.numero > 0 ? texte_message(l.numero) : QString::fromUtf8(l.texte); }
}  // namespace

// Returns exactly three strings when an entry fits, some of them possibly empty, and an empty list
// when none does. A caller can thus tell a control without help from one whose lines are partly
// blank.
QStringList aide_controle_xy(const QString& nom)
{
    // A Qt object has an empty name until one is set. No key in the table fits an empty name, so
    // this spares the scan without changing the result.
    if (nom.isEmpty())
        return {};
    int n = 0;
    const aide_controle* a = table_aides(n);
    for (int i = 0; i < n; ++i) {
        const QString cle = QString::fromUtf8(a[i].nom);
        const bool prefixe = cle.endsWith(QLatin1Char('*'));
        // Both comparisons respect case, which keeps "Unites" apart from "unites_*" and "Tableau"
        // from "tableau_echelles". For a prefix key the star is cut off first: "log_*" becomes
        // "log_", which fits "log_X" and also "log_" alone, but not "log".
        if (prefixe ? nom.startsWith(QStringView(cle).chopped(1)) : nom == cle)
            return {ligne(a[i].lignes[0]), ligne(a[i].lignes[1]), ligne(a[i].lignes[2])};
    }
    return {};
}
