#pragma once
// Help lines of the analysis table: what a column holds, in three lines for the fixed help
// area and the floating help. Line 1 tells the meaning, line 2 the unit or how to type the
// value, line 3 the formula or the equilibrium constants (with their log K at 25 °C) behind
// a calculated column. Every text comes from the message list, so it follows the language.
#include <QString>
#include <QStringList>

// Three lines (some possibly empty) for a header of the analysis table. A header outside the
// standard vocabulary is an extra column and gets the generic text; an empty header, three
// empty lines.
QStringList aide_de_colonne(const QString& entete);
