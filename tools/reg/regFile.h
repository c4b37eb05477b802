#pragma once

// .reg files: "Windows Registry Editor Version 5.00" (UTF-16LE with a byte-order mark, strings in
// their UTF-16 form) and REGEDIT4 (a Windows code page). Reading gives the changes the file asks
// for; nothing touches the hive until they have all been read without fault.

#include "tools/reg/hiveKeys.h"

#include <string>
#include <string_view>
#include <vector>

struct RegFileChange {
    enum class Kind { createKey, deleteKey, setValue, deleteValue };
    Kind kind;
    KeyName key;
    Value value; // setValue: name, type and the bytes to store; deleteValue: the name
    int line;    // where the file asks for it, for messages
};

struct RegFileContent {
    std::vector<RegFileChange> changes;
    std::string error; // empty when the file is sound
    int errorLine = 0;
};

// The changes a file asks for. A file without a byte-order mark is read in `codepage` (an iconv
// name); with none given, a REGEDIT4 file is Windows-1251 and a version 5 file UTF-8, the text of
// this system. Strings are stored as this system keeps them: UTF-8 with their NUL.
RegFileContent readRegFile(std::string_view bytes, const std::string& codepage = "");

// Builds a version 5 file, key block by key block.
class RegFileWriter {
public:
    RegFileWriter();
    void key(const KeyName& key);
    void value(const Value& value);
    // The whole file: UTF-16LE with its byte-order mark, lines ended by CR LF.
    std::string bytes() const;

private:
    std::string text_; // UTF-8 until bytes() converts it
};
