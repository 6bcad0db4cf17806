#pragma once
// The analysis table as the tools that analyse it read it: one value per column. A decorated
// cell ("63.76   | 3.18160  | 0.51964  | 0.82666", " -5%", the four scaling indices joined by
// tabs) spreads over columns of their own, each named for what it holds; a number loses its
// padding, its "%" and its leading "+", a field without a value is empty, and the text
// columns (name, label, date, tendencies) stay text. The table itself is not changed.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class grille_texte;

// How a writer puts the cells out: as the table holds them (what the program reads back),
// or one value per column (what pandas, R and spreadsheets read as numbers).
enum class forme_cellules { brutes, valeurs };

struct champ_valeur {
    QStringView texte;     // trimmed; empty: no value
    bool nombre = false;   // one number, "." or "," as its mark (never in a text column)
};

class table_valeurs {
public:
    // Rows 0..nb_analyses of the table; the layouts are chosen from the headers, and a field
    // that only some analyses carry (the concentration factor) gets its column when one has it.
    explicit table_valeurs(const grille_texte& table);

    const QStringList& entetes() const { return m_entetes; }
    // Whether output column j holds text whatever it reads like (a sample named "12").
    bool texte(qsizetype j) const { return m_textes.at(j); }
    int nb_lignes() const { return m_nb_lignes; }
    // The fields of data row r (1..), one per header; views into the table's cells.
    void champs(int r, std::vector<champ_valeur>& sortie) const;

    struct champ_plan {
        QString marque;     // the text before this field in the cell (empty for the first)
        bool garde = true;  // false: parsed past, not written (the "%" of a balance)
        bool texte = false;
    };
    struct plan_colonne {
        int colonne = 0;
        std::vector<champ_plan> champs;
    };

private:
    const grille_texte& m_table;
    std::vector<plan_colonne> m_plan;
    QStringList m_entetes;
    QList<bool> m_textes;
    int m_nb_lignes = 0;
};

// A number field as other tools read it, appended to `o`: "." for its mark, no leading "+".
void ajoute_nombre_point(QStringView nombre, QString& o);
