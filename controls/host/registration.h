#pragma once

// What a control library's registration wrote into HKEY_CLASSES_ROOT of the hive, read back by
// hosts and tools. The library entry points that write and remove it are in controlLibrary.h.

#include "controls/host/com.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The CLSID registered for a ProgID. CO_E_CLASSSTRING when the ProgID is not registered at all,
// REGDB_E_CLASSNOTREG when its registration is damaged.
HRESULT CLSIDFromProgID(std::string_view progId, Guid& clsid);
// The library file registered for a class (InprocServer32); REGDB_E_CLASSNOTREG when none is.
HRESULT registeredServerPath(const Guid& clsid, std::string& path);
// The toolbox bitmap registered for a class (a BMP file), empty when none is.
std::vector<std::uint8_t> registeredToolboxBitmap(const Guid& clsid);
// Whether the class is registered with the control flag.
bool isRegisteredControl(const Guid& clsid);
