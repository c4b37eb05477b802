#include "tools/reg/regFile.h"

#include "tools/reg/codepage.h"

#include "runtime/core/text.h"

#include <cstdio>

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

// Whether the line ends in a "\" that is outside any quoted string: it goes on in the next line.
bool continues(std::string_view line) {
    bool inQuote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (inQuote && line[i] == '\\') {
            ++i;
            continue;
        }
        if (line[i] == '"')
            inQuote = !inQuote;
    }
    return !inQuote && !line.empty() && line.back() == '\\';
}

std::vector<Line> logicalLines(const std::vector<Line>& physical) {
    std::vector<Line> lines;
    for (std::size_t i = 0; i < physical.size(); ++i) {
        Line line{std::string(trim(physical[i].text)), physical[i].number};
        while (continues(line.text) && i + 1 < physical.size()) {
            line.text.pop_back();
            line.text += trim(physical[++i].text);
        }
        if (continues(line.text))
            throw Fault(line.number, "the file ends inside a continued line");
        lines.push_back(std::move(line));
    }
    return lines;
}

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

std::string readHexList(std::string_view s, int line) {
    std::string bytes;
    s = trim(s);
    if (s.empty())
        return bytes;
    std::size_t begin = 0;
    while (true) {
        std::size_t comma = s.find(',', begin);
        std::string_view item = trim(s.substr(
            begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin));
        if (item.empty() && comma == std::string_view::npos && !bytes.empty())
            return bytes; // a trailing comma
        if (item.size() < 1 || item.size() > 2 || hexDigitValue(item[0]) < 0 ||
            (item.size() == 2 && hexDigitValue(item[1]) < 0))
            throw Fault(line, "\"" + std::string(item) + "\" is not a hexadecimal byte");
        int value = hexDigitValue(item[0]);
        if (item.size() == 2)
            value = value * 16 + hexDigitValue(item[1]);
        bytes += static_cast<char>(value);
        if (comma == std::string_view::npos)
            return bytes;
        begin = comma + 1;
    }
}

Value readValueData(std::string name, std::string_view data, bool version5,
                    const std::string& codepage, int line) {
    Value v;
    v.name = std::move(name);
    if (!data.empty() && data.front() == '"') {
        v.type = REG_SZ;
        v.data = readQuoted(data, line);
        if (!trim(data).empty())
            throw Fault(line, "text after the closing quote");
        v.data += '\0';
        return v;
    }
    if (data.substr(0, 6) == "dword:") {
        std::string_view digits = trim(data.substr(6));
        if (digits.empty() || digits.size() > 8)
            throw Fault(line, "dword: needs one to eight hexadecimal digits");
        std::uint32_t n = 0;
        for (char c : digits) {
            if (hexDigitValue(c) < 0)
                throw Fault(line, "dword: needs one to eight hexadecimal digits");
            n = n * 16 + static_cast<std::uint32_t>(hexDigitValue(c));
        }
        v.type = REG_DWORD;
        for (int i = 0; i < 4; ++i)
            v.data += static_cast<char>((n >> (8 * i)) & 0xFF);
        return v;
    }
    if (data.substr(0, 4) == "hex:") {
        v.type = REG_BINARY;
        v.data = readHexList(data.substr(4), line);
        return v;
    }
    if (data.substr(0, 4) == "hex(") {
        std::size_t close = data.find("):");
        std::string_view typeDigits =
            data.substr(4, close == std::string_view::npos ? 0 : close - 4);
        if (close == std::string_view::npos || typeDigits.empty() || typeDigits.size() > 8)
            throw Fault(line, "hex(N): needs the type N in hexadecimal");
        DWORD type = 0;
        for (char c : typeDigits) {
            if (hexDigitValue(c) < 0)
                throw Fault(line, "hex(N): needs the type N in hexadecimal");
            type = type * 16 + static_cast<DWORD>(hexDigitValue(c));
        }
        v.type = type;
        v.data = readHexList(data.substr(close + 2), line);
        if (isStringType(type)) {
            // Strings are UTF-16LE in version 5 files and the code page's bytes in REGEDIT4 ones;
            // here they are UTF-8.
            std::optional<std::string> text =
                version5
                    ? (v.data.size() % 2 ? std::nullopt : convertText(v.data, "UTF-16LE", "UTF-8"))
                    : convertText(v.data, codepage, "UTF-8");
            if (!text)
                throw Fault(line, version5 ? "the string bytes are not UTF-16LE text"
                                           : "the string bytes are not text in the code page");
            v.data = *text;
        }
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
        std::vector<Line> lines = logicalLines(physicalLines(text));
        std::size_t i = 0;
        while (i < lines.size() && lines[i].text.empty())
            ++i;
        if (i == lines.size())
            throw Fault(1, "the file is empty");
        bool version5 = lines[i].text == version5Header;
        if (!version5 && lines[i].text != version4Header)
            throw Fault(lines[i].number, "the file does not begin with \"" +
                                             std::string(version5Header) + "\" or \"" +
                                             std::string(version4Header) + "\"");
        std::optional<KeyName> current;
        bool currentDeleted = false;
        for (++i; i < lines.size(); ++i) {
            const Line& line = lines[i];
            std::string_view s = line.text;
            if (s.empty() || s.front() == ';')
                continue;
            if (s.front() == '[') {
                std::size_t close = s.rfind(']');
                if (close == std::string_view::npos || !trim(s.substr(close + 1)).empty())
                    throw Fault(line.number, "a key line must be [KEY] or [-KEY]");
                bool remove = s.size() > 1 && s[1] == '-';
                std::string_view name = s.substr(remove ? 2 : 1, close - (remove ? 2 : 1));
                std::optional<KeyName> key = parseKeyName(name);
                if (!key)
                    throw Fault(line.number, "\"" + std::string(name) +
                                                 "\" does not start with a known root key");
                if (remove && key->path.empty())
                    throw Fault(line.number, "a root key cannot be deleted");
                content.changes.push_back(
                    {remove ? RegFileChange::Kind::deleteKey : RegFileChange::Kind::createKey,
                     *key,
                     {},
                     line.number});
                current = key;
                currentDeleted = remove;
                continue;
            }
            std::string name;
            if (s.front() == '@') {
                s.remove_prefix(1);
            } else if (s.front() == '"') {
                name = readQuoted(s, line.number);
            } else {
                throw Fault(line.number, "a line must be a [KEY], a value, a comment or blank");
            }
            s = trim(s);
            if (s.empty() || s.front() != '=')
                throw Fault(line.number, "\"=\" was expected after the value's name");
            s = trim(s.substr(1));
            if (!current)
                throw Fault(line.number, "a value before the first [KEY]");
            if (currentDeleted)
                throw Fault(line.number, "a value under a key that is being deleted");
            if (s == "-") {
                Value v;
                v.name = name;
                content.changes.push_back(
                    {RegFileChange::Kind::deleteValue, *current, v, line.number});
                continue;
            }
            content.changes.push_back({RegFileChange::Kind::setValue, *current,
                                       readValueData(name, s, version5, codepage, line.number),
                                       line.number});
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
