#pragma once
// The one process-wide state of the program.
//
// Everything that lives for the whole process and is not a constant is held here: the
// application frame's fields below, and one share (`partie<T>()`) per piece kept by a layer
// above — the analysis table and the column observers (table/), the ion table and the
// constants (chem/), the group table and its grids (groups/), the data-file sections and
// the column-recognition cache (io/), the batch notices (cli/), the diagram windows' own
// options as they come. A layer reaches its share through its usual accessor
// (`tableau_principal()`, `table_ions()`, …), so core functions still take what they work
// on as arguments and only those accessors know where it lives.
//
// Not here, on purpose: the windows themselves (ui/fenetres keeps the objects, which own
// their widgets), the group-change notifier (signals, no data), and the two hooks of the
// number module that sit below this layer (the decimal separator a test forces, the
// signaller of unreadable numbers).
//
// `reinitialise_etat()` puts everything back as at start, the program and temporary folders
// excepted (and the decimal separator a test may have forced: it stands for the system's); tests
// call it to begin from a fresh process. Each share stays at its address (views and windows
// keep pointers to the grids): a reset clears it in place — through its `reinitialise()` when
// it has one, else by assigning a fresh value.
//
// Only the main thread touches the state. Work done on other threads gets what it needs as
// arguments and hands its results back; it never reads or writes anything here.
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

class etat_programme {
public:
    QString rep_programme;       // program folder, always ending with "/"
    QString rep_tmp;             // the user's temporary folder
    QString fichier_parametres;  // rep_programme + "~vadrolines.~prm"
    QString fichier_langue = QStringLiteral("Vadroline_lng.fr.txt");
    QString fichier_a_ouvrir;    // path given on the command line
    bool donnees_modifiees = false;
    bool arret_demande = false;  // the user asked to stop the running long operation
    QStringList fichiers_recents = QStringList(5);

    // The one T of the process, made on first use.
    template <class T>
    T& partie()
    {
        const std::size_t i = indice<T>();
        if (partie_base* p = m_parties[i].load(std::memory_order_acquire))
            return static_cast<partie_de<T>*>(p)->valeur;
        return static_cast<partie_de<T>*>(cree(i, [] { return new partie_de<T>; }))->valeur;
    }

    // Everything as at start, the folders excepted.
    void reinitialise();

    static constexpr std::size_t nb_parties_max = 64;

private:
    struct partie_base {
        virtual ~partie_base() = default;
        virtual void reinitialise() = 0;
    };
    template <class T>
    struct partie_de final : partie_base {
        partie_de() : valeur() {}
        T valeur;
        void reinitialise() override
        {
            if constexpr (requires(T& t) { t.reinitialise(); })
                valeur.reinitialise();
            else
                valeur = T{};
        }
    };

    static std::size_t nouvel_indice();
    template <class T>
    static std::size_t indice()
    {
        static const std::size_t i = nouvel_indice();
        return i;
    }
    template <class F>
    partie_base* cree(std::size_t i, F fabrique)
    {
        std::lock_guard<std::mutex> verrou(m_creation);
        partie_base* p = m_parties[i].load(std::memory_order_relaxed);
        if (p == nullptr) {
            p = fabrique();
            m_parties[i].store(p, std::memory_order_release);
        }
        return p;
    }

    std::atomic<partie_base*> m_parties[nb_parties_max] = {};
    std::mutex m_creation;
};

etat_programme& etat();
void reinitialise_etat();
