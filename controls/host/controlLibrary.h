#pragma once

// How a control library declares what it offers: its type library, each control class with its
// dual interface (members bound to the class's own functions, in slot order, with their DISPIDs)
// and its event interface, and the four exported entry points. The host does the rest: dispatch by
// DISPID and by name, slot calls, argument conversion, class factories, registration.
//
//     const ControlLibrary& pelorinLibrary() {
//         static const ControlLibrary library =
//             ControlLibrary("Pelorin", "{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7}"_guid, 1, 0, 0x409)
//                 .enumeration("eThumbAlign", {{"eAlignLeft", 0}, {"eAlignCenter", 1}, ...})
//                 .control<gsbScrollBar>(
//                     {"gsbScrollBar", "{BC5614CD-...}"_guid, "Pelorin.gsbScrollBar"},
//                     Members<gsbScrollBar>("_gsbScrollBar", "{07DE6DA4-...}"_guid)
//                         .put("AutoSize", 0x6803000D, &gsbScrollBar::letAutoSize)
//                         .get("AutoSize", 0x6803000D, &gsbScrollBar::getAutoSize)
//                         .get("ThumbAlignment", 0x68030008, &gsbScrollBar::getThumbAlignment,
//                              enumType("eThumbAlign"))
//                         ...,
//                     Events("__gsbScrollBar", "{5B905E82-...}"_guid)
//                         .event("Change", 1)
//                         .event("Scroll", 2))
//                 .toolboxBitmap(toolboxBmpBytes());
//         return library;
//     }
//     QUELMORA_CONTROL_LIBRARY(pelorinLibrary)
//
// The C++ signature of a bound function gives the member's types: bool is an automation boolean,
// std::int16_t, std::int32_t, double, float, std::string (text), std::uint32_t (an OLE colour),
// forms::Picture, ComPtr<IDispatch>, Variant, and enumerations (name them with enumType). A
// parameter taken as a non-const reference (`void letAutoSize(bool& vData)`) is passed by
// reference; any other by value. A function may return HResultOr<T> (or HResultOr<void>) to refuse
// a call with a code. Every instance is made with its default constructor.

#include "controls/host/boundCall.h"
#include "controls/host/typelib.h"
#include "controls/host/variant.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class UserControl;

// A result or a refusal, for bound functions that may refuse a call:
//     HResultOr<std::string> getTip() { ...; if (FAILED(hr)) return Refusal{hr}; return text; }
//     HResultOr<void> letLocked(std::int32_t) { return E_INVALIDARG; }
struct Refusal {
    HRESULT code;
};
template <class T> struct HResultOr {
    HRESULT hr = S_OK;
    T value{};
    HResultOr(T v) : value(std::move(v)) {}
    HResultOr(Refusal r) : hr(r.code) {}
};
template <> struct HResultOr<void> {
    HRESULT hr = S_OK;
    HResultOr(HRESULT code = S_OK) : hr(code) {}
};

// An override of a deduced member type: the enumeration a member takes or gives.
inline TypeDesc enumType(std::string name) {
    return {TypeCode::Enum, std::move(name)};
}

// A bound member: runs on the instance the call reaches.
using SlotFunction =
    std::function<HRESULT(UserControl& self, std::span<Variant> args, Variant* result)>;

// --- declarations --------------------------------------------------------------------------------

