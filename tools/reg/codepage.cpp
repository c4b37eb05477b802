/*
 * Converts text through iconv in pieces of up to 4096 bytes, and makes and checks the encoding
 * names it takes.
 */
#include "tools/reg/codepage.h"

#include <cerrno>
#include <iconv.h>

std::optional<std::string> convertText(std::string_view bytes, const std::string& from,
                                       const std::string& to) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool ok = true;
    while (true) {
        char* o = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, inLeft ? &in : nullptr, &inLeft, &o, &outLeft);
        // Taken before the result is checked: a call that stops with E2BIG has already put
        // converted bytes here.
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        if (r != static_cast<std::size_t>(-1)) {
            if (inLeft == 0) {
                // Flush any shift state, then done.
                o = buffer;
                outLeft = sizeof buffer;
                iconv(cd, nullptr, nullptr, &o, &outLeft);
                out.append(buffer, static_cast<std::size_t>(o - buffer));
                break;
            }
            continue;
        }
        // The buffer is full: in and inLeft have moved past what was converted, so the next round
        // resumes there.
        if (errno == E2BIG)
            continue;
        ok = false; // EILSEQ or EINVAL: not valid text
        break;
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return out;
}

std::string codepageName(const std::string& given) {
    // "1251" becomes "CP1251". Empty text needs its own test, since the search finds no non-digit
    // there either.
    if (!given.empty() && given.find_first_not_of("0123456789") == std::string::npos)
        return "CP" + given;
    return given;
}

bool isKnownEncoding(const std::string& name) {
    // Opening a converter from this encoding is the whole test.
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}
