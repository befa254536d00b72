#include "core/logger_file.h"

#include "platform/files.h"

#include <cinttypes>
#include <cstdio>

bool CLoggerFile::Open(const std::string& path, bool withTimeStamps, bool append) {
    Close();
    timeStamps = withTimeStamps;
    UTL_StopwatchInit(clock);
    openPath = path;
    if (PLT_FileFault(FileStep::Open, path))
        return false;
    file.open(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    return IsOpen();
}

bool CLoggerFile::OpenReplacing(const std::string& path, std::string_view first) {
    Close();
    return PLT_WriteFile(path, first) && Open(path, false, true);
}

bool CLoggerFile::IsOpen() const {
    return file.is_open();
}

void CLoggerFile::RestartTimer() {
    UTL_StopwatchRestart(clock);
}

void CLoggerFile::Close() {
    file.close();
}

void CLoggerFile::WriteTimed(std::string_view text) {
    if (!IsOpen())
        return;
    char stamp[32] = "";
    if (timeStamps) {
        const std::uint64_t ms = UTL_StopwatchElapsedUs(clock) / 1000;
        std::snprintf(stamp, sizeof stamp, "%" PRIu64 ".%03" PRIu64 " ", ms / 1000, ms % 1000);
    }
    Write(std::string(stamp).append(text));
}

bool CLoggerFile::Write(std::string_view text) {
    if (!IsOpen() || PLT_FileFault(FileStep::Write, openPath))
        return false;
    file.clear(); // a disk that was full may have room again
    file << text << std::flush;
    return file.good();
}
