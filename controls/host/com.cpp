/*
 * Puts result codes into words for messages and makes late-bound calls by member name.
 */
#include "controls/host/com.h"

#include <cstdio>

std::string resultName(HRESULT hr) {
    struct Known {
        HRESULT code;
        const char* name;
    };
    // Searched from the top, so the first entry with a matching value wins: 0x80040200 comes out
    // as CONNECT_E_NOCONNECTION.
    static constexpr Known known[] = {
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_POINTER, "E_POINTER"},
        {E_FAIL, "E_FAIL"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE"},
        {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
        {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND"},
        {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
        {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
        {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
        {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
        {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
        {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
        {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
        {REGDB_E_READREGDB, "REGDB_E_READREGDB"},
        {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB"},
        {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
        // CONNECT_E_NOCONNECTION and SELFREG_E_TYPELIB share a value; events name it more often.
        {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION"},
        {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
        {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
        {CO_E_CLASSSTRING, "CO_E_CLASSSTRING"},
        {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
        {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
    };
    for (const auto& k : known)
        if (k.code == hr)
            return k.name;
    // "0x", eight digits and the terminator take 11 bytes, so 16 are enough.
    char buffer[16];
    // HRESULT is signed while %X expects an unsigned value; the cast keeps the bits, so a failure
    // code prints as 0x8002802B and not as a negative number.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}

HRESULT invokeByName(IDispatch& object, std::string_view name, std::uint16_t flags,
                     std::span<Variant> args, Variant* result) {
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object.GetIDOfName(name, id);
    if (FAILED(hr))
        return hr;
    // The span is passed on as it is, so an argument the member changes by reference is changed in
    // the caller's own array. Success codes other than S_OK also reach the caller.
    return object.Invoke(id, flags, args, result);
}
