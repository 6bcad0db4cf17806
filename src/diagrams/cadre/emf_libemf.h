#pragma once
// The few GDI calls of an enhanced metafile, through libEMF. Its declarations of the Windows
// types stay inside emf_libemf.cpp; callers see plain C++ types only.
#include <cstdint>
#include <string>
#include <vector>

enum class sorte_emf { ligne_brisee, polygone, ellipse, texte };

struct emf_trace {
    sorte_emf sorte = sorte_emf::ligne_brisee;
    std::vector<int> xy;
    int gauche = 0, haut = 0, droite = 0, bas = 0;
    std::u16string texte, face;
    int hauteur = 0;
    bool gras = false;
    int angle = 0;
    std::uint32_t plume = 0;  // 0x00BBGGRR
    int largeur = 1;
    int style = 0;
    std::uint32_t pinceau = 0xFFFFFF;
    bool plein = false;
};

bool ecrit_emf(const std::string& chemin, int largeur, int hauteur, const std::u16string& description,
               const std::vector<emf_trace>& traces);
