#pragma once
// The functions of libxlsxwriter, gathered in one table so the model workbooks and the tests'
// fixture makers call the library the same way.
#include <xlsxwriter.h>

#include <QString>

struct api_xlsxwriter {
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
    decltype(&::worksheet_write_formula_num) worksheet_write_formula_num = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::worksheet_write_formula_str) worksheet_write_formula_str = nullptr;
    decltype(&::worksheet_write_comment_opt) worksheet_write_comment_opt = nullptr;
    decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::format_set_bg_color) format_set_bg_color = nullptr;
    decltype(&::format_set_italic) format_set_italic = nullptr;
    decltype(&::workbook_set_properties) workbook_set_properties = nullptr;
};

// The library's functions (never null: the library is linked).
const api_xlsxwriter* xlsxwriter(QString* erreur = nullptr);
