/*
 * Runs the window tests without a display; the platform must be set before QApplication is built.
 */
#include "commun/environnement_test.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new environnement_vadrolines);
    return RUN_ALL_TESTS();
}
