#pragma once
// The three lines of help that the XY window shows for the control under the pointer, found
// by the control's object name.
#include <QString>
#include <QStringList>

// Three lines (some empty) for the control named `nom`; an empty list when it has none.
QStringList aide_controle_xy(const QString& nom);
