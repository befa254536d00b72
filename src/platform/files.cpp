/*
 * Reads files whole and writes them through a QSaveFile, whose temporary file becomes the target
 * on commit. A save runs Open, then its Write calls, then Commit; a failed step makes the later
 * ones fail until Open starts afresh. Each step asks the installed fault first, so a simulated
 * failure takes the same path as a real one. IniFile compares the write count and the stamp kept
 * here to tell whether its cached content still holds.
 */
#include "platform/files.h"

#include "platform/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <time.h>

namespace {

std::function<bool(FileStep, const std::string&)> fileFault;
std::map<QString, std::uint64_t> writeCounts;

// Two spellings of one path count as one.
QString Canonical(const std::string& path) {
    // From one working directory, "a/../b.ini" and "./b.ini" both give that directory plus
    // "/b.ini".
    return QDir::cleanPath(QFileInfo(ToQt(path)).absoluteFilePath());
}

void CountWrite(const std::string& path) {
    ++writeCounts[Canonical(path)];
}

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::optional<std::string> PLT_ReadFile(const std::string& path) {
    QFile file(ToQt(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // An empty file and a failed read can both give no bytes; only the error tells them apart.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

bool PLT_WriteFile(const std::string& path, std::string_view bytes) {
    PLT_SaveFile file(path);
    return file.Open() && file.Write(bytes) && file.Commit();
}

PLT_SaveFile::PLT_SaveFile(std::string path) : path(std::move(path)) {}

PLT_SaveFile::~PLT_SaveFile() {
    Cancel();
}

bool PLT_SaveFile::Open() {
    Cancel();
    failed = false;
    file = std::make_unique<QSaveFile>(ToQt(path));
    // Never written in place: a crash must leave the old file or the new one.
    file->setDirectWriteFallback(false);
    if (PLT_FileFault(FileStep::Open, path) || !file->open(QIODevice::WriteOnly)) {
        // Without a file, Write and Commit return false even if the caller goes on.
        file.reset();
        failed = true;
        return false;
    }
    return true;
}

bool PLT_SaveFile::Write(std::string_view bytes) {
    if (!file || failed)
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (PLT_FileFault(FileStep::Write, path) || file->write(bytes.data(), size) != size) {
        // Remembered, so that Commit refuses a file with a piece missing.
        failed = true;
        return false;
    }
    return true;
}

bool PLT_SaveFile::Commit() {
    if (!file || failed || PLT_FileFault(FileStep::Commit, path) || !file->flush()) {
        Cancel();
        return false;
    }
    const bool committed = file->commit();
    file.reset();
    if (committed)
        CountWrite(path);
    return committed;
}

void PLT_SaveFile::Cancel() {
    if (!file)
        return;
    file->cancelWriting();
    file.reset(); // removes the temporary file
}

void PLT_SetFileFault(std::function<bool(FileStep step, const std::string& path)> fault) {
    fileFault = std::move(fault);
}

bool PLT_FileFault(FileStep step, const std::string& path) {
    return fileFault && fileFault(step, path);
}

FileStamp PLT_FileStamp(const std::string& path) {
    struct stat status {};
    // Absence counts as settled, since a file created later differs in `exists`.
    if (::stat(path.c_str(), &status) != 0)
        return {.settled = true};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    constexpr std::int64_t Tick = 100'000'000; // far above the coarsest file-system clock in use
    const std::int64_t modified = Nanoseconds(status.st_mtim);
    const std::int64_t changed = Nanoseconds(status.st_ctim);
    // A file changed 40 ms ago is not settled, as 40,000,000 is below Tick; IniFile then reads it
    // again.
    return {.exists = true,
            .device = static_cast<std::uint64_t>(status.st_dev),
            .inode = static_cast<std::uint64_t>(status.st_ino),
            .size = static_cast<std::uint64_t>(status.st_size),
            .modifiedNs = modified,
            .changedNs = changed,
            .settled = Nanoseconds(now) - std::max(modified, changed) > Tick};
}

std::uint64_t PLT_WriteCount(const std::string& path) {
    const auto found = writeCounts.find(Canonical(path));
    return found != writeCounts.end() ? found->second : 0;
}
