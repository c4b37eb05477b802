#include "tools/reg/regFile.h"

#include "tools/reg/codepage.h"

#include "runtime/core/text.h"

#include <cstdio>
#include <optional>

namespace {

constexpr std::string_view version5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view version4Header = "REGEDIT4";

bool isStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::string hexByte(unsigned char c) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", c);
    return text;
}

// UTF-8 to UTF-16LE. Bytes that are not UTF-8 (only a hand-damaged hive holds such) become
// U+FFFD, so an export always completes.
std::string toUtf16(std::string_view utf8) {
    if (auto converted = convertText(utf8, "UTF-8", "UTF-16LE"))
        return *converted;
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        bool converted = false;
        for (std::size_t length = 1; length <= 4 && i + length <= utf8.size(); ++length) {
            if (auto one = convertText(utf8.substr(i, length), "UTF-8", "UTF-16LE")) {
                out += *one;
                i += length;
                converted = true;
                break;
            }
        }
        if (!converted) {
            out += "\xFD\xFF";
            ++i;
        }
    }
    return out;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A REG_SZ fits a quoted string when it is valid text ending in its one NUL, with no line break.
bool fitsQuoted(const Value& v) {
    if (v.type != REG_SZ || v.data.empty() || v.data.back() != '\0')
        return false;
    std::string_view text(v.data.data(), v.data.size() - 1);
    if (text.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        return false;
    return convertText(text, "UTF-8", "UTF-16LE").has_value();
}

// ------------------------------------------------------------------------------------------------
// Reading
//
// A file means what it means to the registry editor. Where the editor would skip a line it cannot
// read and import the rest, the whole file is refused instead, naming the line: an import lands
// whole or not at all.

struct Line {
    std::string text;
    int number;
};

class Fault {
public:
    Fault(int line, std::string message) : line(line), message(std::move(message)) {}
    int line;
    std::string message;
};

std::string decodeFile(std::string_view bytes, std::string& codepage) {
    std::optional<std::string> text;
    if (bytes.substr(0, 2) == "\xFF\xFE")
        text = convertText(bytes.substr(2), "UTF-16LE", "UTF-8");
    else if (bytes.substr(0, 2) == "\xFE\xFF")
        text = convertText(bytes.substr(2), "UTF-16BE", "UTF-8");
    else if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = convertText(bytes.substr(3), "UTF-8", "UTF-8");
    else {
        if (codepage.empty())
            codepage =
                bytes.substr(0, version5Header.size()) == version5Header ? "UTF-8" : "CP1251";
        text = convertText(bytes, codepage, "UTF-8");
    }
    if (!text)
        throw Fault(1, "the file is not valid text in its encoding");
    return *text;
}

std::vector<Line> physicalLines(const std::string& text) {
    std::vector<Line> lines;
    std::string current;
    int number = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back({current, number++});
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\0') {
            throw Fault(number, "a NUL character in the text");
        } else {
            current += c;
        }
    }
    if (!current.empty())
        lines.push_back({current, number});
    return lines;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Blank, blanks only, or a comment: a line that asks for nothing.
bool asksNothing(std::string_view line) {
    line = trim(line);
    return line.empty() || line.front() == ';';
}

// The lines of the file and the one being read; hex data reads on into the lines that continue it.
struct Cursor {
    const std::vector<Line>& lines;
    std::size_t at;
    int number() const { return lines[at].number; }
};

// A quoted string at the start of `s`: its text, and `s` moved past the closing quote.
std::string readQuoted(std::string_view& s, int line) {
    if (s.empty() || s.front() != '"')
        throw Fault(line, "a quoted string was expected");
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            if (i + 1 >= s.size())
                break;
            char next = s[++i];
            if (next != '\\' && next != '"')
                throw Fault(line, std::string("unknown escape \\") + next + " in a quoted string");
            out += next;
        } else if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        } else {
            out += c;
        }
    }
    throw Fault(line, "a quoted string is not closed");
}

// What follows a value's data on its line: nothing, or a comment.
void endOfData(std::string_view rest, int line, const char* fault) {
    rest = trim(rest);
    if (!rest.empty() && rest.front() != ';')
        throw Fault(line, fault);
}

// After a string's closing quote, a second `"name"=` starts a comment as ";" does: the editor reads
// one value a line. The name is not read for its escapes, being no name.
bool startsSecondName(std::string_view s) {
    if (s.empty() || s.front() != '"')
        return false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
        } else if (s[i] == '"') {
            std::string_view rest = trim(s.substr(i + 1));
            return !rest.empty() && rest.front() == '=';
        }
    }
    return false;
}

