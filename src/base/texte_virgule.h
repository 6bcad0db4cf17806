#pragma once
// Comma text: the one row format of the data file and of every grid saved to a file.
// Write: cells joined by ","; a cell holding a blank, a control character, a double quote or
// a comma is put between double quotes, inner quotes doubled; a row of one empty cell is "".
// A line break inside a cell would split the line-based file, so inside quotes it is written
// as "n (line feed) or "r (carriage return): a quote followed by a letter never occurs in a
// quoted field otherwise, so older files read as before and the cell comes back identical.
// A cell of exactly one blank is written as an empty field, because the reader turns an
// empty field into one blank; an empty last cell is written "" so the row keeps its width
// (a final comma adds no field). So a file read and written again is byte-identical.
#include <QString>
#include <QStringList>

QString ecrire_texte_virgule(const QStringList& cellules);
// The same quoting without the two mends above: every empty cell is an empty field, even the
// last, and a cell of one blank is quoted. For a file read back into a grid of fixed width
// whose empty fields stay empty (the saved constants table): its bytes then stay the same.
QString ecrire_texte_virgule_simple(const QStringList& cellules);
// The fields of one line, as read (empty fields are empty texts here).
QStringList lire_texte_virgule(QStringView ligne);

// The fields of the text as `colonnes` cells from the left: an empty field becomes a cell of
// one blank; fields beyond the count are dropped.
QStringList cellules_depuis_virgule(QStringView texte, int colonnes);
