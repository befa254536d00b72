/*
 * Loads settings files with usual, odd and missing values and compares the whole store with one
 * expected line of text. Other tests write the store back, change the locale in between, or make
 * the disk refuse, and then look at the file and at the messages shown.
 */
#include "core/environment.h"
#include "core/locale_info.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "core/settings_store.h"
#include "support/core_fixture.h"

#include <QLocale>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>

namespace {

struct Settings : CoreFixture {
    static std::string Store() {
        std::ostringstream text;
        // Puts a bar after each value, so an empty one still shows as "||". The unary plus on some
        // getters turns a one-byte integer into an int, which would otherwise print as a
        // character.
        const auto put = [&](const auto&... values) { ((text << values << '|'), ...); };
        put(+PREFS_GetComPort(), PREFS_GetBaudRate(), PREFS_GetLastBaudRate(), PREFS_GetLastComPort(),
            PREFS_GetAutoDetect(), PREFS_GetInitWait(), +PREFS_GetProtocol());
        put(PREFS_GetVehicleName(), +PREFS_GetFuelType(), PREFS_GetEngineSize(), PREFS_GetEfficiency());
        for (std::uint8_t gear = 1; gear <= 8; ++gear)
            put(PREFS_GetGearSpeed(gear));
        put(+PREFS_GetUnit(), PREFS_GetFuelPrice(), PREFS_GetCurrency(), PREFS_GetMode2WithMode3(),
            PREFS_GetSaveDiagBeforeErase(), PREFS_GetThread1ms());
        put(PREFS_GetCompanyName(), PREFS_GetLogoPath(), PREFS_GetTitleColor(), PREFS_GetDetailsLineNb());
        for (std::int32_t line = 0; line < PREFS_GetDetailsLineNb(); ++line)
            put(PREFS_GetDetailsLine(line));
        return text.str();
    }

