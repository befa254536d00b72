// Small services of the desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QLineEdit;

// Plays "bin/Sound/beep.wav" without waiting; nothing when the file or the player is missing.
void SYS_PlayBeep(bool silent);
// Replaces the target as a whole or not at all.
bool SYS_CopyFile(const std::string& source, const std::string& target);

// True when the system cannot tell.
bool SYS_IsInternetConnected();
// Lets tests decide; nothing gives the question back to the system.
void SYS_OverrideInternetConnected(std::optional<bool> connected);

// Linux desktops have no common pages for these three: each shows what to open instead.
void SYS_OpenDeviceManager();
void SYS_OpenBluetoothSettings();
void SYS_OpenNetworkConnections();
// Opens a web or mail address, and tells the user the address when the desktop cannot.
void SYS_OpenAddress(const std::string& url);
// False when the file is missing or the desktop has nothing to open it with.
bool SYS_OpenDocument(const std::string& path);

void SYS_CopyToClipboard(const std::string& text);
void SYS_SetCueBanner(QLineEdit* edit, const std::string& text);

// The file name may hold wildcards. Asks first, and spares the session log that is being written.
void SYS_DeleteToRecycleBin(const std::string& path);
// The total size of the files that match the pattern, in any case.
std::uint64_t SYS_FolderSize(const std::string& folder, const std::string& pattern);
// "1024 bytes", "12 Kb", "3 Mb"
std::string SYS_FormatSize(std::uint64_t size);
