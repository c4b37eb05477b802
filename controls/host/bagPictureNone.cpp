// Until the window runtime is part of the build, bags hold no pictures.
#include "controls/host/bagPicture.h"

bool pictureFromJson(const QJsonObject&, std::string_view, Variant&, std::string& error) {
    error = "pictures need the window runtime";
    return false;
}

QJsonValue pictureToJson(const Variant&) {
    return QJsonValue();
}
