// An INI file:
//
//     ; a comment
//     [Interface]
//     Br=38400
//
// Names compare without regard to case. Values are taken as written: no quoting, no escapes, blanks kept. Reads never
// fail: a missing file, section or key, or a value of the wrong form, gives the caller's default. A write changes its
// one line and keeps all others, also those it does not understand.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniFile {
public:
    // Reads the file as it is now.
    explicit IniFile(std::string path);

    std::vector<std::string> Sections() const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // The keys and values of a section in file order, of every line that holds one (repeated keys too).
    std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Decimal, or hexadecimal after "0x".
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
    // With "." or "," as the decimal sign, so that a change of locale loses nothing.
    float ReadFloat(std::string_view section, std::string_view key, float fallback) const;

    // Each write reaches the disk at once; false when the system refuses it, and the old file is then intact.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool WriteFloat(std::string_view section, std::string_view key, float value);
    // Removes the section's heading and every line in it.
    bool EraseSection(std::string_view section);
    // Puts these values in place of the section's, at the end of the file when it is new: one pass over the file,
    // where a write per key would search it each time.
    bool WriteSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values);

    // Puts all the writes that `writes` makes on the disk as one: all of them or none.
    [[nodiscard]] bool Update(const std::function<void(IniFile&)>& writes);

private:
    struct Line {
        QString text;
        QString section; // the section that the line opens or lies in
        QString key;     // empty unless the line holds a value
        bool opensSection = false;
    };

    bool Load();
    std::optional<std::size_t> Find(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string path;
    std::vector<Line> lines;
    bool updating = false;
};
