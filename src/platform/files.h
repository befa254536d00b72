// Whole-file reads and crash-safe writes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSaveFile;

// The bytes of a regular file; nothing when it is missing or cannot be read.
std::optional<std::string> PLT_ReadFile(const std::string& path);

// Writes a temporary file beside the target and renames it over the target, so that a crash or a full disk leaves
// the old content whole. A read-only target is refused.
[[nodiscard]] bool PLT_WriteFile(const std::string& path, std::string_view bytes);

// A file written in pieces that takes the target's place only when it is whole: until Commit the target keeps its
// old bytes, and a save abandoned (Cancel, or the object destroyed) leaves no temporary file behind.
class PLT_SaveFile {
public:
    explicit PLT_SaveFile(std::string path);
    ~PLT_SaveFile();
    PLT_SaveFile(const PLT_SaveFile&) = delete;
    PLT_SaveFile& operator=(const PLT_SaveFile&) = delete;

    [[nodiscard]] bool Open();
    [[nodiscard]] bool Write(std::string_view bytes);
    // Puts the file in place; false, and the old file stays, when that or an earlier step failed.
    [[nodiscard]] bool Commit();
    void Cancel();

private:
    std::string path;
    std::unique_ptr<QSaveFile> file;
    bool failed = false;
};

// The steps of a write, which a test can make fail as a full disk or a lost medium would.
enum class FileStep { Open, Write, Commit };
// Returns true for a step that must fail; empty for none.
void PLT_SetFileFault(std::function<bool(FileStep step, const std::string& path)> fault);
bool PLT_FileFault(FileStep step, const std::string& path);

// How a file stood on the disk: any change of its content by anyone gives another stamp, once `settled` (see below).
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    // The file's time lies far enough in the past that a later change cannot share it (file systems keep the time in
    // ticks of a few milliseconds); a file changed within the last tick may change again without a new stamp.
    bool settled = false;
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};
FileStamp PLT_FileStamp(const std::string& path);
// How many times this program has written the file through PLT_WriteFile or PLT_SaveFile.
std::uint64_t PLT_WriteCount(const std::string& path);
