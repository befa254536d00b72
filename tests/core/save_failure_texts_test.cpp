// The box of a failed save speaks the language in use: caption, first line and advice come from that language's table.
#include "core/environment.h"
#include "core/settings_file.h"
#include "core/settings_store.h"
#include "platform/files.h"
#include "support/core_fixture.h"
#include "support/table_texts.h"

namespace {

const PinnedTexts& Pinned = SaveFailureTexts;

using SaveFailureTexts = CoreFixture;

TEST_F(SaveFailureTexts, SettingsThatCannotBeSavedAreToldInTheLanguageInUse) {
    PREFS_CreateSettingsFile();
    const std::string path = UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini");
    for (const char* code : TableCodes) {
        SCOPED_TRACE(code);
        TR_ForceLanguageTable(code);
        dialogs.messages.clear();
        PLT_SetFileFault([](FileStep step, const std::string&) { return step == FileStep::Open; });
        PREFS_WriteLastBrandUsed("Ford");
        PLT_SetFileFault({});
        PREFS_WriteLastBrandUsed("Opel"); // saved again: the next failure is told again
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].caption, TableText(Pinned, code, 178));
        EXPECT_EQ(dialogs.messages[0].text,
                  TableText(Pinned, code, 1738) + "\n" + path + "\n" + TableText(Pinned, code, 1739));
    }
}

} // namespace
