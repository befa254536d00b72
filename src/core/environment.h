// Where the program keeps its files, and what it knows about the machine.
//
//     <application folder>/script      AT scripts
//     <documents>/Quenvar/log          session logs
//     <documents>/Quenvar/data         vehicle profiles, records, exports; user trouble-code texts in DTC/
//     <documents>/Quenvar/preferences  Prefs.ini
#pragma once

#include <cstdint>
#include <string>

// Fixes the folders and creates those that are missing, then reads the system's version and the locale.
void SYS_InitEnvironment();
// The data root that SYS_InitEnvironment fixes, found without making anything in it (only the documents folder is
// made when it is missing).
std::string SYS_FindDataRoot();

std::string SYS_GetAppFolder();
std::string SYS_GetScriptFolder();
std::string SYS_GetLogFolder();
std::string SYS_GetDataFolder();
std::string SYS_GetPrefsFolder();
// True for a folder too.
bool SYS_FileExists(const std::string& path);

// The three numbers of the kernel release; 255 each when it cannot be read.
std::uint32_t SYS_GetOsMajorVersion();
std::uint32_t SYS_GetOsMinorVersion();
std::uint32_t SYS_GetOsBuildNumber();
// "Linux 6.1.0-18-amd64"
std::string SYS_DetectOsName();

std::string SYS_NowFileStamp(); // "ddmmyy-hhnn"
std::string SYS_NowDate();      // "dd/mm/yyyy"
std::string SYS_NowTime();      // "hh:nn:ss"
std::string SYS_NowDateTime();  // the locale's short date, then the time

struct ScreenSize {
    int width = 0;
    int height = 0;
    int pixelsPerInch = 0;
};
ScreenSize SYS_GetScreenSize();
