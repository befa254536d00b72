// A line-oriented text file. Callers give whole lines, line ends included; every write reaches the system at once, so
// a crash loses nothing already written.
#pragma once

#include "core/timers.h"

#include <fstream>
#include <string>
#include <string_view>

class CLoggerFile {
public:
    // Closes the file that was open. Without `append` an existing file is emptied.
    bool Open(const std::string& path, bool timeStamps, bool append);
    // Puts a file holding `first` in place of the old one (written aside and renamed over it, so that the old file
    // stays whole until the new one is), then goes on appending to it. Without time stamps.
    bool OpenReplacing(const std::string& path, std::string_view first);
    bool IsOpen() const;
    void RestartTimer();
    void Close();

    // With time stamps on, the text follows the seconds since the timer's start and a blank: "12.345 text".
    void WriteTimed(std::string_view text);
    // False when the system refused the text (or a test made the file layer fail, see PLT_SetFileFault).
    bool Write(std::string_view text);

private:
    std::ofstream file;
    std::string openPath;
    bool timeStamps = false;
    Stopwatch clock;
};
