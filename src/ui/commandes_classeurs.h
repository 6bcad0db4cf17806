#pragma once
// The main window's workbook commands: open one or several workbooks, the sheet choice, the
// import with its log, and showing the current workbook in the spreadsheet program.
class TForm1;
class TForm_choix_xls;

void installe_commandes_classeurs(TForm1* fenetre, TForm_choix_xls* choix);

// The spreadsheet program that shows a workbook: the list file's folder and program, else
// soffice or libreoffice on PATH; empty when none is found.
#include <QString>
QString programme_tableur();
