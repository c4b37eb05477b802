#pragma once

// The host's per-instance store of named values that a control reads when it is loaded and writes
// when its host saves it.
//
// Keys match without regard to case and keep the case they were first written in. Values are
// numbers, booleans, texts and pictures. The one stored form is JSON, used both inside window
// descriptions and in files:
//
//     {"min": 1, "max": 3, "autosize": true, "tooltiptext": "Начать",
//      "picturebackground": {"file": "settings/track.png"},
//      "pictureup": {"data": "R0lGODlh...", "format": "gif"},
//      "picturethumb": {}, "picturedown": null}
//
// A picture is an object: {"file": REF} names an art file (a reference, written back as it was
// read); {"data": BASE64} carries the image file itself (PNG or GIF, as it was loaded, so saving
// keeps its bytes); {} is a picture object without an image; null is no picture.

#include "controls/host/variant.h"
#include "runtime/forms/json.h"
#include "runtime/forms/picture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PropertyBag {
public:
    // The stored value of a key, or `defaultValue` when the key is absent.
    Variant ReadProperty(std::string_view key, const Variant& defaultValue = Variant()) const;
    // Stores a value; a value equal to `defaultValue` is not stored (and a stored one is dropped),
    // so reading the key gives the default back either way.
    void WriteProperty(std::string_view key, const Variant& value,
                       const Variant& defaultValue = Variant());

    // Typed reads for a control's ReadProperties: the stored value converted as Variant converts
    // (a number to a Boolean, "True" to true), or the default when the key is absent or its value
    // does not convert (a text that is no number, where an edited bag should hold one).
    bool readBool(std::string_view key, bool defaultValue) const;
    std::int32_t readInt32(std::string_view key, std::int32_t defaultValue) const;
    std::string readText(std::string_view key, std::string_view defaultValue) const;
    // The stored picture; no picture when the key is absent or holds none.
    forms::Picture readPicture(std::string_view key) const;

    // Direct access for hosts and tools.
    const Variant* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string_view key, Variant value); // stores even a default
    bool remove(std::string_view key);
    std::vector<std::string> keys() const; // in the order they were first stored
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    // The JSON form: one object, one key a line, keys in stored order; a bag read from JSON keeps
    // the order of the text. Numbers that are whole and in the 32-bit range read back as Int32,
    // other numbers as Double.
    std::string toJson() const;
    // Reads a JSON object into `bag` (replacing its contents). Picture references ({"file": REF})
    // are looked up as the window runtime looks up the pictures of its descriptions: "art/..."
    // among the embedded art, else relative to `baseDir` (the folder of the file the bag came
    // from). On malformed input (not an object, a value of another kind, two keys that differ only
    // in case, a picture that cannot be loaded) returns false, leaves `bag` empty and describes the
    // fault in `error`.
    static bool fromJson(std::string_view json, PropertyBag& bag, std::string* error = nullptr,
                         std::string_view baseDir = {});
    // The same from JSON already read (a window description's "bag").
    static bool fromJsonValue(const forms::JsonValue& json, PropertyBag& bag,
                              std::string* error = nullptr, std::string_view baseDir = {});

private:
    struct Entry {
        std::string key;
        Variant value;
    };
    std::vector<Entry> entries_;
};
