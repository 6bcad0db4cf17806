#pragma once
// The sections of the data file after "~DONNEES": group legends and colours and the settings
// of the diagram windows, kept as the file's lines so a file made elsewhere loses nothing.
#include <QList>
#include <QString>
#include <QStringList>

// One section after "~DONNEES": its name line and, verbatim, every line after it up to the
// next section (its count line first). Sections whose window is not built are written back
// exactly as read, so nothing of a file made elsewhere is lost.
struct section_dia {
    QString nom;
    QStringList lignes;
};

struct donnees_dia {
    QList<section_dia> sections;  // in file order, unknown sections included
    bool ancien_format = false;   // the older layout: table rows only

    const section_dia* section(const QString& nom) const;
    // Replaces the section of that name, or inserts it at its place in the layout.
    void fixe_section(const QString& nom, const QStringList& lignes);
    // Count line plus data lines, for the sections made of N lines after their count.
    void fixe_section_simple(const QString& nom, const QStringList& donnees);
    // The data lines of such a section (after its count), empty when absent.
    QStringList donnees_section(const QString& nom) const;
};

// The section names of the current layout after "~DONNEES", in the order they are written.
const QStringList& noms_sections_dia();
