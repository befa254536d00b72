#include "platform/files.h"

#include "platform/text_codec.h"

#include <QFileInfo>
#include <QSaveFile>

std::optional<std::string> PLT_ReadFile(const std::string& path) {
    QFile file(ToQt(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

bool PLT_WriteFile(const std::string& path, std::string_view bytes) {
    QSaveFile file(ToQt(path));
    const auto size = static_cast<qint64>(bytes.size());
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), size) == size && file.flush() && file.commit();
}
