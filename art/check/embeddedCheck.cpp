// Checks the embedding helper end to end: every picture of pictures.json, embedded with
// quelmora_embed_pictures into a static library (as the game's code is built) or into a module
// that is loaded at run time (as the control libraries are), reads back under its listed
// resource path with its listed size.
//   quelmora-art-embedded MODULE PICTURES_JSON

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quelmora-art-embedded MODULE PICTURES_JSON\n");
        return 2;
    }
    QFile json(QString::fromLocal8Bit(argv[2]));
    if (!json.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const QJsonArray pictures = QJsonDocument::fromJson(json.readAll())["pictures"].toArray();

    int failures = 0;
    auto check = [&](bool wantPresent, const char* when) {
        for (const QJsonValue& value : pictures) {
            const QJsonObject entry = value.toObject();
            const bool inModule = entry["target"].toString() != QStringLiteral("quelmora");
            if (inModule && !wantPresent) {
                // After unloading, the module's pictures must be gone again.
                if (QFile::exists(entry["resource"].toString())) {
                    std::fprintf(stderr, "%s: %s still there\n", when,
                                 qPrintable(entry["resource"].toString()));
                    ++failures;
                }
                continue;
            }
            const QImage image(entry["resource"].toString());
            if (image.isNull() || image.width() != entry["width"].toInt() ||
                image.height() != entry["height"].toInt()) {
                std::fprintf(stderr, "%s: %s is %dx%d, listed %dx%d\n", when,
                             qPrintable(entry["resource"].toString()), image.width(),
                             image.height(), entry["width"].toInt(), entry["height"].toInt());
                ++failures;
            }
        }
    };

    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    check(true, "loaded");
    dlclose(module);
    check(false, "unloaded");
    if (pictures.isEmpty()) {
        std::fprintf(stderr, "no pictures listed\n");
        return 1;
    }
    std::printf("%lld pictures read back, %d failures\n", static_cast<long long>(pictures.size()),
                failures);
    return failures == 0 ? 0 : 1;
}
