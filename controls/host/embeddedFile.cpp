#include "controls/host/embeddedFile.h"

#include <QFile>
#include <QString>

std::vector<std::uint8_t> embeddedFileBytes(std::string_view resourcePath) {
    // Only the embedded files: a path on disk is not what a caller of this means.
    if (!resourcePath.starts_with(":/"))
        return {};
    QFile file(QString::fromUtf8(resourcePath.data(), static_cast<qsizetype>(resourcePath.size())));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
