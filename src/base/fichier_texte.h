#pragma once
// The one home of file text: encoding of the 8-bit files, line ends, atomic saves.
// Read: UTF-8 when the bytes start with a BOM or are valid UTF-8, else Windows-1252.
// Write: Windows-1252 when every character fits, else UTF-8 with a BOM; lines end with CR LF.
#include <QByteArray>
#include <QString>
#include <QStringList>

QString decode_8bits(const QByteArray& octets);
QByteArray encode_8bits(const QString& texte);
bool tient_en_windows1252(const QString& texte);

// Splits on CR LF, LF or CR. A final line end does not make an extra empty line.
QStringList decoupe_lignes(const QString& texte);

// Reads a whole 8-bit file as lines. ok (optional) is false when it cannot be opened.
QStringList lire_lignes(const QString& chemin, bool* ok = nullptr);

// Text tables written by other programs: UTF-16 (little or big endian) when the bytes start
// with its BOM, as a spreadsheet's "Unicode text" is; otherwise as an 8-bit file. NUL bytes
// without a BOM (UTF-16 saved without one, or no text at all) are not guessed at.
enum class lecture_source { lu, illisible, utf16_sans_bom };
QString decode_source(const QByteArray& octets, lecture_source* etat = nullptr);
QStringList lire_lignes_source(const QString& chemin, lecture_source* etat = nullptr);
QString lire_texte(const QString& chemin, bool* ok = nullptr);

// Writes lines joined and ended by CR LF. atomique: through QSaveFile, so a failure or a
// crash mid-save leaves the previous file whole. Returns false on any failure.
bool ecrire_lignes(const QString& chemin, const QStringList& lignes, bool atomique = false);
bool ecrire_texte(const QString& chemin, const QString& texte, bool atomique = false);
bool ecrire_octets(const QString& chemin, const QByteArray& octets, bool atomique = false);
