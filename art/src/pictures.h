#pragma once

// Every picture the windows and the two control libraries carry, drawn from code.

#include <QImage>
#include <QString>
#include <vector>

namespace art {

enum class FileKind {
    Png,   // every window and control picture
    Bmp4,  // a 16-colour Windows bitmap: the scroll bar's toolbox image
    Bmp24, // a 24-bit Windows bitmap: the flat button's toolbox image
};

struct Picture {
    QString file;    // path below art/pictures/, also the resource path below :/art/
    QString purpose; // what it is for, for pictures.json
    QString owner;   // the build target that embeds it: quelmora, pelorin or tavisk
    FileKind kind;
    QImage image;  // Format_Indexed8 with the 16-colour table for Bmp4
    int scale = 1; // 2: the twin "<name>@2x.png" of the picture "<name>.png", at twice its size
};

std::vector<Picture> drawPictures();

} // namespace art
