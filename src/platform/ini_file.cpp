#include "platform/ini_file.h"

#include "core/text_utils.h"
#include "platform/files.h"
#include "platform/text_codec.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qsizetype MaxValueLength = 2047;

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString OneLine(std::string_view text) {
    return ToQt(text).replace('\r', ' ').replace('\n', ' ');
}

} // namespace

IniFile::IniFile(std::string path) : path(std::move(path)) {
    Load();
}

// False when the file is there but unreadable: writing then would replace content that we never saw.
bool IniFile::Load() {
    lines.clear();
    const auto bytes = PLT_ReadFile(path);
    if (!bytes)
        return !QFileInfo::exists(ToQt(path));

    QStringList texts = ToQt(PLT_DecodeText(*bytes)).replace("\r\n", "\n").replace('\r', '\n').split('\n');
    if (texts.back().isEmpty())
        texts.pop_back();
    QString section;
    for (const QString& text : texts) {
        const QString trimmed = text.trimmed();
        const bool opensSection = trimmed.startsWith('[') && trimmed.contains(']');
        QString key;
        if (opensSection)
            section = trimmed.mid(1, trimmed.lastIndexOf(']') - 1).trimmed();
        else if (!trimmed.startsWith(';') && trimmed.contains('='))
            key = trimmed.left(trimmed.indexOf('=')).trimmed();
        lines.push_back({text, section, key, opensSection});
    }
    return true;
}

std::optional<std::size_t> IniFile::Find(std::string_view section, std::string_view key) const {
    const QString sectionName = OneLine(section).trimmed();
    const QString keyName = OneLine(key).trimmed();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].key.isEmpty() && SameName(lines[i].key, keyName) && SameName(lines[i].section, sectionName))
            return i;
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::Sections() const {
    QSet<QString> seen; // by their case-folded names: a file may hold many thousands
    std::vector<std::string> names;
    for (const Line& line : lines) {
        if (line.opensSection && !seen.contains(line.section.toCaseFolded())) {
            seen.insert(line.section.toCaseFolded());
            names.push_back(line.section.toStdString());
        }
    }
    return names;
}

bool IniFile::SectionExists(std::string_view section) const {
    const QString name = OneLine(section).trimmed();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& line) { return line.opensSection && SameName(line.section, name); });
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSection(std::string_view section) const {
    const QString name = OneLine(section).trimmed();
    std::vector<std::pair<std::string, std::string>> values;
    for (const Line& line : lines) {
        if (!line.key.isEmpty() && SameName(line.section, name))
            values.emplace_back(line.key.toStdString(),
                                line.text.mid(line.text.indexOf('=') + 1, MaxValueLength).toStdString());
    }
    return values;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Find(section, key).has_value();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const auto index = Find(section, key);
    if (!index)
        return std::string(fallback);
    const QString& text = lines[*index].text;
    return text.mid(text.indexOf('=') + 1, MaxValueLength).toStdString();
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const {
    return UTL_StrToInt(ReadString(section, key, "")).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback) != 0;
}

float IniFile::ReadFloat(std::string_view section, std::string_view key, float fallback) const {
    return UTL_StrToFloat(ReadString(section, key, "")).value_or(fallback);
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (const auto index = Find(section, key)) {
        Line& line = lines[*index];
        line.text = line.key + '=' + OneLine(value);
        return;
    }

    const QString sectionName = OneLine(section).trimmed();
    const QString keyName = OneLine(key).trimmed();
    const Line added{keyName + '=' + OneLine(value), sectionName, keyName, false};
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [&](const Line& line) {
        return (line.opensSection || !line.key.isEmpty()) && SameName(line.section, sectionName);
    });
    if (last != lines.rend()) {
        lines.insert(last.base(), added);
    } else {
        lines.push_back({'[' + sectionName + ']', sectionName, {}, true});
        lines.push_back(added);
    }
}

bool IniFile::Update(const std::function<void(IniFile&)>& writes) {
    if (updating) {
        writes(*this);
        return true;
    }
    // Another object may have written the file since we read it.
    if (!Load())
        return false;
    updating = true;
    writes(*this);
    updating = false;

    QString content;
    for (const Line& line : lines)
        content += line.text + "\r\n";
    if (PLT_WriteFile(path, content.toStdString()))
        return true;
    Load();
    return false;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return Update([&](IniFile&) { Set(section, key, value); });
}

bool IniFile::EraseSection(std::string_view section) {
    return Update([&](IniFile&) {
        const QString name = OneLine(section).trimmed();
        std::erase_if(lines, [&](const Line& line) { return SameName(line.section, name); });
    });
}

bool IniFile::WriteSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values) {
    return Update([&](IniFile&) {
        const QString name = OneLine(section).trimmed();
        std::vector<Line> kept;
        kept.reserve(lines.size() + values.size() + 1);
        const auto addValues = [&] {
            for (const auto& [key, value] : values) {
                const QString keyName = OneLine(key).trimmed();
                kept.push_back({keyName + '=' + OneLine(value), name, keyName, false});
            }
        };
        bool placed = false;
        for (Line& line : lines) {
            if (!SameName(line.section, name)) {
                kept.push_back(std::move(line));
            } else if (line.opensSection && !placed) {
                // The first heading stays where it is; the section's old lines, and any later piece of it, go.
                kept.push_back(std::move(line));
                addValues();
                placed = true;
            }
        }
        if (!placed) {
            kept.push_back({'[' + name + ']', name, {}, true});
            addValues();
        }
        lines = std::move(kept);
    });
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteInteger(section, key, value);
}

bool IniFile::WriteFloat(std::string_view section, std::string_view key, float value) {
    return WriteString(section, key, UTL_FloatToShortestStr(value));
}
