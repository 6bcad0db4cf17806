#pragma once
// Comma text of the saved constants table and of the built-in rows: tokens separated by
// blanks, control characters or one comma; a double-quoted token may hold any of them
// ("" stands for one quote). On writing, a cell holding a blank, a control character, a
// quote or a comma is quoted.
#include <QString>
#include <QStringList>

QStringList decoupe_texte_virgule(const QString& ligne);
QString joint_texte_virgule(const QStringList& cellules);
