#include "base/parallele.h"

#include "base/nombre.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void en_parallele(std::size_t nombre, const std::function<void(std::size_t)>& travail)
{
    const unsigned nb_fils = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    separateur_decimal();   // the system's separator is looked up here, not by the threads
    std::atomic<std::size_t> suivante{0};
    auto boucle = [&] {
        collecte_notices_nombre notices;
        for (std::size_t c; (c = suivante.fetch_add(1)) < nombre;)
            travail(c);
    };
    std::vector<std::thread> fils;
    for (unsigned f = 1; f < nb_fils && f < nombre; ++f) {
        try {
            fils.emplace_back(boucle);
        } catch (const std::system_error&) {
            break;   // the threads there are take the rest
        }
    }
    boucle();
    for (std::thread& f : fils)
        f.join();
}
