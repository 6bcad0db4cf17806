#include "io/bibliotheque_xlsxwriter.h"

#include <dlfcn.h>

namespace {

struct chargement {
    api_xlsxwriter api;
    bool pret = false;
    QString erreur;
};

template <typename T>
bool prend(void* bibliotheque, const char* nom, T& fonction)
{
    fonction = reinterpret_cast<T>(dlsym(bibliotheque, nom));
    return fonction != nullptr;
}

chargement charge()
{
    chargement c;
    // RTLD_DEEPBIND: the library's own calls go to its own zip library first.
    void* b = nullptr;
    for (const char* nom : {"libxlsxwriter.so.4", "libxlsxwriter.so"})
        if ((b = dlopen(nom, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND)))
            break;
    if (!b) {
        const char* e = dlerror();
        c.erreur = QStringLiteral("libxlsxwriter introuvable : ") + QString::fromLocal8Bit(e ? e : "");
        return c;
    }
    api_xlsxwriter& a = c.api;
    c.pret = prend(b, "workbook_new", a.workbook_new) && prend(b, "workbook_new_opt", a.workbook_new_opt)
             && prend(b, "workbook_add_worksheet", a.workbook_add_worksheet)
             && prend(b, "workbook_add_format", a.workbook_add_format) && prend(b, "workbook_close", a.workbook_close)
             && prend(b, "format_set_num_format", a.format_set_num_format)
             && prend(b, "format_set_bold", a.format_set_bold)
             && prend(b, "worksheet_write_number", a.worksheet_write_number)
             && prend(b, "worksheet_write_string", a.worksheet_write_string)
             && prend(b, "worksheet_write_datetime", a.worksheet_write_datetime)
             && prend(b, "worksheet_write_formula_num", a.worksheet_write_formula_num)
             && prend(b, "worksheet_freeze_panes", a.worksheet_freeze_panes);
    if (!c.pret)
        c.erreur = QStringLiteral("libxlsxwriter incomplète");
    return c;
}

} // namespace

const api_xlsxwriter* xlsxwriter(QString* erreur)
{
    static const chargement c = charge();
    if (!c.pret && erreur)
        *erreur = c.erreur;
    return c.pret ? &c.api : nullptr;
}
