#pragma once
// The one home of file text: encoding of the 8-bit files, line ends, atomic saves.
// Read: UTF-8 when the bytes start with a BOM or are valid UTF-8, else Windows-1252.
// Write: Windows-1252 when every character fits, else UTF-8 with a BOM; lines end with CR LF.
// Exports for other Linux tools (R, pandas, spreadsheets) are UTF-8 without BOM, lines LF.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

// Every file the program writes goes through enregistre_octets. A regular file is written to
// an unnamed temporary in its own folder, flushed to disk, then renamed over the target: a
// failure or a kill mid-save leaves the old file or the new one whole, and no temporary beside
// it. The target keeps its mode; a new file takes the umask's. A file without write permission
// is refused, even for root. A device, FIFO or socket is written through in place, never
// replaced (so /dev/null works as an output); a symbolic link writes what it points to.
struct resultat_ecriture {
    bool ok = false;
    // On failure, why in a few French words ("le disque est plein"), and the same as a
    // sentence naming the file, for a message on its own.
    QString cause;
    QString raison;
    explicit operator bool() const { return ok; }
};
resultat_ecriture enregistre_octets(const QString& chemin, const QByteArray& octets);

// Why, for a system error number met while writing chemin (ENOSPC: disk full, ...).
QString cause_ecriture(const QString& chemin, int erreur_systeme);
resultat_ecriture echec_ecriture(const QString& chemin, const QString& cause);

// For the libraries that only write to a path: the writer is given a path to an anonymous
// file in memory, and its bytes are returned (nullopt when it failed), ready for
// enregistre_octets. Nothing is left on any disk if the process dies meanwhile.
std::optional<QByteArray> octets_ecrits_par(const std::function<bool(const QString& chemin)>& ecrivain);

// Lines joined and ended by CR LF, through enregistre_octets. False on any failure.
bool ecrire_lignes(const QString& chemin, const QStringList& lignes);
bool ecrire_texte(const QString& chemin, const QString& texte);
bool ecrire_octets(const QString& chemin, const QByteArray& octets);
resultat_ecriture enregistre_lignes(const QString& chemin, const QStringList& lignes);

// Exports read by other tools of this system (R's read.delim, pandas, a spreadsheet's text
// import): UTF-8 without BOM, every line ended by LF. The readers above take them back.
QByteArray octets_export(const QStringList& lignes);
resultat_ecriture enregistre_lignes_export(const QString& chemin, const QStringList& lignes);
// A text already made of lines (CR LF, LF or CR between them) written the same way.
resultat_ecriture enregistre_texte_export(const QString& chemin, const QString& texte);
