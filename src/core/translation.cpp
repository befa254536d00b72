#include "core/translation.h"

#include "core/text_utils.h"
#include "lang/language_table.h"
#include "platform/qt_translations.h"

namespace {

constexpr auto LastText = static_cast<std::int32_t>(LANG_ListedTexts) - 1;
constexpr std::int32_t CodeText = 0;
constexpr std::int32_t NameText = 1;

// In the order of the Language menu. Russian is built in but not offered.
constexpr const LanguageTable* Selectable[] = {&LANG_TableEN, &LANG_TableFR, &LANG_TableSV, &LANG_TableDA,
                                               &LANG_TableNL, &LANG_TableNO, &LANG_TableDE, &LANG_TableES,
                                               &LANG_TableIT, &LANG_TableFI, &LANG_TablePT, &LANG_TablePL};

constexpr auto RestoredBytes = [] {
    std::array<char, 256> table{};
    for (int plain = 0; plain < 256; ++plain)
        table[LANG_Substitute(static_cast<std::uint8_t>(plain))] = static_cast<char>(plain);
    return table;
}();

const LanguageTable* current = &LANG_TableFR;
std::string currentCode;

std::string TextIn(const LanguageTable& table, std::int32_t id) {
    if (id < 0 || id > LastText)
        return {};
    return UTL_ReplaceAll((*table.texts)[id], "<QUOTE>", "\"");
}

} // namespace

void TR_InitLanguageTables() {
    TR_SetLanguage("");
}

void TR_SetLanguage(const std::string& code) {
    current = &LANG_TableFR;
    currentCode = code;
    for (const LanguageTable* language : Selectable) {
        if (UTL_LowerCase(code) == (*language->texts)[CodeText])
            current = language;
    }
    PLT_UseQtTranslations((*current->texts)[CodeText]);
}

void TR_ForceLanguageTable(const std::string& code) {
    TR_SetLanguage(code);
    if (UTL_LowerCase(code) == (*LANG_TableRU.texts)[CodeText])
        current = &LANG_TableRU;
}

std::string TR_GetLanguage() {
    return currentCode;
}

bool TR_IsFrench() {
    return UTL_CompareIC(currentCode, "FR") == 0;
}

bool TR_IsEnglish() {
    return UTL_CompareIC(currentCode, "EN") == 0;
}

std::vector<LanguageChoice> TR_GetLanguages() {
    std::vector<LanguageChoice> choices;
    for (const LanguageTable* language : Selectable) {
        const UiTextTable& texts = *language->texts;
        // On a first start the code comes from the locale, in upper case.
        choices.push_back({texts[NameText], texts[CodeText], UTL_CompareIC(currentCode, texts[CodeText]) == 0});
    }
    return choices;
}

std::string TR_GetText(std::int32_t id) {
    return TextIn(*current, id);
}

std::string TR_GetMessageText(std::int32_t id) {
    std::string text = TR_GetText(id);
    return text.empty() ? TextIn(LANG_TableEN, id) : text;
}

std::string TR_GetTextArg(std::int32_t id, std::string_view xxx, std::string_view yyy, std::string_view zzz) {
    // One pass, so that a value that happens to hold a placeholder stays as it is.
    const std::string text = TR_GetText(id);
    std::string result;
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view head = rest.substr(0, 3);
        const std::string_view* value = head == "XXX" ? &xxx : head == "YYY" ? &yyy : head == "ZZZ" ? &zzz : nullptr;
        result += value ? *value : rest.substr(0, 1);
        rest.remove_prefix(value ? 3 : 1);
    }
    return result;
}

std::string TR_GetStored(std::int32_t id) {
    if (id < 0 || id >= static_cast<std::int32_t>(LANG_StoredSlots))
        return {};
    const StoredEntry& own = (*current->stored)[id];
    return TR_Unscramble(own[0] != '\0' ? own.data() : (*LANG_TableEN.stored)[id].data());
}

std::string TR_Unscramble(std::string_view entry) {
    std::string text;
    for (const unsigned char byte : entry)
        text += RestoredBytes[byte];
    return text;
}

std::string TR_WindowTitle(std::string_view caption) {
    return TR_GetStored(8).append(" - ").append(caption);
}
