#pragma once
// Workbooks made by the tests themselves: the example sheet with libxlsxwriter, and small zip
// workbooks written part by part for the cases a writer library never produces. The copies in
// classeurs/ were made once from that sheet with LibreOffice (soffice --headless --convert-to
// ods, then xls and xlsx from the .ods); formules.xls from a small flat .fods of formulas.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "io/archive_classeur.h"
#include "io/bibliotheque_xlsxwriter.h"

// The example sheet: a place line, a header on row 3, three samples with a date, a date with
// a time, a percentage, a formula with its cached value, a "<" value and a missing Ca.
inline bool ecrit_classeur_exemple(const char* chemin)
{
    const api_xlsxwriter* x = xlsxwriter();
    lxw_workbook* wb = x->workbook_new(chemin);
    if (!wb)
        return false;
    lxw_worksheet* ws = x->workbook_add_worksheet(wb, "Analyses");
    lxw_worksheet* notes = x->workbook_add_worksheet(wb, "Notes");
    lxw_format* date = x->workbook_add_format(wb);
    x->format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* date_heure = x->workbook_add_format(wb);
    x->format_set_num_format(date_heure, "dd/mm/yyyy hh:mm");
    lxw_format* pourcent = x->workbook_add_format(wb);
    x->format_set_num_format(pourcent, "0.0%");
    x->worksheet_write_string(ws, 0, 0, "Lieu : Tarn amont", nullptr);
    const char* entetes[] = {"Nom", "Libellé", "Date", "T°C", "pH", "Ca", "Mg", "Na",
                             "K",   "HCO3",    "Cl",   "SO4", "NO3", "Taux", "Calcul"};
    for (int c = 0; c < 15; ++c)
        x->worksheet_write_string(ws, 2, static_cast<lxw_col_t>(c), entetes[c], nullptr);
    struct echantillon {
        const char* nom;
        const char* libelle;
        lxw_datetime date;
        bool avec_heure;
        double t, ph, ca, mg, na, k, hco3, cl, so4;
        const char* no3;
        double taux;
        const char* formule;
        double calcul;
    };
    const echantillon e[] = {
        {"Tarn14-A", "F.12", {2021, 3, 4, 0, 0, 0}, false, 12.5, 7.2, 45.3, 12.1, 8.4, 1.2, 180.5, 15.2, 22.3, "5.6",
         0.125, "=F4*2", 90.6},
        {"Tarn14-B", "lab 2", {2021, 3, 5, 10, 15, 0}, true, 11, 7.85, -1, 10.4, 6.1, 0.9, 150.25, 12, 18.7, "<0.01",
         0.035, "=G5*2", 20.8},
        {"Source C", "3", {2020, 12, 31, 0, 0, 0}, false, 9.75, 6.9, 60.123456789012, 8.2, 5, 1.05, 210, 9.9, 30.1, "12",
         1, "=F6*2", 120.246913578024},
    };
    for (int i = 0; i < 3; ++i) {
        const lxw_row_t r = static_cast<lxw_row_t>(3 + i);
        const echantillon& s = e[i];
        x->worksheet_write_string(ws, r, 0, s.nom, nullptr);
        x->worksheet_write_string(ws, r, 1, s.libelle, nullptr);
        lxw_datetime d = s.date;
        x->worksheet_write_datetime(ws, r, 2, &d, s.avec_heure ? date_heure : date);
        const double v[] = {s.t, s.ph, s.ca, s.mg, s.na, s.k, s.hco3, s.cl, s.so4};
        for (int c = 0; c < 9; ++c)
            if (v[c] >= 0)
                x->worksheet_write_number(ws, r, static_cast<lxw_col_t>(3 + c), v[c], nullptr);
        if (s.no3[0] == '<')
            x->worksheet_write_string(ws, r, 12, s.no3, nullptr);
        else
            x->worksheet_write_number(ws, r, 12, QByteArray(s.no3).toDouble(), nullptr);
        x->worksheet_write_number(ws, r, 13, s.taux, pourcent);
        x->worksheet_write_formula_num(ws, r, 14, s.formule, nullptr, s.calcul);
    }
    x->worksheet_write_string(notes, 0, 0, "rien", nullptr);
    return x->workbook_close(wb) == LXW_NO_ERROR;
}

// A zip workbook written part by part (name, content).
inline bool ecrit_zip(const QString& chemin, const QList<QPair<QString, QByteArray>>& parties)
{
    return ecrit_archive(chemin, parties);
}

// A minimal .xlsx around one sheet's XML (<sheetData>... and what follows it).
inline bool ecrit_xlsx_minimal(const QString& chemin, const QByteArray& donnees_feuille, const QByteArray& chaines = {},
                               bool systeme_1904 = false, const QByteArray& styles = {})
{
    QList<QPair<QString, QByteArray>> p;
    p.append({QStringLiteral("[Content_Types].xml"),
              "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    p.append({QStringLiteral("xl/workbook.xml"),
              QByteArray("<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">")
                  + (systeme_1904 ? "<workbookPr date1904=\"1\"/>" : "")
                  + "<sheets><sheet name=\"Une\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"});
    p.append({QStringLiteral("xl/_rels/workbook.xml.rels"),
              "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId7\" Type=\"x\" Target=\"worksheets/feuille_a.xml\"/></Relationships>"});
    p.append({QStringLiteral("xl/worksheets/feuille_a.xml"),
              "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                  + donnees_feuille + "</worksheet>"});
    if (!chaines.isEmpty())
        p.append({QStringLiteral("xl/sharedStrings.xml"),
                  "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + chaines
                      + "</sst>"});
    if (!styles.isEmpty())
        p.append({QStringLiteral("xl/styles.xml"),
                  "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      + styles + "</styleSheet>"});
    return ecrit_zip(chemin, p);
}
