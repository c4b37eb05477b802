/*
 * Finds a control by name in its window's embedded JSON description and returns its place.
 */
#include "art/src/layouts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace art {

Twips designPlace(const QString& window, const QString& control) {
    QFile file(QStringLiteral(":/windows/%1.json").arg(window));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("no description of " + window.toStdString());
    }
    // Unparsable JSON yields an empty array, so it ends in the exception for an unknown control.
    const QJsonArray controls = QJsonDocument::fromJson(file.readAll())["controls"].toArray();
    for (const QJsonValue& value : controls) {
        const QJsonObject entry = value.toObject();
        if (entry["name"].toString() == control) {
            // A key that is absent or not a number reads as 0.
            return {entry["left"].toDouble(), entry["top"].toDouble(), entry["width"].toDouble(),
                    entry["height"].toDouble()};
        }
    }
    throw std::runtime_error(window.toStdString() + " has no " + control.toStdString());
}

} // namespace art
