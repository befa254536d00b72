#include "core/environment.h"

#include "core/locale_info.h"
#include "core/text_utils.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QVersionNumber>

#include <sys/utsname.h>

namespace {

std::string appFolder;
std::string dataRoot;
std::string kernelRelease;

std::uint32_t KernelVersionPart(int index) {
    const QVersionNumber version = QVersionNumber::fromString(ToQt(kernelRelease));
    return version.isNull() ? 255 : version.segmentAt(index);
}

std::string Now(const char* format) {
    return QDateTime::currentDateTime().toString(format).toStdString();
}

} // namespace

std::string SYS_FindDataRoot() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const bool hasDocuments = !documents.isEmpty() && QDir().mkpath(documents);
    return hasDocuments ? UTL_PathJoin(documents.toStdString(), "Quenvar")
                        : QCoreApplication::applicationDirPath().toStdString();
}

void SYS_InitEnvironment() {
    appFolder = QCoreApplication::applicationDirPath().toStdString();
    dataRoot = SYS_FindDataRoot();

    // A folder that cannot be made is reported by whoever fails to write into it.
    for (const std::string& folder :
         {SYS_GetLogFolder(), UTL_PathJoin(SYS_GetDataFolder(), "DTC"), SYS_GetPrefsFolder()})
        QDir().mkpath(ToQt(folder));

    utsname system{};
    kernelRelease = uname(&system) == 0 ? system.release : "";
    SYS_InitLocale();
}

std::string SYS_GetAppFolder() {
    return appFolder;
}

std::string SYS_GetScriptFolder() {
    return UTL_PathJoin(appFolder, "script");
}

std::string SYS_GetLogFolder() {
    return UTL_PathJoin(dataRoot, "log");
}

std::string SYS_GetDataFolder() {
    return UTL_PathJoin(dataRoot, "data");
}

std::string SYS_GetPrefsFolder() {
    return UTL_PathJoin(dataRoot, "preferences");
}

bool SYS_FileExists(const std::string& path) {
    return QFileInfo::exists(ToQt(path));
}

std::uint32_t SYS_GetOsMajorVersion() {
    return KernelVersionPart(0);
}

std::uint32_t SYS_GetOsMinorVersion() {
    return KernelVersionPart(1);
}

std::uint32_t SYS_GetOsBuildNumber() {
    return KernelVersionPart(2);
}

std::string SYS_DetectOsName() {
    return UTL_Trim("Linux " + kernelRelease);
}

std::string SYS_NowFileStamp() {
    return Now("ddMMyy-HHmm");
}

std::string SYS_NowDate() {
    return Now("dd/MM/yyyy");
}

std::string SYS_NowTime() {
    return Now("HH:mm:ss");
}

std::string SYS_NowDateTime() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString() + ' ' + SYS_NowTime();
}

ScreenSize SYS_GetScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return {screen->size().width(), screen->size().height(), qRound(screen->logicalDotsPerInch())};
}
