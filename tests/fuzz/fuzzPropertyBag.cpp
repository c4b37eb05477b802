// Property bags come from window descriptions and from files a person may edit: any text must
// read as a bag or be refused, never crash, and what reads back must write and read back the same,
// in the same order.
#include "controls/host/propertyBag.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PropertyBag bag;
    std::string error;
    if (!PropertyBag::fromJson(text, bag, &error, "/nonexistent")) {
        if (!bag.empty() || error.empty())
            std::abort();
        return 0;
    }
    PropertyBag again;
    if (!PropertyBag::fromJson(bag.toJson(), again, &error, "/nonexistent"))
        std::abort(); // what was read must write back readably
    if (again.size() != bag.size() || again.keys() != bag.keys())
        std::abort(); // and in the same order
    for (const auto& key : bag.keys()) {
        const Variant* a = bag.find(key);
        const Variant* b = again.find(key);
        if (!b || (a->type() != VarType::Picture && !(*a == *b)))
            std::abort();
        Variant v = bag.ReadProperty(key, 0);
        std::int32_t n = 0;
        v.toInt32(n); // conversions of any stored value are safe
        bool flag = false;
        v.toBool(flag);
    }
    return 0;
}
