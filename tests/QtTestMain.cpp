// Test main for the programs that drive Qt widgets: one QApplication (offscreen unless a display
// is chosen) and the C number format, as the editor itself uses.
#include <clocale>

#include <QApplication>
#include <gtest/gtest.h>

#include "resources/ResourceLog.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // The definition and texture readers log every line they parse; the tests check results instead.
    setResourceLogSink([](const std::string&) {});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
