/*
 * Finds, replaces and inserts the data file's sections by name. The fixed name list gives each
 * known section a rank, which decides where a new one goes. Counted sections are built and read
 * through the same replace and lookup.
 */
#include "document/sections_dia.h"

namespace {
// Gives -1 for a name outside the layout.
int indice_connu(const QString& ligne) { return static_cast<int>(noms_sections_dia().indexOf(ligne.trimmed())); }
}  // namespace

const QStringList& noms_sections_dia()
{
    static const QStringList noms = {
        QStringLiteral("~GROUPES LEGENDES"),
        QStringLiteral("~PIPER"),
        QStringLiteral("~PIPER_tableau"),
        QStringLiteral("~COULEURS DES GROUPES"),
        QStringLiteral("~SCHOELLER"),
        QStringLiteral("~SCHOELLER_tableau"),
        QStringLiteral("~STIFF"),
        QStringLiteral("~STIFF_tableau"),
        QStringLiteral("~XY"),
        QStringLiteral("~XY_tableaau_1"),
        QStringLiteral("~XY_tableaau_2"),
        QStringLiteral("~XY_tableaau_3"),
        QStringLiteral("~& piper étiquettes xy_i_A"),
        QStringLiteral("~& piper étiquettes xy_i_L"),
        QStringLiteral("~& piper étiquettes xy_i_C"),
        QStringLiteral("~& XY étiquettes xy_i"),
    };
    return noms;
}

// The pointer is into the list itself, so it must not be kept across an insertion or removal.
const section_dia* donnees_dia::section(const QString& nom) const
{
    for (const section_dia& s : sections)
        if (s.nom == nom)
            return &s;
    return nullptr;
}

void donnees_dia::fixe_section(const QString& nom, const QStringList& lignes)
{
    for (section_dia& s : sections)
        if (s.nom == nom) {
            s.lignes = lignes;
            return;
        }
    // Insert before the first known section that comes later in the layout.
    const int rang = indice_connu(nom);
    qsizetype position = sections.size();
    if (rang >= 0)
        for (qsizetype i = 0; i < sections.size(); ++i) {
            // A stored unknown section ranks -1 and never stops the search. With ~PIPER (1) and
            // ~XY (8) stored, ~STIFF (6) goes in at index 1; a new unknown name goes last.
            const int autre = indice_connu(sections.at(i).nom);
            if (autre > rang) {
                position = i;
                break;
            }
        }
    sections.insert(position, section_dia{nom, lignes});
}

void donnees_dia::fixe_section_simple(const QString& nom, const QStringList& donnees)
{
    QStringList l;
    l.reserve(donnees.size() + 1);
    l << QString::number(donnees.size());
    l += donnees;
    fixe_section(nom, l);
}

QStringList donnees_dia::donnees_section(const QString& nom) const
{
    const section_dia* s = section(nom);
    if (!s || s->lignes.isEmpty())
        return {};
    // The count line is dropped without being read, so the result's length follows the lines
    // stored.
    return s->lignes.mid(1);
}
