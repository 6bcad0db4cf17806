#pragma once
// Every test run works in a temporary program folder, never in the user's own files.
#include "app/etat.h"
#include "app/rep_programme.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class environnement_vadrolines : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dossier = std::make_unique<QTemporaryDir>();
        qputenv("VADROLINES_HOME", m_dossier->path().toLocal8Bit());
        initialise_rep_programme();
    }
    void TearDown() override { m_dossier.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dossier;
};

// A fresh, empty program folder for one test; restores nothing else.
inline std::unique_ptr<QTemporaryDir> nouveau_rep_programme()
{
    auto d = std::make_unique<QTemporaryDir>();
    qputenv("VADROLINES_HOME", d->path().toLocal8Bit());
    initialise_rep_programme();
    return d;
}

// A fresh program folder for the life of the object; the folder in use before comes back at
// its end, so the tests that follow never work in a folder that no longer exists.
class rep_programme_temporaire {
public:
    rep_programme_temporaire() : m_ancien(qgetenv("VADROLINES_HOME")), m_dossier(nouveau_rep_programme()) {}
    ~rep_programme_temporaire()
    {
        m_dossier.reset();
        qputenv("VADROLINES_HOME", m_ancien);
        initialise_rep_programme();
    }
    rep_programme_temporaire(const rep_programme_temporaire&) = delete;
    rep_programme_temporaire& operator=(const rep_programme_temporaire&) = delete;

private:
    QByteArray m_ancien;
    std::unique_ptr<QTemporaryDir> m_dossier;
};
