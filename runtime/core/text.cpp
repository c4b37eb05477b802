/*
 * Counts, cuts, trims and case-folds UTF-8 text. The character functions only ask whether a byte
 * continues a character, so they need no decoding and accept malformed input. Case folding has a
 * short path for ASCII; other text goes through QString, and equalNoCase has to agree with
 * comparing two foldCase results.
 */
#include "runtime/core/text.h"

#include <QString>

#include <cstring>

namespace {
bool isContinuation(unsigned char c) {
    // Continuation bytes have the top bits 10: 0xD0 & 0xC0 is 0xC0, so 0xD0 starts a character;
    // 0xB8 & 0xC0 is 0x80, so 0xB8 continues one.
    return (c & 0xC0) == 0x80;
}
} // namespace

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if (!isContinuation(c))
            ++count;
    return count;
}

std::vector<std::string_view> characters(std::string_view text) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size() && isContinuation(static_cast<unsigned char>(text[i])))
        ++i;
    while (i < text.size()) {
        std::size_t end = i + 1;
        while (end < text.size() && isContinuation(static_cast<unsigned char>(text[end])))
            ++end;
        result.push_back(text.substr(i, end - i));
        i = end;
    }
    return result;
}

std::string leftChars(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            // The cut falls where the character after the last wanted one starts, so the wanted
            // one keeps all its bytes.
            if (seen == count)
                return std::string(text.substr(0, i));
            ++seen;
        }
    }
    return std::string(text);
}

std::string trimBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

namespace {
bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string foldCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = asciiLower(c);
    if (isAscii(name))
        return folded;
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QByteArray back = text.toUtf8();
    if (static_cast<std::size_t>(back.size()) != name.size() ||
        std::memcmp(back.constData(), name.data(), name.size()) != 0)
        return folded; // not valid UTF-8: the decoder replaced something
    return text.toCaseFolded().toStdString();
}

bool equalNoCase(std::string_view a, std::string_view b) {
    // Lengths may decide only when both are ASCII: the Kelvin sign takes three bytes yet folds to
    // the one-byte k.
    if (isAscii(a) && isAscii(b)) { // most names: no folding to build
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (asciiLower(a[i]) != asciiLower(b[i]))
                return false;
        return true;
    }
    return foldCase(a) == foldCase(b);
}
