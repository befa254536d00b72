/*
 * Checks the system helpers against a real Qt and file system inside the fixture's own home
 * folder: data folders, locale facts, clipboard, opening things on the desktop, and measuring and
 * trashing logs. The `dialogs` object of the fixture stands between the helpers and the user: a
 * test sets its answers first and then reads what was shown or opened.
 */
#include "core/environment.h"
#include "core/locale_info.h"
#include "core/session_log.h"
#include "core/system_utils.h"
#include "support/core_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>

namespace {

using System = CoreFixture;

// Joins the facts with nothing between them: "DE,.€" is the code DE, a decimal comma, a thousands
// point and the euro sign.
std::string LocaleFacts() {
    return SYS_GetLocaleLangCode() + SYS_GetDecimalSeparator() + SYS_GetThousandSeparator() + SYS_GetCurrencySymbol() +
           (SYS_LocaleIsImperial() ? " US" : "");
}

TEST_F(System, TheDataFoldersAreMadeUnderTheDocumentsFolder) {
    for (const char* folder : {"log", "data/DTC", "preferences"})
        EXPECT_TRUE(SYS_FileExists(PathOf("Documents/Quenvar/") + folder)) << folder;
    EXPECT_TRUE(SYS_FileExists(SYS_GetScriptFolder()));
    EXPECT_THAT(SYS_DetectOsName(), StartsWith("Linux " + std::to_string(SYS_GetOsMajorVersion()) + '.'));
    SYS_RefreshMemoryStatus(false);
    EXPECT_GT(SYS_GetMemoryStatus(2), SYS_GetMemoryStatus(3));
}

TEST_F(System, TheLocaleGivesTheLanguageAndTheSeparators) {
    const std::pair<const char*, const char*> locales[] = {
        {"en_US", "EN.,$ US"}, {"en_GB", "EN.,£"},      {"pt_BR", "PT,.R$"}, {"nb_NO", "NO,\u00A0kr"},
        {"ca_ES", "ES,.€"},    {"br_FR", "FR,\u00A0€"}, {"C", "EN.,€"}};
    for (const auto& [name, facts] : locales) {
        SYS_InitLocale(QLocale(name));
        EXPECT_EQ(LocaleFacts(), facts) << name;
    }
    const std::pair<std::uint32_t, const char*> identifiers[] = {{0x080C, "FR"}, {0x081D, "SV"}, {0x043B, "NO"},
                                                                 {0x0803, "FR"}, {0x0442, "TG"}, {0x0464, "FIL"},
                                                                 {0x0429, "FR"}, {0, "FR"}};
    for (const auto& [identifier, code] : identifiers)
        EXPECT_EQ(SYS_LangIdToCode(identifier), code) << identifier;
}

// Qt reads the environment once, so this needs a process of its own.
TEST_F(System, TheLocaleComesFromTheEnvironment) {
    // This style starts the test program afresh for the child, which inherits the variable set
    // below from its first moment; a plain fork would keep what Qt had already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qputenv("QUENVAR_TEST_LOCALE", "de_DE.UTF-8");
    // The death test matches what goes to standard error, hence cerr. _Exit runs no destructors,
    // so the child's home folder is removed by hand.
    const auto reportAndLeave = [this] {
        std::cerr << LocaleFacts();
        home.remove();
        std::_Exit(0);
    };
    EXPECT_EXIT(reportAndLeave(), testing::ExitedWithCode(0), "DE,\\.€");
    qunsetenv("QUENVAR_TEST_LOCALE");
}

TEST_F(System, TheClipboardKeepsTheTextWhole) {
    SYS_CopyToClipboard("83 °C, 12 µs, Двигатель");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "83 °C, 12 µs, Двигатель");
}

TEST_F(System, WhatTheDesktopCannotOpenIsReported) {
    dialogs.desktopOpens = false;
    SYS_OpenAddress("https://example.org");
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Execute \"https://example.org\" failed !"));
    EXPECT_FALSE(SYS_OpenDocument(SYS_GetScriptFolder()));
    SYS_PlayBeep(true);
    SYS_PlayBeep(false);
    // Attempts are listed even when refused. Four calls leave three entries, because just one of
    // the two beeps starts a player.
    EXPECT_THAT(dialogs.opened, ElementsAre(testing::_, StartsWith("file:///"), StartsWith("aplay ")));
}

TEST_F(System, OldLogsAreMeasuredAndTrashedButNotTheOpenOne) {
    const QDir folder(QString::fromStdString(SYS_GetLogFolder()));
    folder.mkdir("log_folder.txt");
    QDir().mkpath(QString::fromStdString(PathOf(".local/share")));
    WriteFile(SYS_GetLogFolder() + "/log_1.txt", std::string(1000, 'x'));
    WriteFile(SYS_GetLogFolder() + "/LOG_2.TXT", std::string(536, 'x'));
    WriteFile(SYS_GetLogFolder() + "/notes.txt", "mine");
    ASSERT_TRUE(LOG_Open(true));
    // 1000 + 536: LOG_2.TXT counts despite its upper case, while the directory log_folder.txt and
    // the open log_demo.txt match the pattern but add nothing.
    EXPECT_EQ(SYS_FolderSize(SYS_GetLogFolder(), "log*.txt"), 1536u);
    EXPECT_EQ(SYS_FolderSize(PathOf("missing"), "*"), 0u);
    // The unit changes only above 1024 of the smaller one, and fractions are cut off, so 1536
    // bytes read as 1 KB.
    for (const auto& [size, text] :
         {std::pair{1024, "1024 bytes"}, {1536, "1 KB"}, {1048576, "1024 KB"}, {1048577, "1 MB"}})
        EXPECT_EQ(SYS_FormatSize(size), text);

    dialogs.confirm = false;
    SYS_DeleteToRecycleBin(SYS_GetLogFolder() + "/log_*.txt");
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 4);
    dialogs.confirm = true;
    SYS_DeleteToRecycleBin(SYS_GetLogFolder() + "/log_*.txt");
    // A new QDir reads the disk again, whereas `folder` may still hold the list it made before.
    EXPECT_THAT(QDir(folder.path()).entryList(QDir::Files), ElementsAre("log_demo.txt", "notes.txt"));
}

} // namespace
