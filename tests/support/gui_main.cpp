// Test main for window tests: an offscreen QApplication (see tests/ui/framed_place_test.cpp), a temporary home so that nothing the
// program writes to user settings or the desktop reaches the real home folder.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Offscreen, except for the probe that a framed-window test runs on an X server of its own.
    if (qEnvironmentVariableIsEmpty("VELORAD_FRAMED_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", qgetenv("VELORAD_FRAMED_DISPLAY"));
    }
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velorad-home-XXXXXX"));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_DESKTOP_DIR", (home.path() + QStringLiteral("/Desktop")).toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
