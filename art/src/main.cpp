// quelmora-art FOLDER: draws every picture of the windows and the control libraries and writes
// FOLDER/pictures/..., FOLDER/previews/... and FOLDER/pictures.json. The same program and the same
// fonts give the same bytes on every run; the build regenerates nothing by itself (the committed
// pictures are what it embeds), `cmake --build build --target art-pictures` does it on demand.

#include "art/src/bmp.h"
#include "art/src/pictures.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cstdio>
#include <exception>

namespace {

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

// Pictures this program no longer draws would stay behind and be listed nowhere.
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

QString formatName(art::FileKind kind) {
    switch (kind) {
    case art::FileKind::Png:
        return QStringLiteral("png");
    case art::FileKind::Bmp4:
        return QStringLiteral("bmp-4bit");
    case art::FileKind::Bmp24:
        return QStringLiteral("bmp-24bit");
    }
    return {};
}

int run(const QString& out) {
    const std::vector<art::Picture> pictures = art::drawPictures();
    const std::vector<art::Preview> previews = art::composePreviews(pictures);

    QSet<QString> written;
    QJsonArray list;
    for (const art::Picture& picture : pictures) {
        const QString path = out + QStringLiteral("/pictures/") + picture.file;
        switch (picture.kind) {
        case art::FileKind::Png:
            write(path, png(picture.image));
            break;
        case art::FileKind::Bmp4:
            write(path, art::bitmap4(picture.image));
            break;
        case art::FileKind::Bmp24:
            write(path, art::bitmap24(picture.image));
            break;
        }
        written.insert(QFileInfo(path).absoluteFilePath());
        list.append(QJsonObject{
            {QStringLiteral("file"), picture.file},
            {QStringLiteral("resource"), QStringLiteral(":/art/") + picture.file},
            {QStringLiteral("target"), picture.owner},
            {QStringLiteral("purpose"), picture.purpose},
            {QStringLiteral("format"), formatName(picture.kind)},
            {QStringLiteral("width"), picture.image.width()},
            {QStringLiteral("height"), picture.image.height()},
            {QStringLiteral("scale"), picture.scale},
        });
    }
    QJsonArray previewList;
    for (const art::Preview& preview : previews) {
        const QString path = out + QStringLiteral("/previews/") + preview.file;
        write(path, png(preview.image));
        written.insert(QFileInfo(path).absoluteFilePath());
        previewList.append(QJsonObject{
            {QStringLiteral("file"), preview.file},
            {QStringLiteral("purpose"), preview.purpose},
            {QStringLiteral("width"), preview.image.width()},
            {QStringLiteral("height"), preview.image.height()},
        });
    }
    removeStale(out + QStringLiteral("/pictures"), written);
    removeStale(out + QStringLiteral("/previews"), written);

    const QJsonObject index{
        {QStringLiteral("about"),
         QStringLiteral("Written by quelmora-art. Each picture is embedded by its target under its "
                        "resource path; previews are for looking at only.")},
        {QStringLiteral("pictures"), list},
        {QStringLiteral("previews"), previewList},
    };
    write(out + QStringLiteral("/pictures.json"),
          QJsonDocument(index).toJson(QJsonDocument::Indented));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Drawing needs the font database but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: quelmora-art FOLDER\n"
                     "  writes FOLDER/pictures/, FOLDER/previews/ and FOLDER/pictures.json\n");
        return 2;
    }
    try {
        return run(QDir(args[1]).absolutePath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quelmora-art: %s\n", e.what());
        return 1;
    }
}
