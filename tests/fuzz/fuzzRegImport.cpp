#include "runtime/registry/registry.h"
#include "tools/reg/hiveKeys.h"
#include "tools/reg/regFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Any file reads without crashing. What a sound file asks for is applied to a hive inside a
// transaction that is then undone, so the hive meets every name and value the file can carry;
// every key it made exports again as a file that reads back without fault, to the same values.

namespace {

std::string scratchFolder;

void useScratchHive() {
    if (!scratchFolder.empty())
        return;
    std::string folder = (std::filesystem::temp_directory_path() / "fuzzRegImport-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        std::abort();
    scratchFolder = folder;
    regUseHive(folder + "/hive.db");
    std::atexit([] {
        regUseHive("");
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder, ignored);
    });
}

void apply(const RegFileChange& change, HKEY& current) {
    switch (change.kind) {
    case RegFileChange::Kind::createKey:
        if (current)
            RegCloseKey(current);
        current = 0;
        RegCreateKeyExA(change.key.root, change.key.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &current, nullptr);
        break;
    case RegFileChange::Kind::deleteKey:
        RegDeleteTreeA(change.key.root, change.key.path.c_str());
        break;
    case RegFileChange::Kind::setValue:
        RegSetValueExA(current, change.value.name.c_str(), 0, change.value.type,
                       reinterpret_cast<const std::uint8_t*>(change.value.data.data()),
                       static_cast<DWORD>(change.value.data.size()));
        break;
    case RegFileChange::Kind::deleteValue:
        RegDeleteValueA(current, change.value.name.c_str());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RegFileContent content = readRegFile(bytes);
    if (!content.error.empty()) {
        if (content.errorLine < 1 || !content.changes.empty())
            std::abort();
        return 0;
    }
    // Expandable and multi-strings always end in their NUL character, as the registry editor
    // stores them.
    for (const RegFileChange& change : content.changes)
        if (change.kind == RegFileChange::Kind::setValue &&
            (change.value.type == REG_EXPAND_SZ || change.value.type == REG_MULTI_SZ) &&
            (change.value.data.empty() || change.value.data.back() != '\0'))
            std::abort();
    useScratchHive();
    RegTransaction scratch; // never committed
    HKEY current = 0;
    for (const RegFileChange& change : content.changes)
        apply(change, current);
    if (current)
        RegCloseKey(current);

    for (const RegFileChange& change : content.changes) {
        if (change.kind != RegFileChange::Kind::createKey)
            continue;
        OpenKey key;
        if (openKey(change.key, KEY_READ, key) != ERROR_SUCCESS)
            continue;
        std::vector<Value> values;
        if (valuesOf(key.get(), values) != ERROR_SUCCESS)
            continue;
        RegFileWriter writer;
        writer.key(change.key);
        for (const Value& v : values)
            writer.value(v);
        RegFileContent again = readRegFile(writer.bytes());
        if (!again.error.empty())
            std::abort();
        // Imported strings are always valid text, so every value comes back exactly.
        std::size_t i = 0;
        for (const RegFileChange& c : again.changes) {
            if (c.kind != RegFileChange::Kind::setValue)
                continue;
            if (i >= values.size() || c.value.name != values[i].name ||
                c.value.type != values[i].type || c.value.data != values[i].data)
                std::abort();
            ++i;
        }
        if (i != values.size())
            std::abort();
    }
    return 0;
}
