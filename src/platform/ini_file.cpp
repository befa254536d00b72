#include "platform/ini_file.h"

#include "core/text_utils.h"
#include "platform/files.h"
#include "platform/text_codec.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

constexpr qsizetype MaxValueLength = 2047;

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString OneLine(std::string_view text) {
    return ToQt(text).replace('\r', ' ').replace('\n', ' ');
}

// The files read last, shared by the objects made on them while the files stay as they were read.
constexpr std::size_t CachedFiles = 4;
std::vector<std::pair<std::string, std::shared_ptr<void>>> cache;

// The newest first: what the path held before is forgotten, and the oldest file drops out.
void Remember(const std::string& path, std::shared_ptr<void> content) {
    std::erase_if(cache, [&](const auto& entry) { return entry.first == path; });
    if (!content)
        return;
    cache.insert(cache.begin(), {path, std::move(content)});
    if (cache.size() > CachedFiles)
        cache.pop_back();
}

QString Fold(const QString& name) {
    return name.toCaseFolded();
}

QString KeyName(const QString& section, const QString& key) {
    return Fold(section) + '\n' + Fold(key);
}

} // namespace

IniFile::IniFile(std::string path) : path(std::move(path)) {
    for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
        if (entry->first != this->path)
            continue;
        content = std::static_pointer_cast<Content>(entry->second);
        if (Current()) {
            std::rotate(cache.begin(), entry, entry + 1);
            return;
        }
        cache.erase(entry);
        break;
    }
    Load();
}

// Whether what was read is still what the disk holds: nobody has written the file since, in this program or outside.
bool IniFile::Current() const {
    if (!content || !content->readable || !content->stamp.settled)
        return false;
    return content->writes == PLT_WriteCount(path) && PLT_FileStamp(path) == content->stamp;
}

std::shared_ptr<IniFile::Content> IniFile::Read(const std::string& path) {
    auto read = std::make_shared<Content>();
    // Taken before the bytes: a change made meanwhile makes the stamp differ next time, and the file is read again.
    read->stamp = PLT_FileStamp(path);
    read->writes = PLT_WriteCount(path);
    const auto bytes = PLT_ReadFile(path);
    if (!bytes) {
        read->readable = !QFileInfo::exists(ToQt(path));
        return read;
    }

    // Lines end at CR LF, CR or LF. Cut here, line by line: replacing the line ends in the whole text first moves the
    // rest of the text at every thousand lines, which took seconds on a file of 50 MB.
    const std::string decoded = PLT_DecodeText(*bytes);
    const std::string_view all(decoded);
    QString section;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find_first_of("\r\n", at), all.size());
        const QString text = ToQt(all.substr(at, end - at));
        at = end + (all.substr(end).starts_with("\r\n") ? 2 : 1);
        const QString trimmed = text.trimmed();
        const bool opensSection = trimmed.startsWith('[') && trimmed.contains(']');
        QString key;
        if (opensSection)
            section = trimmed.mid(1, trimmed.lastIndexOf(']') - 1).trimmed();
        else if (!trimmed.startsWith(';') && trimmed.contains('='))
            key = trimmed.left(trimmed.indexOf('=')).trimmed();
        read->lines.push_back({text, section, key, opensSection});
    }
    Index(*read);
    return read;
}

void IniFile::Index(Content& content) {
    content.keys.clear();
    content.sections.clear();
    content.keys.reserve(static_cast<qsizetype>(content.lines.size()));
    // The lines of a section share its name: it is folded and looked up once per run of lines, not once per line.
    const QString* runName = nullptr;
    QString folded;
    SectionPlace* section = nullptr;
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const Line& line = content.lines[i];
        if (line.erased)
            continue;
        if (!runName || !line.section.isSharedWith(*runName) || line.opensSection) {
            runName = &line.section;
            folded = Fold(line.section);
            section = &content.sections[folded];
        }
        if (!section->anyLines)
            section->firstAny = i;
        section->lastAny = i;
        section->anyLines = true;
        if (!line.opensSection && line.key.isEmpty())
            continue;
        if (!section->inLines)
            section->first = i;
        section->last = i;
        section->inLines = true;
        if (line.opensSection && !section->headingInLines) {
            section->headingAt = i;
            section->headingInLines = true;
        }
        section->heading = section->heading || line.opensSection;
        if (!line.key.isEmpty()) {
            const QString name = folded + '\n' + Fold(line.key);
            if (!content.keys.contains(name))
                content.keys.insert(name, {-1, i});
        }
    }
}

