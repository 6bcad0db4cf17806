// Old binary workbooks (.xls, BIFF in an OLE2 file) through libfreexl, which reads the cells'
// stored values (and the values cached for formulas) and gives dates in ISO text.
#include "io/classeur.h"

#include <QFile>

#include <freexl.h>

namespace {

QString raison_freexl(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("fichier introuvable");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("mémoire insuffisante");
    default:
        return QStringLiteral("classeur .xls endommagé ou illisible (code %1)").arg(code);
    }
}

class lecteur_xls : public lecteur_classeur {
public:
    ~lecteur_xls() override
    {
        if (m_poignee)
            freexl_close(m_poignee);
    }

    bool ouvre(const QString& chemin, QString& erreur) override
    {
        const QByteArray nom = QFile::encodeName(chemin);
        const int r = freexl_open(nom.constData(), &m_poignee);
        if (r != FREEXL_OK) {
            erreur = raison_freexl(r);
            return false;
        }
        unsigned int info = 0;
        if (freexl_get_info(m_poignee, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
            erreur = QStringLiteral("classeur protégé par un mot de passe");
            return false;
        }
        unsigned int nb = 0;
        if (freexl_get_info(m_poignee, FREEXL_BIFF_SHEET_COUNT, &nb) != FREEXL_OK || nb == 0) {
            erreur = QStringLiteral("classeur sans feuille");
            return false;
        }
        for (unsigned int i = 0; i < nb && i < 65535; ++i) {
            const char* n = nullptr;
            freexl_get_worksheet_name(m_poignee, static_cast<unsigned short>(i), &n);
            m_feuilles.append(n ? QString::fromUtf8(n) : QString());
        }
        return true;
    }

    QStringList feuilles() const override { return m_feuilles; }

    bool lit_feuille(int n, feuille_classeur& feuille, QString& erreur) override
    {
        feuille = feuille_classeur();
        if (n < 1 || n > m_feuilles.size()) {
            erreur = QStringLiteral("feuille absente");
            return false;
        }
        feuille.nom = m_feuilles.at(n - 1);
        int r = freexl_select_active_worksheet(m_poignee, static_cast<unsigned short>(n - 1));
        unsigned int lignes = 0;
        unsigned short colonnes = 0;
        if (r == FREEXL_OK)
            r = freexl_worksheet_dimensions(m_poignee, &lignes, &colonnes);
        if (r != FREEXL_OK) {
            erreur = raison_freexl(r);
            return false;
        }
        const unsigned int nl = std::min<unsigned int>(lignes, k_max_lignes_classeur);
        const unsigned short nc = std::min<unsigned short>(colonnes, k_max_colonnes_classeur);
        for (unsigned int l = 0; l < nl; ++l)
            for (unsigned short c = 0; c < nc; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_poignee, l, c, &v) != FREEXL_OK)
                    continue;
                QString texte;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    texte = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    texte = texte_valeur(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    texte = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    texte = texte_date_iso(QString::fromUtf8(v.value.text_value));
                    break;
                case FREEXL_CELL_TIME:
                    texte = QString::fromUtf8(v.value.text_value);
                    break;
                default:
                    break;
                }
                if (!texte.isEmpty())
                    feuille.fixe(static_cast<int>(l) + 1, c + 1, texte);
            }
        return true;
    }

private:
    const void* m_poignee = nullptr;
    QStringList m_feuilles;
};

} // namespace

std::unique_ptr<lecteur_classeur> cree_lecteur_xls() { return std::make_unique<lecteur_xls>(); }
