#include "art/src/files.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace art {

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        throw std::runtime_error("could not encode a PNG");
    }
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("could not write " + path.toStdString());
    }
}

void removeStale(const QString& folder, const QSet<QString>& written) {
    QDirIterator it(folder, {QStringLiteral("*.png"), QStringLiteral("*.bmp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!written.contains(QFileInfo(path).absoluteFilePath())) {
            QFile::remove(path);
        }
    }
}

int runOnFolder(const QStringList& arguments, const char* usage,
                const std::function<int(const QString& folder)>& run) {
    const QString name = QFileInfo(arguments.value(0)).fileName();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n  %s\n", qPrintable(name), usage);
        return 2;
    }
    try {
        return run(QDir(arguments[1]).absolutePath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
        return 1;
    }
}

} // namespace art
