// An INI file:
//
//     ; a comment
//     [Interface]
//     Br=38400
//
// Names compare without regard to case. Values are taken as written: no quoting, no escapes, blanks kept. Reads never
// fail: a missing file, section or key, or a value of the wrong form, gives the caller's default. A write changes its
// one line and keeps all others, also those it does not understand.
//
// A file is read once: objects made on the same path share what was read until the file changes on the disk or is
// written by the program, and keys are found through an index, so that reads and writes grow with the file's length
// alone, also for files of many megabytes.
#pragma once

#include "platform/files.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniFile {
public:
    // The file as it is now.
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
        bool erased = false; // its section was erased: the line is no longer part of the file
    };
    // Where a line is: in `lines`, or in one of the groups of lines added since the file was read (group >= 0).
    struct Place {
        int group = -1;
        std::size_t index = 0;
    };
    // Lines added to a section, to be put after its last line (or at the file's end for a new section) when the file
    // is written: adding a key then costs no shift of the lines after it.
    struct Group {
        std::size_t after = 0; // the line they follow; lines.size() or more for the end
        std::vector<Line> lines;
    };
    struct SectionPlace {
        std::size_t first = 0; // its first and last heading or value line in `lines`
        std::size_t last = 0;
        bool inLines = false;
        std::size_t firstAny = 0; // its first and last line of any kind (comments and blank lines too) in `lines`
        std::size_t lastAny = 0;
        bool anyLines = false;
        bool heading = false;
        std::size_t headingAt = 0; // its first heading in `lines`, when it has one there
        bool headingInLines = false;
        int group = -1; // the group that takes its new keys
    };
    struct Content {
        std::vector<Line> lines;
        std::vector<Group> groups;
        QHash<QString, Place> keys; // the first line of each folded "section\nkey"
        QHash<QString, SectionPlace> sections;
        bool readable = true; // false: the file is there but could not be read
        FileStamp stamp;
        std::uint64_t writes = 0;
    };

    static std::shared_ptr<Content> Read(const std::string& path);
    static void Index(Content& content);
    static void Flatten(Content& content);
    static void ForEachLine(const Content& content, const std::function<void(const Line&)>& visit);
    bool Current() const;
    bool Load();
    void Detach();
    std::optional<Place> Find(std::string_view section, std::string_view key) const;
    const Line& At(Place place) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string path;
    std::shared_ptr<Content> content;
    bool updating = false;
};
