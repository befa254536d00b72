// Every test program runs offscreen, in the "C" locale and in a home folder of its own.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

// Fontconfig keeps its caches to the end of the process, and LeakSanitizer cannot follow its pointers.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv) {
    const QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "LANGUAGE"})
        qunsetenv(name);
    // One 1280 x 1024 screen, whose windows get a frame as a window manager would give them. QUENVAR_TEST_SCREEN
    // ("800x600") gives a test run another size.
    const QStringList size = qEnvironmentVariable("QUENVAR_TEST_SCREEN", "1280x1024").split('x');
    const QString screens = home.filePath("screens.json");
    QFile config(screens);
    if (config.open(QIODevice::WriteOnly))
        config.write(QString(R"({"windowFrameMargins": true, "screens": [{"name": "Screen", "x": 0, "y": 0, )"
                             R"("width": %1, "height": %2, "logicalDpi": 96}]})")
                         .arg(size.value(0), size.value(1))
                         .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toUtf8());
    qputenv("LC_ALL", qEnvironmentVariable("QUENVAR_TEST_LOCALE", "C.UTF-8").toUtf8());

    testing::InitGoogleMock(&argc, argv);
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
