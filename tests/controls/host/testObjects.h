/*
 * Lets a test drive the test control without the hive and watch what it raises. TestLibrary opens
 * the library, finds its entry points and makes controls through the class factory; getProperty
 * and putProperty then work on such a control by member name. RecordingSink turns incoming events
 * into lines of text that a test can compare. Controls have to be released before their
 * TestLibrary is destroyed, since closing it may unmap the code they run.
 */
#pragma once

// Helpers for tests of the host layer: the test control library loaded by hand, an event sink and
// a site that record what reaches them.

#include "controls/host/userControl.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

inline constexpr Guid testControlClsid = "{5D77A924-EB31-4DCB-81ED-79E2F0C569B5}"_guid;
inline constexpr Guid testControlIid = "{AF32658C-532D-4AD2-86B7-50E162CE217E}"_guid;
inline constexpr Guid testEventsIid = "{3C4CAFAE-9308-43A8-A2F6-A6417FC97818}"_guid;

// The test control library, opened directly (tests of registration open it through the hive).
class TestLibrary {
public:
    TestLibrary() {
        // A constructor cannot use ASSERT, so a failed load is recorded and the entry points stay
        // null.
        handle_ = dlopen(QUELMORA_TESTCONTROL_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            ADD_FAILURE() << dlerror();
        getClassObject = reinterpret_cast<DllGetClassObjectFunction>(symbol("DllGetClassObject"));
        canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(symbol("DllCanUnloadNow"));
    }
    ~TestLibrary() {
        if (handle_)
            dlclose(handle_);
    }
    // A copy would close the same handle a second time.
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;

    // The handle is tested because dlsym takes a null one as RTLD_DEFAULT on Linux and would
    // search the whole process.
    void* symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

    // EXPECT is used because ASSERT cannot leave a function that returns a value. Without a
    // factory the result is an empty pointer.
    ComPtr<IDispatch> create() const {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(getClassObject(testControlClsid, IClassFactory::iid, factory.putVoid()), S_OK);
        ComPtr<IDispatch> control;
        if (factory) {
            EXPECT_EQ(factory->CreateInstance(nullptr, IDispatch::iid, control.putVoid()), S_OK);
        }
        return control;
    }

    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;

private:
    void* handle_ = nullptr;
};

// Records each event as "Name" or "Name(arg, arg)"; `onEvent` runs inside the raising call.
class RecordingSink final : public ComObject<IDispatch> {
public:
    // The description is borrowed and must outlive the sink. With null, events are recorded by
    // their number.
    explicit RecordingSink(const InterfaceDesc* events) : events_(events) {}
    HRESULT GetIDOfName(std::string_view, DISPID&) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<Variant> args, Variant*) override {
        EXPECT_EQ(flags, DISPATCH_METHOD);
        std::string line = events_ ? events_->nameOf(id) : std::to_string(id);
        if (!args.empty()) {
            line += "(";
            for (std::size_t i = 0; i < args.size(); ++i) {
                std::string t;
                args[i].toText(t);
                line += (i ? ", " : "") + t;
            }
            line += ")";
        }
        // Stored before onEvent runs, so the callback already finds the event in the list.
        events.push_back(line);
        if (onEvent)
            onEvent(line);
        return S_OK;
    }
    const InterfaceDesc* GetTypeInfo() override { return nullptr; }

    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;

private:
    const InterfaceDesc* events_;
};

// Passing hrOut hands the check to the caller, for reads that are meant to fail; without it a
// failure counts against the test.
inline Variant getProperty(IDispatch& object, std::string_view name, HRESULT* hrOut = nullptr) {
    Variant result;
    HRESULT hr = invokeByName(object, name, DISPATCH_PROPERTYGET, {}, &result);
    if (hrOut)
        *hrOut = hr;
    else
        EXPECT_EQ(hr, S_OK) << "get " << name;
    return result;
}

inline HRESULT putProperty(IDispatch& object, std::string_view name, Variant value,
                           std::uint16_t flags = DISPATCH_PROPERTYPUT) {
    // The span covers the by-value parameter, which lives until the call returns.
    return invokeByName(object, name, flags, std::span<Variant>(&value, 1), nullptr);
}

inline std::string textOf(const Variant& v) {
    std::string t;
    v.toText(t);
    return t;
}
