/*
 * Replays a list of recorded strokes as GDI calls that libEMF turns into an enhanced metafile. The
 * strokes are drawn in list order, so a later one covers an earlier one. Pens, brushes and fonts
 * live for a single stroke, and the stream opened at the start is closed on both ways out once it
 * exists.
 */
#include "diagrams/cadre/emf_libemf.h"

#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <libEMF/emf.h>
#pragma GCC diagnostic pop

namespace {
// The cast relies on WCHAR being a 16-bit unit; the pointer dies with s, so the string must
// outlive the call that reads it.
const WCHAR* large(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
}  // namespace

bool ecrit_emf(const std::string& chemin, int largeur, int hauteur, const std::u16string& description,
               const std::vector<emf_trace>& traces)
{
    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f)
        return false;
    // The frame in hundredths of a millimetre: libEMF's reference device has 3.2 pixels a
    // millimetre (1024 x 768 on 320 x 240 mm), so the frame holds exactly the picture's pixels.
    RECT cadre{0, 0, static_cast<LONG>(largeur * 3125L / 100), static_cast<LONG>(hauteur * 3125L / 100)};
    // The description is "program\0picture\0\0": the library looks for the double null, so
    // it is spelled out here rather than left to the one that ends the string.
    std::u16string descriptif = description;
    if (descriptif.empty() || descriptif.back() != u'\0')
        descriptif.push_back(u'\0');
    descriptif.push_back(u'\0');
    HDC dc = CreateEnhMetaFileWithFILEW(0, f, &cadre, large(descriptif));
    if (!dc) {
        std::fclose(f);
        return false;
    }
    // One logical unit is one pixel with y downwards, which is how the strokes' coordinates are
    // given.
    SetMapMode(dc, MM_TEXT);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    for (const emf_trace& t : traces) {
        if (t.sorte == sorte_emf::texte) {
            LOGFONTW lf{};
            // A negative height asks for the character height, not the cell height with its
            // internal leading.
            lf.lfHeight = -t.hauteur;
            lf.lfEscapement = t.angle;
            lf.lfOrientation = t.angle;
            lf.lfWeight = t.gras ? FW_BOLD : FW_NORMAL;
            lf.lfCharSet = ANSI_CHARSET;
            lf.lfOutPrecision = OUT_TT_PRECIS;
            lf.lfQuality = PROOF_QUALITY;
            // At most LF_FACESIZE - 1 units are copied, so the zeroed structure keeps its
            // terminating null.
            for (size_t i = 0; i < t.face.size() && i + 1 < LF_FACESIZE; ++i)
                lf.lfFaceName[i] = t.face[i];
            HFONT police = CreateFontIndirectW(&lf);
            HGDIOBJ avant = SelectObject(dc, police);
            SetTextColor(dc, t.plume);
            ExtTextOutW(dc, t.xy.size() >= 2 ? t.xy[0] : 0, t.xy.size() >= 2 ? t.xy[1] : 0, 0, nullptr,
                        large(t.texte), static_cast<UINT>(t.texte.size()), nullptr);
            // The former font goes back first: an object still selected in a device context must
            // not be deleted.
            SelectObject(dc, avant);
            DeleteObject(police);
            continue;
        }
        HPEN plume = CreatePen(t.style, t.largeur, t.plume);
        LOGBRUSH lb{};
        lb.lbStyle = t.plein ? BS_SOLID : BS_NULL;
        lb.lbColor = t.pinceau;
        HBRUSH pinceau = CreateBrushIndirect(&lb);
        HGDIOBJ ancienne_plume = SelectObject(dc, plume);
        HGDIOBJ ancien_pinceau = SelectObject(dc, pinceau);
        const int n = static_cast<int>(t.xy.size() / 2);
        std::vector<POINT> points(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            points[static_cast<size_t>(i)] = POINT{t.xy[2 * i], t.xy[2 * i + 1]};
        if (t.sorte == sorte_emf::ligne_brisee && n >= 2)
            Polyline(dc, points.data(), n);
        else if (t.sorte == sorte_emf::polygone && n >= 2)
            Polygon(dc, points.data(), n);
        else if (t.sorte == sorte_emf::ellipse)
            Ellipse(dc, t.gauche, t.haut, t.droite, t.bas);
        SelectObject(dc, ancienne_plume);
        SelectObject(dc, ancien_pinceau);
        DeleteObject(plume);
        DeleteObject(pinceau);
    }
    HENHMETAFILE m = CloseEnhMetaFileWithFILE(dc);
    // The stream's error flag has to be read before fclose, after which f is no longer valid.
    const bool ok = m != 0 && std::ferror(f) == 0;
    if (m)
        DeleteEnhMetaFile(m);
    // fclose stands on the left so that it runs even when ok is false; it also flushes, so a full
    // disk may show up only here.
    return std::fclose(f) == 0 && ok;
}
