// quelmora-art FOLDER: draws every picture of the windows and the control libraries and writes
// FOLDER/pictures/... and FOLDER/pictures.json. The same program and the same fonts give the same
// bytes on every run; the build regenerates nothing by itself (the committed pictures are what it
// embeds), `cmake --build build --target art-pictures` does it on demand. The previews of the
// windows are quelmora-previews' (previews.cpp): the real windows, showing these pictures.

#include "art/src/bmp.h"
#include "art/src/files.h"
#include "art/src/pictures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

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

    QSet<QString> written;
    QJsonArray list;
    for (const art::Picture& picture : pictures) {
        const QString path = out + QStringLiteral("/pictures/") + picture.file;
        switch (picture.kind) {
        case art::FileKind::Png:
            art::write(path, art::png(picture.image));
            break;
        case art::FileKind::Bmp4:
            art::write(path, art::bitmap4(picture.image));
            break;
        case art::FileKind::Bmp24:
            art::write(path, art::bitmap24(picture.image));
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
    art::removeStale(out + QStringLiteral("/pictures"), written);

    const QJsonObject index{
        {QStringLiteral("about"),
         QStringLiteral("Written by quelmora-art. Each picture is embedded by its target under its "
                        "resource path.")},
        {QStringLiteral("pictures"), list},
    };
    art::write(out + QStringLiteral("/pictures.json"),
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
    return art::runOnFolder(app.arguments(), "writes FOLDER/pictures/ and FOLDER/pictures.json",
                            run);
}
