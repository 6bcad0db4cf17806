/*
 * Fills one constant table with the addresses of the linked libxlsxwriter functions and hands out
 * a pointer to it.
 */
#include "io/bibliotheque_xlsxwriter.h"

const api_xlsxwriter* xlsxwriter(QString*)
{
    // Values are matched to members by position: swapping two with the same signature, such as
    // bold and italic, would still compile.
    static const api_xlsxwriter a{&::workbook_new,          &::workbook_new_opt,        &::workbook_add_worksheet,
                                  &::workbook_add_format,   &::workbook_close,          &::format_set_num_format,
                                  &::format_set_bold,       &::worksheet_write_number,  &::worksheet_write_string,
                                  &::worksheet_write_datetime, &::worksheet_write_formula_num,
                                  &::worksheet_freeze_panes,  &::worksheet_write_formula_str,
                                  &::worksheet_write_comment_opt, &::worksheet_write_blank, &::worksheet_set_column,
                                  &::format_set_bg_color,   &::format_set_italic,       &::workbook_set_properties};
    return &a;
}
