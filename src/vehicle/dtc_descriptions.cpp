#include "vehicle/dtc_descriptions.h"

#include "core/environment.h"
#include "core/logger_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/ini_file.h"

#include <cctype>

namespace {

// The code comes from the settings file, so only its letters count. The locale's "EN" and the menu's "en" must name
// the same file.
std::string UserFilePath(std::string language) {
    std::erase_if(language, [](unsigned char c) { return !std::isalpha(c); });
    return UTL_PathJoin(SYS_GetDataFolder(), "DTC/CODES-" + UTL_LowerCase(language) + ".ini");
}

void DTCDB_WriteTemplate(const std::string& path) {
    CLoggerFile file;
    file.Open(path, false, true);
    for (std::int32_t entry = 14; entry <= 24; ++entry)
        file.Write(TR_GetStored(entry) + "\r\n");
}

} // namespace

void DTCDB_Init(const std::string& language) {
    if (!SYS_FileExists(UserFilePath(language)))
        DTCDB_WriteTemplate(UserFilePath(language));
}

std::string DTCDB_GetUserDescription(const std::string& code, const std::string& make, const std::string& language) {
    const IniFile file(UserFilePath(language));
    std::string description = file.ReadString(make, code, "");
    if (description.empty()) {
        for (const std::string& section : file.Sections()) {
            if (const std::string text = file.ReadString(section, code, ""); !text.empty())
                description += section + ": " + text + "<CR>";
        }
    }
    return UTL_ReplaceAll(description, "<CR>", "\r\n");
}

// The description tables are not built in yet: every code reads as one without a description.
std::string DTCDB_GetDescription(const std::string&, const std::string&, const std::string&) {
    return {};
}

std::string DTCDB_GetDescriptionEn(const std::string&, const std::string&) {
    return {};
}
