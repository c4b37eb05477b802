/*
 * Compares two strings without regard to case: pure ASCII pairs go straight to a byte comparison,
 * and all others are decoded from UTF-8 for Qt to compare.
 */
#include "controls/host/noCase.h"

#include "runtime/core/text.h"

#include <QString>

namespace {
bool isAscii(std::string_view s) {
    // Unsigned, because a signed char would make bytes from 0x80 up negative and count them as
    // ASCII.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}
} // namespace

bool equalNoCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b))
        return equalAsciiNoCase(a, b);
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}
