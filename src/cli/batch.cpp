#include "cli/batch.h"

#include <cstdio>
#include <cstring>

bool est_commande_batch(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--batch") == 0)
            return true;
    return false;
}

int lance_batch(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    std::fprintf(stderr, "vadrolines --batch: pas encore disponible\n");
    return 2;
}