    const std::string path = UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini");
};

TEST_F(Settings, AnEmptyFileAndTheDefaultFileGiveTheSameDefaults) {
    // The currency and the decimal sign depend on the locale, so it is fixed before the "$" is
    // expected.
    SYS_InitLocale(QLocale("en_US"));
    // The first round loads with no file in place, the second with the copied default file.
    for (const bool withDefaultFile : {false, true}) {
        if (withDefaultFile)
            PREFS_CreateSettingsFile();
        PREFS_LoadAll(PrefsIniFile());
        EXPECT_EQ(Store(), "1|38400|38400|1|1|10|0||1|1900|100|0|0|0|0|0|0|0|0|1|0|$|1|1|1|||8421504|0|");
        EXPECT_EQ(PREFS_ReadLastScriptPath(), SYS_GetAppFolder() + "/script");
        EXPECT_EQ(PREFS_ReadLastBrandUsed(), "");
        EXPECT_EQ(PREFS_ReadInterfaceType(), 0);
        EXPECT_EQ(PREFS_ReadDashWidth(), -1);
        EXPECT_TRUE(SCH_IsFastPollEnabled());
    }
}

TEST_F(Settings, TheDefaultFileIsCopiedOnlyAtTheFirstStart) {
    PREFS_CreateSettingsFile();
    EXPECT_EQ(ReadFile(path), ReadFile(SYS_GetAppFolder() + "/Tarnwick.ini"));
    PREFS_WriteLastBrandUsed("Ford");
    // A second copy would wipe out the brand just written.
    PREFS_CreateSettingsFile();
    EXPECT_EQ(PREFS_ReadLastBrandUsed(), "Ford");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(Settings, EveryKeySurvivesASaveAndAChangeOfLocale) {
    // Holds several edge cases. COM=259 is stored as 3 (259 - 256), and Gear8 has a decimal comma.
    // The company name keeps its leading space, ";" and "=". DetailsLine1 is missing and gives an
    // empty line, while DetailsLine2 lies beyond the count of 2 and is ignored.
    WriteFile(path, "[Interface]\nCOM=259\nBr=500000\nLastBr=9600\nLastNb=33\nAuto=0\nWait=3\nProtocol=6\n"
                    "[Vehicle]\nName=Škoda\nFuelType=2\nEngineSize=1598\nEfficiency=85\nGear1=7.85\nGear8=55,5\n"
                    "[Software]\nUnit=1\nFuelPrice=1.859\nCurrency=zł\nMode2WithMode3=0\nSaveDiagBeforeErase=0\n"
                    "Thread_1ms=0\n[Report]\nCompanyName= A;B=C\nLogoPath=/l.png\nTitleColor=255\nDetailsLineNb=2\n"
                    "DetailsLine0=Street\nDetailsLine2=stale\n");
    const std::string expected =
        "3|500000|9600|33|0|3|6|Škoda|2|1598|85|7.85|0|0|0|0|0|0|55.5|1|1.859|zł|0|0|0| A;B=C|/l.png|255|2|Street||";
    PREFS_LoadAll(PrefsIniFile());
    EXPECT_EQ(Store(), expected);
    EXPECT_FALSE(SCH_IsFastPollEnabled());

    // With the old file gone, what is read back must come from the two calls that save.
    std::filesystem::remove(path);
    SYS_InitLocale(QLocale("de_DE"));
    PREFS_SaveAll();
    PREFS_Update(PREFS_WriteAtExit);
    EXPECT_THAT(ReadLines(path), Contains("Gear1=7,85"));
    // The file now has German commas and is read under an English locale; the numbers must come
    // out the same.
    SYS_InitLocale(QLocale("en_GB"));
    PREFS_LoadAll(PrefsIniFile());
    EXPECT_EQ(Store(), expected);

    PREFS_WriteDashLeft(1);
    PREFS_WriteDashTop(2);
    PREFS_WriteDashWidth(3);
    PREFS_WriteDashHeight(4);
    EXPECT_THAT((std::vector{PREFS_ReadDashLeft(), PREFS_ReadDashTop(), PREFS_ReadDashWidth(), PREFS_ReadDashHeight()}),
                ElementsAre(1, 2, 3, 4));
}

TEST_F(Settings, AProtocolOutsideTheListIsAutomatic) {
    // 262 - 256 is 6, a valid protocol, so the range has to be checked before the number is cut to
    // a byte.
    for (const char* value : {"10", "-1", "262"}) {
        WriteFile(path, std::string("[Interface]\nProtocol=") + value);
        PREFS_LoadAll(PrefsIniFile());
        EXPECT_EQ(PREFS_GetProtocolName(), "Automatic (auto-detection)") << value;
    }
}

TEST_F(Settings, ARefusedWriteIsShownOnceAndLeavesTheOldFileIntact) {
    PREFS_CreateSettingsFile();
    const std::string before = ReadFile(path);

    // A disk that fills up half way; unlike permissions, this also stops root.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // Files may grow to 100 bytes. The hard limit stays as it was, since an ordinary process could
    // not raise it again.
    const rlimit tiny{100, unlimited.rlim_max};
    // The signal's default action ends the process; when it is ignored, the write just fails with
    // an error.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    PREFS_SaveAll();
    PREFS_WriteLastBrandUsed("Ford");
    // The limit holds for the whole process, so it is lifted before anything else needs to write.
    setrlimit(RLIMIT_FSIZE, &unlimited);

    // Two writes were refused, but one message is expected.
    EXPECT_THAT(dialogs.Texts(), ElementsAre(HasSubstr(path)));
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(Settings, AFailedCopyOfTheDefaultFileIsShown) {
    // Takes away the folder the copy should go to. remove() deletes a folder just when it is
    // empty, which it is before the first start.
    std::filesystem::remove(SYS_GetPrefsFolder());
    PREFS_CreateSettingsFile();
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Quenvar : internal error\nCopy preferences file failed!!"));
}

} // namespace