// One line's share of hex data into `bytes`: bytes of one or two digits between commas, a trailing
// comma allowed, then the end of the line or a comment. A "\" in place of the next byte says the
// data goes on in the next line (true); a comment may follow it. Only whole bytes end a line, and a
// line that continues the data starts with a byte.
bool readHexLine(std::string_view s, bool continued, std::string& bytes, int line) {
    bool byteNext = true; // at the start and after a comma
    bool onThisLine = false;
    while (true) {
        s = trim(s);
        if (s.empty() || s.front() == ';')
            return false;
        if (s.front() == '\\') {
            if (!byteNext)
                throw Fault(line,
                            "a byte cannot go on in the next line: \"\\\" must follow a comma");
            // The editor skips such a line and reads on; it holds nothing to read.
            if (continued && !onThisLine)
                throw Fault(line, "a line holding only \"\\\" does not continue the data");
            endOfData(s.substr(1), line, "text after the \"\\\" that continues the data");
            return true;
        }
        if (!byteNext) { // what ended the byte is a comma
            s.remove_prefix(1);
            byteNext = true;
            continue;
        }
        if (continued && !onThisLine && s.front() == ',')
            throw Fault(line, "a line that continues hex data cannot begin with a comma");
        std::string_view item = s.substr(0, s.find_first_of(",;\\"));
        s.remove_prefix(item.size());
        item = trim(item);
        if (item.size() < 1 || item.size() > 2 || hexDigitValue(item[0]) < 0 ||
            (item.size() == 2 && hexDigitValue(item[1]) < 0))
            throw Fault(line, "\"" + std::string(item) + "\" is not a hexadecimal byte");
        int value = hexDigitValue(item[0]);
        if (item.size() == 2)
            value = value * 16 + hexDigitValue(item[1]);
        bytes += static_cast<char>(value);
        byteNext = false;
        onThisLine = true;
    }
}

// Hex data from `first` (what follows "hex:" or "hex(N):") on, through the lines that continue it.
// Comment lines and blank lines between them are skipped; a file that ends where the data was to go
// on keeps the bytes read so far, as the editor does. The cursor is left on the last line read.
std::string readHexData(std::string_view first, Cursor& file) {
    std::string bytes;
    bool goesOn = readHexLine(first, false, bytes, file.number());
    std::size_t next = file.at;
    while (goesOn) {
        do {
            if (++next >= file.lines.size())
                return bytes;
        } while (asksNothing(file.lines[next].text));
        file.at = next;
        goesOn = readHexLine(file.lines[next].text, true, bytes, file.number());
    }
    return bytes;
}

// The number of a dword: or hex(N): type, one to eight hexadecimal digits.
std::optional<DWORD> hexNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    DWORD n = 0;
    for (char c : digits) {
        if (hexDigitValue(c) < 0)
            return std::nullopt;
        n = n * 16 + static_cast<DWORD>(hexDigitValue(c));
    }
    return n;
}

Value readValueData(std::string name, std::string_view data, bool version5,
                    const std::string& codepage, Cursor& file) {
    const int line = file.number();
    Value v;
    v.name = std::move(name);
    if (!data.empty() && data.front() == '"') {
        v.type = REG_SZ;
        v.data = readQuoted(data, line);
        if (!startsSecondName(trim(data)))
            endOfData(data, line, "text after the closing quote");
        v.data += '\0';
        return v;
    }
    if (data.substr(0, 6) == "dword:") {
        data.remove_prefix(6);
        std::optional<DWORD> n = hexNumber(trim(data.substr(0, data.find(';'))));
        if (!n)
            throw Fault(line, "dword: needs one to eight hexadecimal digits");
        v.type = REG_DWORD;
        for (int i = 0; i < 4; ++i)
            v.data += static_cast<char>((*n >> (8 * i)) & 0xFF);
        return v;
    }
    if (data.substr(0, 4) == "hex:") {
        v.type = REG_BINARY;
        v.data = readHexData(data.substr(4), file);
        return v;
    }
    if (data.substr(0, 4) == "hex(") {
        std::size_t close = data.find("):");
        std::optional<DWORD> type =
            close == std::string_view::npos ? std::nullopt : hexNumber(data.substr(4, close - 4));
        if (!type)
            throw Fault(line, "hex(N): needs the type N in hexadecimal");
        v.type = *type;
        v.data = readHexData(data.substr(close + 2), file);
        if (!isStringType(v.type))
            return v;
        // The registry editor ends expandable and multi-strings that lack it with a NUL character:
        // one byte in the code page of a REGEDIT4 file, two in a version 5 file's UTF-16LE.
        const std::string nul(version5 ? 2 : 1, '\0');
        if (v.type != REG_SZ && (v.data.size() < nul.size() ||
                                 v.data.compare(v.data.size() - nul.size(), nul.size(), nul) != 0))
            v.data += nul;
        // Strings are UTF-16LE in version 5 files and the code page's bytes in REGEDIT4 ones;
        // here they are UTF-8.
        std::optional<std::string> text =
            version5 ? (v.data.size() % 2 ? std::nullopt : convertText(v.data, "UTF-16LE", "UTF-8"))
                     : convertText(v.data, codepage, "UTF-8");
        if (!text)
            throw Fault(line, version5 ? "the string bytes are not UTF-16LE text"
                                       : "the string bytes are not text in the code page");
        v.data = *text;
        return v;
    }
    throw Fault(line, "the value's data is not a quoted string, dword:, hex: or hex(N):");
}

} // namespace