// The dual interface of control class C: its members in slot order.
template <class C> class Members {
public:
    Members(std::string name, const Guid& iid, bool hidden = true) {
        desc_.name = std::move(name);
        desc_.iid = iid;
        desc_.dual = true;
        desc_.hidden = hidden;
    }

    // A property get: `R fn() const` (or not const).
    template <class F> Members& get(std::string name, DISPID id, F fn, TypeDesc type = {}) {
        return add(MemberKind::PropertyGet, std::move(name), id, fn, {}, std::move(type));
    }
    // A property put (let): `void fn(T value)`, or `void fn(T& value)` for a value by reference.
    template <class F>
    Members& put(std::string name, DISPID id, F fn, std::string param = "vData",
                 TypeDesc type = {}) {
        return add(MemberKind::PropertyPut, std::move(name), id, fn, {std::move(param)},
                   std::move(type));
    }
    // A property put of an object by reference (set): `void fn(const forms::Picture& value)`.
    template <class F>
    Members& putref(std::string name, DISPID id, F fn, std::string param = "nwPic",
                    TypeDesc type = {}) {
        return add(MemberKind::PropertyPutRef, std::move(name), id, fn, {std::move(param)},
                   std::move(type));
    }
    // A method: `R fn(Args...)`, with its parameters' names.
    template <class F>
    Members& method(std::string name, DISPID id, F fn, std::vector<std::string> params = {},
                    TypeDesc resultType = {}) {
        return add(MemberKind::Method, std::move(name), id, fn, std::move(params),
                   std::move(resultType));
    }

    const InterfaceDesc& desc() const { return desc_; }
    const std::vector<SlotFunction>& slots() const { return slots_; }

private:
    template <class F>
    Members& add(MemberKind kind, std::string name, DISPID id, F fn,
                 std::vector<std::string> paramNames, TypeDesc type) {
        using Traits = host_detail::MemberTraits<F>;
        using Args = typename Traits::Args;
        static_assert(std::is_base_of_v<typename Traits::Class, C>,
                      "bind functions of the control class itself");
        MemberDesc m;
        m.name = std::move(name);
        m.dispid = id;
        m.kind = kind;
        m.result = host_detail::resultType<typename Traits::Result>();
        describeParams(m.params, paramNames, static_cast<Args*>(nullptr));
        if (type.code != TypeCode::Void) {
            // The override names the property's own type: the result of a get, the value of a put.
            if (kind == MemberKind::PropertyPut || kind == MemberKind::PropertyPutRef) {
                if (!m.params.empty())
                    m.params.back().type = type;
            } else {
                m.result = type;
            }
        }
        desc_.members.push_back(std::move(m));
        slots_.push_back([fn](UserControl& self, std::span<Variant> args, Variant* result) {
            if (args.size() != std::tuple_size_v<Args>)
                return DISP_E_BADPARAMCOUNT;
            auto& obj = static_cast<C&>(self);
            return host_detail::invokeBound(obj, fn, args, result,
                                            std::make_index_sequence<std::tuple_size_v<Args>>{},
                                            static_cast<Args*>(nullptr));
        });
        return *this;
    }

    template <class... A>
    static void describeParams(std::vector<ParamDesc>& out, const std::vector<std::string>& names,
                               std::tuple<A...>*) {
        describeEach<A...>(out, names, std::index_sequence_for<A...>{});
    }
    template <class... A, std::size_t... I>
    static void describeEach(std::vector<ParamDesc>& out, const std::vector<std::string>& names,
                             std::index_sequence<I...>) {
        (out.push_back(ParamDesc{I < names.size() ? names[I] : "p" + std::to_string(I + 1),
                                 TypeDesc{host_detail::Automation<std::decay_t<A>>::code, {}},
                                 host_detail::isByRef<A>}),
         ...);
    }

    InterfaceDesc desc_;
    std::vector<SlotFunction> slots_;
};

// The event interface of a control class (dispatch only).
class Events {
public:
    Events(std::string name, const Guid& iid, bool hidden = true);
    Events& event(std::string name, DISPID id, std::vector<ParamDesc> params = {});
    const InterfaceDesc& desc() const { return desc_; }

private:
    InterfaceDesc desc_;
};

// The identity of a control class.
struct ControlClassInfo {
    std::string name;
    Guid clsid;
    std::string progId;
    float defaultWidth = 4800; // twips, for a new instance placed without a stored size
    float defaultHeight = 3600;
};

// One class of a library as the host runs it.
struct ClassBinding {
    std::size_t classIndex = 0;         // into TypeLibDesc::classes
    std::size_t interfaceIndex = 0;     // its default interface, into TypeLibDesc::interfaces
    std::size_t eventsIndex = SIZE_MAX; // its event interface, or SIZE_MAX
    std::vector<SlotFunction> slots;    // parallel to the default interface's members
    std::function<UserControl*()> create;
};

