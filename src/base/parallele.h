#pragma once
// Work shared out over a few threads (at most eight), one item at a time, the calling thread
// taking its share. The items must touch nothing shared; number notices raised on a thread are
// dropped there (the caller reports unreadable cells itself).
#include <cstddef>
#include <functional>

void en_parallele(std::size_t nombre, const std::function<void(std::size_t)>& travail);
