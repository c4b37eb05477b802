#pragma once

// How a property bag's JSON form holds a picture (host-internal): {"file": REF}, {"data": BASE64}
// or {} (a picture object without an image).

#include "controls/host/variant.h"
#include "runtime/forms/json.h"

#include <string>
#include <string_view>

// The picture of a JSON picture object, as a picture variant. False with a message on a fault.
bool pictureFromJson(const forms::JsonValue& object, std::string_view baseDir, Variant& out,
                     std::string& error);
// A picture variant's JSON form: null for none.
forms::JsonValue pictureToJson(const Variant& picture);
