#include "core/system_utils.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/session_log.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/files.h"
#include "platform/text_codec.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QNetworkInformation>
#include <QUrl>

namespace {

std::optional<bool> internetOverride;

QFileInfoList MatchingFiles(const std::string& folder, const std::string& pattern) {
    if (folder.empty())
        return {};
    return QDir(ToQt(folder)).entryInfoList({ToQt(pattern)}, QDir::Files);
}

void ShowAdvice(const std::string& text) {
    DLG_DisplayMsg(TR_GetText(176), text, DlgStyle::Information, DlgParent::Main);
}

} // namespace

void SYS_PlayBeep(bool silent) {
    const std::string sound = UTL_PathJoin(SYS_GetAppFolder(), "bin/Sound/beep.wav");
    if (!silent && SYS_FileExists(sound))
        PLT_Presenter().StartProgram("aplay", sound);
}

bool SYS_CopyFile(const std::string& source, const std::string& target) {
    const auto bytes = PLT_ReadFile(source);
    return bytes && PLT_WriteFile(target, *bytes);
}

bool SYS_IsInternetConnected() {
    if (internetOverride)
        return *internetOverride;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    using Reachability = QNetworkInformation::Reachability;
    const Reachability state = QNetworkInformation::instance()->reachability();
    return state != Reachability::Disconnected && state != Reachability::Local;
}

void SYS_OverrideInternetConnected(std::optional<bool> connected) {
    internetOverride = connected;
}

void SYS_OpenDeviceManager() {
    ShowAdvice("Linux needs no extra driver for a USB adapter. Open a terminal: \"lsusb\" lists the adapter and "
               "\"ls -l /dev/ttyUSB* /dev/ttyACM*\" its port. To use the port, your account must belong to the group "
               "\"dialout\".");
}

void SYS_OpenBluetoothSettings() {
    ShowAdvice("Open your desktop's Bluetooth settings and pair the adapter. Then give it a serial port in a "
               "terminal: \"sudo rfcomm bind 0 <address of the adapter>\" makes it /dev/rfcomm0, which is COM 65.");
}

void SYS_OpenNetworkConnections() {
    ShowAdvice("Open your desktop's network settings and join the adapter's wireless network.");
}

void SYS_OpenAddress(const std::string& url) {
    if (!PLT_Presenter().OpenUrl(url))
        DLG_MessageBoxW("Execute \"" + url + "\" failed !", "Error", BoxKind::Error);
}

bool SYS_OpenDocument(const std::string& path) {
    return SYS_FileExists(path) && PLT_Presenter().OpenUrl(QUrl::fromLocalFile(ToQt(path)).toEncoded().toStdString());
}

void SYS_CopyToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQt(text));
}

void SYS_SetCueBanner(QLineEdit* edit, const std::string& text) {
    edit->setPlaceholderText(ToQt(text));
}

void SYS_DeleteToRecycleBin(const std::string& path) {
    QFileInfoList files = MatchingFiles(UTL_SplitAtLast(path, "/", 0), UTL_SplitAtLast(path, "/", 1));
    files.removeAll(QFileInfo(ToQt(LOG_GetFileName())));
    if (files.isEmpty() || !DLG_MessageBoxW(TR_GetText(49) + "\r\n" + path, TR_GetText(51), BoxKind::WarningOkCancel))
        return;
    const auto kept =
        std::ranges::count_if(files, [](const QFileInfo& file) { return !QFile::moveToTrash(file.filePath()); });
    if (kept > 0)
        DLG_MessageBoxW(std::to_string(kept) + " file(s) could not be moved to the trash.", TR_GetText(178),
                        BoxKind::Error);
}

std::uint64_t SYS_FolderSize(const std::string& folder, const std::string& pattern) {
    std::uint64_t total = 0;
    for (const QFileInfo& file : MatchingFiles(folder, pattern))
        total += file.size();
    return total;
}

std::string SYS_FormatSize(std::uint64_t size) {
    constexpr std::uint64_t Kilobyte = 1024;
    constexpr std::uint64_t Megabyte = 1024 * Kilobyte;
    if (size > Megabyte)
        return std::to_string(size / Megabyte) + ' ' + TR_GetText(58);
    if (size > Kilobyte)
        return std::to_string(size / Kilobyte) + ' ' + TR_GetText(57);
    return std::to_string(size) + ' ' + TR_GetText(56);
}