// Puts the added lines among the others, in the order in which the file is written.
void IniFile::Flatten(Content& content) {
    if (content.groups.empty())
        return;
    std::vector<Line> lines;
    lines.reserve(content.lines.size() + 64);
    ForEachLine(content, [&](const Line& line) { lines.push_back(line); });
    content.lines = std::move(lines);
    content.groups.clear();
    Index(content);
}

void IniFile::ForEachLine(const Content& content, const std::function<void(const Line&)>& visit) {
    std::vector<int> after(content.lines.size(), -1);
    for (std::size_t g = 0; g < content.groups.size(); ++g) {
        if (content.groups[g].after < content.lines.size())
            after[content.groups[g].after] = static_cast<int>(g);
    }
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        if (!content.lines[i].erased)
            visit(content.lines[i]);
        if (after[i] >= 0) {
            for (const Line& line : content.groups[static_cast<std::size_t>(after[i])].lines)
                visit(line);
        }
    }
    for (const Group& group : content.groups) {
        if (group.after >= content.lines.size()) {
            for (const Line& line : group.lines)
                visit(line);
        }
    }
}

// False when the file is there but unreadable: writing then would replace content that we never saw.
bool IniFile::Load() {
    content = Read(path);
    Remember(path, content->readable ? content : nullptr);
    return content->readable;
}

// Before a change: what other objects share stays as it was.
void IniFile::Detach() {
    if (content.use_count() > 1)
        std::erase_if(cache, [&](const auto& entry) { return entry.second == content; });
    if (content.use_count() > 1)
        content = std::make_shared<Content>(*content);
}

std::optional<IniFile::Place> IniFile::Find(std::string_view section, std::string_view key) const {
    const auto found = content->keys.constFind(KeyName(OneLine(section).trimmed(), OneLine(key).trimmed()));
    if (found == content->keys.cend())
        return std::nullopt;
    return *found;
}

const IniFile::Line& IniFile::At(Place place) const {
    return place.group < 0 ? content->lines[place.index]
                           : content->groups[static_cast<std::size_t>(place.group)].lines[place.index];
}

// In the order of their first headings; those added since the file was read follow, in the order they were added.
std::vector<std::string> IniFile::Sections() const {
    std::vector<std::pair<std::size_t, QString>> inLines;
    std::vector<std::pair<int, QString>> added;
    for (const SectionPlace& section : content->sections) {
        if (section.headingInLines)
            inLines.emplace_back(section.headingAt, content->lines[section.headingAt].section);
        else if (section.heading && section.group >= 0)
            added.emplace_back(section.group,
                               content->groups[static_cast<std::size_t>(section.group)].lines[0].section);
    }
    std::ranges::sort(inLines, {}, &std::pair<std::size_t, QString>::first);
    std::ranges::sort(added, {}, &std::pair<int, QString>::first);
    std::vector<std::string> names;
    names.reserve(inLines.size() + added.size());
    for (const auto& [at, name] : inLines)
        names.push_back(name.toStdString());
    for (const auto& [group, name] : added)
        names.push_back(name.toStdString());
    return names;
}

bool IniFile::SectionExists(std::string_view section) const {
    const auto found = content->sections.constFind(Fold(OneLine(section).trimmed()));
    return found != content->sections.cend() && found->heading;
}

// Its lines lie between its first and its last line, and the lines added to it follow its last one.
std::vector<std::pair<std::string, std::string>> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    const auto found = content->sections.constFind(Fold(OneLine(section).trimmed()));
    if (found == content->sections.cend())
        return values;
    const QString name = OneLine(section).trimmed();
    const auto take = [&](const Line& line) {
        if (!line.erased && !line.key.isEmpty() && SameName(line.section, name))
            values.emplace_back(line.key.toStdString(),
                                line.text.mid(line.text.indexOf('=') + 1, MaxValueLength).toStdString());
    };
    if (found->inLines) {
        for (std::size_t i = found->first; i <= found->last; ++i)
            take(content->lines[i]);
    }
    if (found->group >= 0) {
        for (const Line& line : content->groups[static_cast<std::size_t>(found->group)].lines)
            take(line);
    }
    return values;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Find(section, key).has_value();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const auto place = Find(section, key);
    if (!place)
        return std::string(fallback);
    const QString& text = At(*place).text;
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

