// While it lives, no file can be written in the folder: the folder is read-only, and since that does not stop root,
// who runs the tests on some machines, every file is also limited to its present size, as on a full disk.
#pragma once

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

class RefusedWrites {
public:
    explicit RefusedWrites(const std::string& folder) : folder(QString::fromStdString(folder)) {
        QFile::setPermissions(this->folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (geteuid() == 0) {
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &previous);
            rlimit none = previous;
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
            limited = true;
        }
    }
    ~RefusedWrites() {
        if (limited) {
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

private:
    QString folder;
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
    bool limited = false;
};