RegFileContent readRegFile(std::string_view bytes, const std::string& givenCodepage) {
    RegFileContent content;
    std::string codepage = givenCodepage;
    try {
        std::string text = decodeFile(bytes, codepage);
        std::vector<Line> lines = physicalLines(text);
        if (lines.empty())
            throw Fault(1, "the file is empty");
        // Not even a blank line may come before the header: the editor refuses such a file.
        std::string_view header = trim(lines[0].text);
        bool version5 = header == version5Header;
        if (!version5 && header != version4Header)
            throw Fault(1, "the first line must be \"" + std::string(version5Header) + "\" or \"" +
                               std::string(version4Header) + "\"");
        std::optional<KeyName> current;
        bool currentDeleted = false;
        // A "\" at the end of any line but one of hex data continues nothing.
        for (Cursor file{lines, 1}; file.at < lines.size(); ++file.at) {
            const int number = file.number();
            std::string_view s = trim(lines[file.at].text);
            if (asksNothing(s))
                continue;
            if (s.front() == '[') {
                std::size_t close = s.rfind(']');
                if (close == std::string_view::npos || !trim(s.substr(close + 1)).empty())
                    throw Fault(number, "a key line must be [KEY] or [-KEY]");
                bool remove = s.size() > 1 && s[1] == '-';
                std::string_view name = s.substr(remove ? 2 : 1, close - (remove ? 2 : 1));
                std::optional<KeyName> key = parseKeyName(name);
                if (!key)
                    throw Fault(number, "\"" + std::string(name) +
                                            "\" does not start with a known root key");
                if (remove && key->path.empty())
                    throw Fault(number, "a root key cannot be deleted");
                content.changes.push_back(
                    {remove ? RegFileChange::Kind::deleteKey : RegFileChange::Kind::createKey,
                     *key,
                     {},
                     number});
                current = key;
                currentDeleted = remove;
                continue;
            }
            std::string name;
            if (s.front() == '@') {
                s.remove_prefix(1);
            } else if (s.front() == '"') {
                name = readQuoted(s, number);
            } else {
                throw Fault(number, "a line must be a [KEY], a value, a comment or blank");
            }
            s = trim(s);
            if (s.empty() || s.front() != '=')
                throw Fault(number, "\"=\" was expected after the value's name");
            s = trim(s.substr(1));
            if (!current)
                throw Fault(number, "a value before the first [KEY]");
            if (currentDeleted)
                throw Fault(number, "a value under a key that is being deleted");
            if (!s.empty() && s.front() == '-' && asksNothing(s.substr(1))) {
                Value v;
                v.name = name;
                content.changes.push_back({RegFileChange::Kind::deleteValue, *current, v, number});
                continue;
            }
            content.changes.push_back({RegFileChange::Kind::setValue, *current,
                                       readValueData(name, s, version5, codepage, file), number});
        }
    } catch (const Fault& fault) {
        content.changes.clear();
        content.error = fault.message;
        content.errorLine = fault.line;
    }
    return content;
}

RegFileWriter::RegFileWriter() {
    text_ = std::string(version5Header) + "\r\n";
}

void RegFileWriter::key(const KeyName& key) {
    text_ += "\r\n[" + displayName(key) + "]\r\n";
}

void RegFileWriter::value(const Value& v) {
    std::string line = v.name.empty() ? "@=" : quoted(v.name) + "=";
    if (fitsQuoted(v)) {
        text_ += line + quoted(std::string_view(v.data.data(), v.data.size() - 1)) + "\r\n";
        return;
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = n * 256 + static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", n);
        text_ += line + "dword:" + digits + "\r\n";
        return;
    }
    std::string bytes = isStringType(v.type) ? toUtf16(v.data) : v.data;
    if (v.type == REG_BINARY) {
        line += "hex:";
    } else {
        char type[16];
        std::snprintf(type, sizeof type, "hex(%x):", v.type);
        line += type;
    }
    // Lines wrap before 80 columns, as the registry editor writes them.
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        line += hexByte(static_cast<unsigned char>(bytes[i]));
        if (i + 1 < bytes.size()) {
            line += ',';
            if (line.size() - lineStart > 76) {
                line += "\\\r\n  ";
                lineStart = line.size() - 2;
            }
        }
    }
    text_ += line + "\r\n";
}

std::string RegFileWriter::bytes() const {
    return "\xFF\xFE" + toUtf16(text_ + "\r\n");
}
