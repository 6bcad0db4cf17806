#pragma once
// Small .xls workbooks written record by record, for the cases the fixtures do not hold (strings
// split across CONTINUE records, packed numbers, BIFF5 code pages) and for a large sheet. The
// compound file is the plainest one: 512-byte sectors, the FAT in the header's own list.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace xls_test {

inline void ajoute_u16(QByteArray& b, quint16 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

inline void ajoute_u32(QByteArray& b, quint32 v)
{
    ajoute_u16(b, static_cast<quint16>(v & 0xFFFF));
    ajoute_u16(b, static_cast<quint16>(v >> 16));
}

inline void ajoute_f64(QByteArray& b, double x)
{
    quint64 v;
    std::memcpy(&v, &x, 8);
    ajoute_u32(b, static_cast<quint32>(v & 0xFFFFFFFF));
    ajoute_u32(b, static_cast<quint32>(v >> 32));
}

inline QByteArray enregistrement(quint16 type, const QByteArray& donnees)
{
    QByteArray b;
    ajoute_u16(b, type);
    ajoute_u16(b, static_cast<quint16>(donnees.size()));
    return b + donnees;
}

// Row, column and XF: the head of every cell record.
inline QByteArray tete(int ligne, int colonne, int xf = 0)
{
    QByteArray b;
    ajoute_u16(b, static_cast<quint16>(ligne));
    ajoute_u16(b, static_cast<quint16>(colonne));
    ajoute_u16(b, static_cast<quint16>(xf));
    return b;
}

inline QByteArray nombre(int ligne, int colonne, double x, int xf = 0)
{
    QByteArray d = tete(ligne, colonne, xf);
    ajoute_f64(d, x);
    return enregistrement(0x0203, d);
}

inline QByteArray rk(int ligne, int colonne, quint32 valeur, int xf = 0)
{
    QByteArray d = tete(ligne, colonne, xf);
    ajoute_u32(d, valeur);
    return enregistrement(0x027E, d);
}

inline QByteArray labelsst(int ligne, int colonne, quint32 indice)
{
    QByteArray d = tete(ligne, colonne);
    ajoute_u32(d, indice);
    return enregistrement(0x00FD, d);
}

// A BIFF8 string with a 16-bit count, 8-bit characters when they fit, else UTF-16.
inline QByteArray chaine16(const QString& t)
{
    QByteArray b;
    ajoute_u16(b, static_cast<quint16>(t.size()));
    bool latin = true;
    for (QChar c : t)
        latin = latin && c.unicode() < 256;
    b.append(latin ? '\0' : '\x01');
    if (latin) {
        b += t.toLatin1();
    } else {
        for (QChar c : t)
            ajoute_u16(b, c.unicode());
    }
    return b;
}

struct feuille {
    QString nom;
    QByteArray cellules;   // the cell records between the sheet's BOF and EOF
};

inline QByteArray bof(bool biff8, quint16 sorte)
{
    QByteArray d;
    ajoute_u16(d, biff8 ? 0x0600 : 0x0500);
    ajoute_u16(d, sorte);
    d += QByteArray(biff8 ? 12 : 4, '\0');
    return enregistrement(0x0809, d);
}

// The workbook stream: globals (the BOF, `globaux`, one BOUNDSHEET per sheet, EOF), then the
// sheets. Names are 8-bit (BIFF8 compressed, or Latin-1 for BIFF5).
inline QByteArray flux(const QByteArray& globaux, const QList<feuille>& feuilles, bool biff8 = true)
{
    QByteArray debut = bof(biff8, 0x0005) + globaux;
    qsizetype taille_liste = 0;
    for (const feuille& f : feuilles)
        taille_liste += 4 + 7 + f.nom.toLatin1().size() + (biff8 ? 1 : 0);
    qsizetype position = debut.size() + taille_liste + 4;
    QByteArray liste, corps;
    for (const feuille& f : feuilles) {
        QByteArray d;
        ajoute_u32(d, static_cast<quint32>(position));
        ajoute_u16(d, 0);
        d.append(static_cast<char>(f.nom.toLatin1().size()));
        if (biff8)
            d.append('\0');
        d += f.nom.toLatin1();
        liste += enregistrement(0x0085, d);
        const QByteArray s = bof(biff8, 0x0010) + f.cellules + enregistrement(0x000A, {});
        corps += s;
        position += s.size();
    }
    return debut + liste + enregistrement(0x000A, {}) + corps;
}

// An OLE2 compound file holding `octets` as its "Workbook" (or "Book") stream.
inline QByteArray ole2(QByteArray octets, const QString& nom_flux = QStringLiteral("Workbook"))
{
    constexpr int secteur = 512;
    // Below 4096 bytes a stream would live in the mini stream: padding after the last EOF
    // keeps it in plain sectors.
    if (octets.size() < 4096)
        octets += QByteArray(4096 - octets.size(), '\0');
    const quint32 nb_flux = static_cast<quint32>((octets.size() + secteur - 1) / secteur);
    quint32 nb_fat = 1;
    while (nb_fat * (secteur / 4) < nb_fat + 1 + nb_flux)
        ++nb_fat;
    Q_ASSERT(nb_fat <= 109);
    QByteArray b;
    b += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    ajoute_u16(b, 0x3E);
    ajoute_u16(b, 3);
    ajoute_u16(b, 0xFFFE);
    ajoute_u16(b, 9);
    ajoute_u16(b, 6);
    b += QByteArray(6, '\0');
    ajoute_u32(b, 0);          // directory sectors (none counted in version 3)
    ajoute_u32(b, nb_fat);
    ajoute_u32(b, nb_fat);     // first directory sector, after the FAT
    ajoute_u32(b, 0);
    ajoute_u32(b, 4096);       // mini stream cutoff
    ajoute_u32(b, 0xFFFFFFFE); // no mini FAT
    ajoute_u32(b, 0);
    ajoute_u32(b, 0xFFFFFFFE); // no DIFAT
    ajoute_u32(b, 0);
    for (quint32 i = 0; i < 109; ++i)
        ajoute_u32(b, i < nb_fat ? i : 0xFFFFFFFF);
    QByteArray fat;
    for (quint32 i = 0; i < nb_fat; ++i)
        ajoute_u32(fat, 0xFFFFFFFD);
    ajoute_u32(fat, 0xFFFFFFFE);  // the one directory sector
    const quint32 premier = nb_fat + 1;
    for (quint32 i = 0; i < nb_flux; ++i)
        ajoute_u32(fat, i + 1 < nb_flux ? premier + i + 1 : 0xFFFFFFFE);
    fat += QByteArray(nb_fat * secteur - fat.size(), '\xFF');
    QByteArray dir;
    const auto entree = [&dir](const QString& nom, int type, quint32 depart, quint32 taille, quint32 enfant) {
        QByteArray e;
        for (QChar c : nom)
            ajoute_u16(e, c.unicode());
        e += QByteArray(64 - e.size(), '\0');
        ajoute_u16(e, static_cast<quint16>((nom.size() + 1) * 2));
        e.append(static_cast<char>(type));
        e.append('\x01');
        ajoute_u32(e, 0xFFFFFFFF);
        ajoute_u32(e, 0xFFFFFFFF);
        ajoute_u32(e, enfant);
        e += QByteArray(0x74 - e.size(), '\0');
        ajoute_u32(e, depart);
        ajoute_u32(e, taille);
        ajoute_u32(e, 0);
        dir += e;
    };
    entree(QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0, 1);
    entree(nom_flux, 2, premier, static_cast<quint32>(octets.size()), 0xFFFFFFFF);
    dir += QByteArray(secteur - dir.size(), '\0');
    octets += QByteArray(nb_flux * secteur - octets.size(), '\0');
    return b + QByteArray(secteur - b.size(), '\0') + fat + dir + octets;
}

} // namespace xls_test
