/*
 * Collects the description of a control library and serves class objects from it. The builder
 * calls fill a type library description and, beside it, a list of bindings that refer to it by
 * index. A request for a class object finds the binding by CLSID and wraps it in a factory, which
 * creates controls and attaches the binding to them. Factories and LockServer calls move the
 * library's lock count, which decides whether it may be unloaded.
 */
#include "controls/host/controlLibrary.h"

#include "controls/host/hostAccess.h"
#include "controls/host/userControl.h"

Events::Events(std::string name, const Guid& iid, bool hidden) {
    desc_.name = std::move(name);
    desc_.iid = iid;
    desc_.dispatchOnly = true;
    desc_.hidden = hidden;
}

Events& Events::event(std::string name, DISPID id, std::vector<ParamDesc> params) {
    MemberDesc m;
    m.name = std::move(name);
    m.dispid = id;
    m.kind = MemberKind::Method;
    m.params = std::move(params);
    desc_.members.push_back(std::move(m));
    return *this;
}

ControlLibrary::ControlLibrary(std::string name, const Guid& libid, std::uint16_t majorVersion,
                               std::uint16_t minorVersion, std::uint32_t lcid,
                               std::string helpString) {
    // Must come before the name is moved away in the next statement, because an empty help string
    // falls back to it.
    typeLib_.helpString = helpString.empty() ? name : std::move(helpString);
    typeLib_.name = std::move(name);
    typeLib_.libid = libid;
    typeLib_.majorVersion = majorVersion;
    typeLib_.minorVersion = minorVersion;
    typeLib_.lcid = lcid;
}

// The atomic counter cannot be copied, so it is left to its initial zero. The bindings hold
// indexes and not pointers, so they fit the copied type library unchanged. The chained builder
// calls return an lvalue reference, so initializing a library from such a chain comes through
// here.
ControlLibrary::ControlLibrary(const ControlLibrary& other)
    : typeLib_(other.typeLib_), classes_(other.classes_) {}

ControlLibrary::~ControlLibrary() = default;

ControlLibrary& ControlLibrary::enumeration(std::string name, std::vector<EnumDesc::Value> values) {
    typeLib_.enums.push_back({std::move(name), std::move(values)});
    return *this;
}

ControlLibrary& ControlLibrary::toolboxBitmap(std::vector<std::uint8_t> bmpFile) {
    typeLib_.toolboxBitmap = std::move(bmpFile);
    return *this;
}

void ControlLibrary::addClass(ControlClassInfo info, const InterfaceDesc& members,
                              const std::vector<SlotFunction>& slots, const InterfaceDesc* events,
                              std::function<UserControl*()> create) {
    ClassDesc c;
    c.name = std::move(info.name);
    c.clsid = info.clsid;
    c.progId = std::move(info.progId);
    c.control = true;
    c.defaultInterface = members.name;
    c.defaultWidth = info.defaultWidth;
    c.defaultHeight = info.defaultHeight;

    ClassBinding b;
    // Each index is the size before the matching push_back. If the first class has events it gets
    // interface 0 and events 1; a second class without events then gets class 1 and interface 2,
    // and its eventsIndex stays SIZE_MAX.
    b.classIndex = typeLib_.classes.size();
    b.interfaceIndex = typeLib_.interfaces.size();
    typeLib_.interfaces.push_back(members);
    if (events) {
        c.sourceInterface = events->name;
        b.eventsIndex = typeLib_.interfaces.size();
        typeLib_.interfaces.push_back(*events);
    }
    b.slots = slots;
    b.create = std::move(create);
    typeLib_.classes.push_back(std::move(c));
    classes_.push_back(std::move(b));
}

// The result points into classes_, so it holds only while no further class is added; factories
// keep a reference to it.
const ClassBinding* ControlLibrary::findClass(const Guid& clsid) const {
    for (const auto& b : classes_)
        if (typeLib_.classes[b.classIndex].clsid == clsid)
            return &b;
    return nullptr;
}

namespace {

// The class object of one control class. It counts as a lock on its library while it lives, so
// the library stays loaded between getting the factory and creating an instance.
class ClassFactory final : public ComObject<IClassFactory> {
public:
    ClassFactory(const ControlLibrary& library, const ClassBinding& binding)
        : library_(library), binding_(binding) {
        library_.lock();
    }

    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        UserControl* control = binding_.create();
        if (!control)
            return E_OUTOFMEMORY;
        // The control was made without arguments and does not know its class, so the library and
        // binding are handed over before the first interface query.
        UserControlAccess::attachClass(*control, library_, binding_);
        control->AddRef();
        HRESULT hr = control->QueryInterface(iid, object);
        control->Release(); // gone again when the interface asked for is not there
        return hr;
    }

    // Works on the same counter as the factories' own locks, so each lock must be matched by
    // exactly one unlock.
    HRESULT LockServer(bool lock) override {
        if (lock)
            library_.lock();
        else
            library_.unlock();
        return S_OK;
    }

private:
    ~ClassFactory() override { library_.unlock(); }

    const ControlLibrary& library_;
    const ClassBinding& binding_;
};

} // namespace

HRESULT controlLibraryGetClassObject(const ControlLibrary& library, const Guid& clsid,
                                     const Guid& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const ClassBinding* binding = library.findClass(clsid);
    if (!binding)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new ClassFactory(library, *binding);
    // The count goes from 0 to 1 here, to 2 when the query succeeds, and back to 1 at Release,
    // which leaves the caller's reference. If the interface is not offered it goes from 1 to 0,
    // and the factory deletes itself and drops its lock.
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

HRESULT controlLibraryCanUnloadNow(const ControlLibrary& library) {
    return library.lockCount() == 0 ? S_OK : S_FALSE;
}
