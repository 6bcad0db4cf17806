#pragma once
// `--option NAME=VALUE` of the batch command: the fields of the windows that draw or compute
// without the table's own settings (the titration, the correlation matrix, the extraction).
// Each name is the window's prefix, a dot and the field ("titrage.pKa1=4.75",
// "correlation.groupe=3"); the options of the calculation pass go by their settings key
// ("coef_085_TDS_EC=0.8") and the correction factors by column ("facteur.Na=2").
#include "chem/calcul.h"
#include "chem/correlation.h"
#include "diagrams/korjinski/korjinski.h"
#include "diagrams/riverside/riverside.h"
#include "diagrams/titrage/titrage.h"
#include "groups/extraction_groupes.h"

#include <QMap>
#include <QString>
#include <QStringList>

using reglages_batch = QMap<QString, QString>;

// Every name --option knows, for --help and the error line.
QStringList noms_reglages_batch();
// "NAME=VALUE" added to the map; false with a reason for an unknown name or no "=".
bool lit_reglage_batch(const QString& argument, reglages_batch& r, QString& erreur);
// The window's defaults changed by the "titrage." settings; false with the first value that
// cannot be used (as the window refuses it).
bool options_titrage_depuis(const reglages_batch& r, options_titrage& o, QString& erreur);
options_correlation options_correlation_depuis(const reglages_batch& r);

// The options of the pass given on the command line, over those of the settings file already
// in `o`; false with the first value that cannot be used.
bool options_corrections_depuis(const reglages_batch& r, options_calcul& o, QString& erreur);
// The "extraction." fields for --extract, the columns looked up in `t`; false with a reason
// (a column that is not in the table, a value that is not accepted).
bool options_extraction_depuis(const reglages_batch& r, const grille_texte& t, options_extraction& o,
                               QString& erreur);

// The "irrigation." fields over the layout already chosen in `o` (conductivity measured or
// calculated, the ordinate); false with the first value not accepted.
bool options_irrigation_depuis(const reglages_batch& r, options_riverside& o, QString& erreur);
// The "korjinski." fields: the mineral file, then the minerals marked, the three axes, the
// value of Z (`z_donne` set when given), temperature, resolution and scales.
bool options_korjinski_depuis(const reglages_batch& r, diagramme_korjinski& d, bool& z_donne, QString& erreur);
// "piper.figure": the Piper figure (global, cations or anions) into `figure`.
bool options_piper_depuis(const reglages_batch& r, int& figure, QString& erreur);