// A new key goes after the last value (or the heading) of its section, a new section at the end of the file.
void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    Detach();
    if (const auto place = Find(section, key)) {
        Line& line = place->group < 0 ? content->lines[place->index]
                                      : content->groups[static_cast<std::size_t>(place->group)].lines[place->index];
        line.text = line.key + '=' + OneLine(value);
        return;
    }

    const QString sectionName = OneLine(section).trimmed();
    const QString keyName = OneLine(key).trimmed();
    SectionPlace& placed = content->sections[Fold(sectionName)];
    if (placed.group < 0) {
        placed.group = static_cast<int>(content->groups.size());
        content->groups.push_back({placed.inLines ? placed.last : content->lines.size(), {}});
        if (!placed.inLines) {
            content->groups.back().after = std::numeric_limits<std::size_t>::max();
            content->groups.back().lines.push_back({'[' + sectionName + ']', sectionName, {}, true});
            placed.heading = true;
        }
    }
    std::vector<Line>& group = content->groups[static_cast<std::size_t>(placed.group)].lines;
    group.push_back({keyName + '=' + OneLine(value), sectionName, keyName, false});
    content->keys.insert(KeyName(sectionName, keyName), {placed.group, group.size() - 1});
}

bool IniFile::Update(const std::function<void(IniFile&)>& writes) {
    if (updating) {
        writes(*this);
        return true;
    }
    // Another object, or another program, may have written the file since we read it.
    if (!Current() && !Load())
        return false;
    Detach();
    updating = true;
    writes(*this);
    updating = false;

    QString text;
    ForEachLine(*content, [&](const Line& line) {
        text += line.text;
        text += QLatin1String("\r\n");
    });
    if (PLT_WriteFile(path, text.toStdString())) {
        // What the disk holds now is what we hold: the next object on this path needs no reading.
        content->stamp = PLT_FileStamp(path);
        content->stamp.settled = true;
        content->writes = PLT_WriteCount(path);
        Remember(path, content);
        return true;
    }
    Load();
    return false;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return Update([&](IniFile&) { Set(section, key, value); });
}

// The section's lines are marked, not removed, so that erasing one record of a long history costs its own lines.
bool IniFile::EraseSection(std::string_view section) {
    return Update([&](IniFile&) {
        Detach();
        const QString name = OneLine(section).trimmed();
        const auto found = content->sections.find(Fold(name));
        if (found == content->sections.end())
            return;
        if (found->anyLines) {
            for (std::size_t i = found->firstAny; i <= found->lastAny; ++i) {
                Line& line = content->lines[i];
                if (line.erased || !SameName(line.section, name))
                    continue;
                line.erased = true;
                if (!line.key.isEmpty())
                    content->keys.remove(KeyName(line.section, line.key));
            }
        }
        if (found->group >= 0) {
            for (const Line& line : content->groups[static_cast<std::size_t>(found->group)].lines) {
                if (!line.key.isEmpty())
                    content->keys.remove(KeyName(line.section, line.key));
            }
            content->groups[static_cast<std::size_t>(found->group)].lines.clear();
        }
        content->sections.erase(found);
    });
}

bool IniFile::WriteSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values) {
    return Update([&](IniFile&) {
        Detach();
        const QString name = OneLine(section).trimmed();
        if (!content->sections.contains(Fold(name))) {
            // A new section, such as a record added to a long history: it goes at the end, and the index only grows.
            SectionPlace& placed = content->sections[Fold(name)];
            placed.heading = true;
            placed.group = static_cast<int>(content->groups.size());
            Group& group = content->groups.emplace_back();
            group.after = std::numeric_limits<std::size_t>::max();
            group.lines.push_back({'[' + name + ']', name, {}, true});
            for (const auto& [key, value] : values) {
                const QString keyName = OneLine(key).trimmed();
                group.lines.push_back({keyName + '=' + OneLine(value), name, keyName, false});
                if (!content->keys.contains(KeyName(name, keyName)))
                    content->keys.insert(KeyName(name, keyName), {placed.group, group.lines.size() - 1});
            }
            return;
        }
        Flatten(*content);
        std::vector<Line> kept;
        kept.reserve(content->lines.size() + values.size() + 1);
        const auto addValues = [&] {
            for (const auto& [key, value] : values) {
                const QString keyName = OneLine(key).trimmed();
                kept.push_back({keyName + '=' + OneLine(value), name, keyName, false});
            }
        };
        bool placed = false;
        for (Line& line : content->lines) {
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
        content->lines = std::move(kept);
        Index(*content);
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
