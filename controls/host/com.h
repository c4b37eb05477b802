#pragma once

// The object model that controls and hosts share: result codes, interfaces identified by GUID,
// reference counting, late binding through a dispatch interface, connection points for events and
// class factories. It is shaped after the platform the controls were written for, and no bigger
// than they need.
//
// An object stays alive while anyone holds a reference (ComPtr). Every call the host makes into a
// control, and every event a control raises, holds a reference to the object for its duration, so a
// handler that releases the control's last outside reference (by unloading its window) returns
// into a live object.

#include "controls/host/guid.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

class Variant;
struct InterfaceDesc;

// --- result codes --------------------------------------------------------------------------------

using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

constexpr HRESULT resultCode(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = resultCode(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = resultCode(0x80004002);
inline constexpr HRESULT E_POINTER = resultCode(0x80004003);
inline constexpr HRESULT E_FAIL = resultCode(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = resultCode(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = resultCode(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = resultCode(0x80070057);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = resultCode(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = resultCode(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = resultCode(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = resultCode(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = resultCode(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = resultCode(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = resultCode(0x8002000A);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = resultCode(0x8002000E);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = resultCode(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = resultCode(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = resultCode(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = resultCode(0x80040151);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = resultCode(0x80040154);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = resultCode(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = resultCode(0x80040202);
inline constexpr HRESULT SELFREG_E_TYPELIB = resultCode(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = resultCode(0x80040201);
inline constexpr HRESULT CO_E_CLASSSTRING = resultCode(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = resultCode(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = resultCode(0x800401F9);

// The symbolic name of a code ("DISP_E_MEMBERNOTFOUND"), or its hexadecimal form ("0x8002802B").
std::string resultName(HRESULT hr);

// --- interfaces ----------------------------------------------------------------------------------

// Every interface derives from IUnknown and names its IID as `static constexpr Guid iid`.
class IUnknown {
public:
    static constexpr Guid iid = "{00000000-0000-0000-C000-000000000046}"_guid;
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default; // released, never deleted from outside
};

// An owning reference: AddRef on copy, Release on destruction.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    explicit ComPtr(T* p) : p_(p) {
        if (p_)
            p_->AddRef();
    }
    // Takes over a reference the caller already owns (an out parameter).
    static ComPtr adopt(T* p) {
        ComPtr r;
        r.p_ = p;
        return r;
    }
    ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> ComPtr(const ComPtr<U>& o) : ComPtr(static_cast<T*>(o.get())) {}
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: releases what is held and hands out the slot.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* detach() { return std::exchange(p_, nullptr); }

    // QueryInterface for another interface; empty when the object does not offer it.
    template <class U> ComPtr<U> as() const {
        ComPtr<U> r;
        if (p_)
            p_->QueryInterface(U::iid, r.putVoid());
        return r;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

// The reference counting and QueryInterface of a small object that offers one interface (and
// IUnknown). The count starts at zero, so the first ComPtr takes the first reference; the last
// Release deletes the object.
template <class Interface> class ComObject : public Interface {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IUnknown::iid || iid == Interface::iid) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override {
        std::uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    std::uint32_t refs_ = 0;
};

// --- late binding --------------------------------------------------------------------------------

using DISPID = std::int32_t;
inline constexpr DISPID DISPID_UNKNOWN = -1;

// How a member is invoked.
enum DispatchFlags : std::uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
    DISPATCH_PROPERTYPUTREF = 8,
};

class IDispatch : public IUnknown {
public:
    static constexpr Guid iid = "{00020400-0000-0000-C000-000000000046}"_guid;
    // The DISPID of a member, its name matched without regard to case; DISP_E_UNKNOWNNAME if none.
    virtual HRESULT GetIDOfName(std::string_view name, DISPID& id) = 0;
    // Calls a member. Arguments come in their declared order (for a put, the new value is the
    // last one). An argument the member takes by reference may be changed in place; one it takes by
    // value is never changed. `result` may be null when the caller wants none. Codes:
    // DISP_E_MEMBERNOTFOUND (no such DISPID for that kind of call), DISP_E_BADPARAMCOUNT,
    // DISP_E_TYPEMISMATCH (an argument that does not convert to its declared type).
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<Variant> args,
                           Variant* result) = 0;
    // The description of the interface this object dispatches, or null when it has none.
    virtual const InterfaceDesc* GetTypeInfo() = 0;
};

// Calls a member by its name: GetIDOfName, then Invoke with `flags`; the first failure is the
// result.
HRESULT invokeByName(IDispatch& object, std::string_view name, std::uint16_t flags,
                     std::span<Variant> args, Variant* result);

// A dual interface: its members are also callable directly by their slot, numbered from 1 after
// the slots of IDispatch, in the order the type library lists them.
class IDualDispatch : public IDispatch {
public:
    static constexpr Guid iid = "{205C0F4E-A180-4514-BF83-EEAD64B9C2ED}"_guid;
    virtual HRESULT InvokeSlot(std::uint32_t slot, std::span<Variant> args, Variant* result) = 0;
};

// --- events --------------------------------------------------------------------------------------

// A control's event source. The host advises a sink: a dispatch object whose Invoke receives each
// event by its DISPID, with DISPATCH_METHOD, synchronously inside the control's raising call.
class IConnectionPoint : public IUnknown {
public:
    static constexpr Guid iid = "{B196B286-BAB4-101A-B69C-00AA00341D07}"_guid;
    virtual HRESULT GetConnectionInterface(Guid& iid) = 0;
    virtual HRESULT Advise(IDispatch* sink, std::uint32_t& cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
public:
    static constexpr Guid iid = "{B196B284-BAB4-101A-B69C-00AA00341D07}"_guid;
    // The connection point for an event interface, by its IID; CONNECT_E_NOCONNECTION if none.
    virtual HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** point) = 0;
};

// --- class objects -------------------------------------------------------------------------------

class IClassFactory : public IUnknown {
public:
    static constexpr Guid iid = "{00000001-0000-0000-C000-000000000046}"_guid;
    // A new instance; `outer` must be null (no aggregation: CLASS_E_NOAGGREGATION).
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    // Keeps the library loaded without an instance while locked.
    virtual HRESULT LockServer(bool lock) = 0;
};