class ControlLibrary {
public:
    ControlLibrary(std::string name, const Guid& libid, std::uint16_t majorVersion = 1,
                   std::uint16_t minorVersion = 0, std::uint32_t lcid = 0x409,
                   std::string helpString = {}); // the help string defaults to the name
    // A copy starts with no locks of its own.
    ControlLibrary(const ControlLibrary& other);
    ~ControlLibrary();

    ControlLibrary& enumeration(std::string name, std::vector<EnumDesc::Value> values);

    template <class C>
    ControlLibrary& control(ControlClassInfo info, const Members<C>& members,
                            const Events& events) {
        static_assert(std::is_base_of_v<UserControl, C>, "a control derives from UserControl");
        addClass(std::move(info), members.desc(), members.slots(), &events.desc(),
                 [] { return static_cast<UserControl*>(new C()); });
        return *this;
    }
    // A control class that raises no events.
    template <class C> ControlLibrary& control(ControlClassInfo info, const Members<C>& members) {
        static_assert(std::is_base_of_v<UserControl, C>, "a control derives from UserControl");
        addClass(std::move(info), members.desc(), members.slots(), nullptr,
                 [] { return static_cast<UserControl*>(new C()); });
        return *this;
    }
    ControlLibrary& toolboxBitmap(std::vector<std::uint8_t> bmpFile);

    const TypeLibDesc& typeLib() const { return typeLib_; }
    const ClassBinding* findClass(const Guid& clsid) const;
    const std::vector<ClassBinding>& classes() const { return classes_; }

    // Live instances and server locks; the library may be unloaded when both are zero.
    void lock() const { locks_.fetch_add(1); }
    void unlock() const { locks_.fetch_sub(1); }
    int lockCount() const { return locks_.load(); }

private:
    void addClass(ControlClassInfo info, const InterfaceDesc& members,
                  const std::vector<SlotFunction>& slots, const InterfaceDesc* events,
                  std::function<UserControl*()> create);

    TypeLibDesc typeLib_;
    std::vector<ClassBinding> classes_;
    mutable std::atomic<int> locks_{0};
};

// --- the four entry points -----------------------------------------------------------------------

// What the exported functions of a control library do, for the library given.
HRESULT controlLibraryGetClassObject(const ControlLibrary& library, const Guid& clsid,
                                     const Guid& iid, void** object);
HRESULT controlLibraryCanUnloadNow(const ControlLibrary& library);
// `addressInLibrary` is any address inside the library: its file is found from it (dladdr).
HRESULT controlLibraryRegister(const ControlLibrary& library, const void* addressInLibrary);
HRESULT controlLibraryUnregister(const ControlLibrary& library);

// The signatures of the exported functions, as a host looks them up.
using DllGetClassObjectFunction = HRESULT (*)(const Guid& clsid, const Guid& iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

#define QUELMORA_CONTROL_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the four exported entry points of a control library over the function that returns its
// ControlLibrary. Put it in exactly one source file of the library.
#define QUELMORA_CONTROL_LIBRARY(libraryFunction)                                                  \
    QUELMORA_CONTROL_EXPORT HRESULT DllGetClassObject(const Guid& clsid, const Guid& iid,          \
                                                      void** object) {                             \
        return controlLibraryGetClassObject(libraryFunction(), clsid, iid, object);                \
    }                                                                                              \
    QUELMORA_CONTROL_EXPORT HRESULT DllCanUnloadNow() {                                            \
        return controlLibraryCanUnloadNow(libraryFunction());                                      \
    }                                                                                              \
    QUELMORA_CONTROL_EXPORT HRESULT DllRegisterServer() {                                          \
        return controlLibraryRegister(libraryFunction(),                                           \
                                      reinterpret_cast<const void*>(&DllRegisterServer));          \
    }                                                                                              \
    QUELMORA_CONTROL_EXPORT HRESULT DllUnregisterServer() {                                        \
        return controlLibraryUnregister(libraryFunction());                                        \
    }
