// Self-registration into the hive, its undoing, and creation by ProgID through it.
#include "tests/controls/host/hiveDump.h"
#include "tests/controls/host/testObjects.h"
#include "tests/support/tempHive.h"

#include "controls/host/classObjects.h"
#include "controls/host/registration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace {

// The tests compare paths as text, so symbolic links and relative parts are resolved first. When
// realpath fails, for example because the file is missing, the path comes back as it was given.
std::string realPath(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : path;
}

// Failures come back as marker texts instead of codes, so a test can state a missing key or value
// with the same EXPECT_EQ it uses for a text. A null name reads the key's default value.
std::string readText(const std::string& path, const char* name = nullptr) {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    char data[4096];
    // The size goes in as the room in the buffer and comes back as the number of bytes stored.
    DWORD type = 0, size = sizeof data;
    LONG r =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(data), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS)
        return "<no value>";
    // The stored size counts the terminating zero, which must not end up in the string: "1.0" is
    // stored as 4 bytes and read as 3 characters. A size of 0 is tested first because size - 1
    // would wrap round to a huge length.
    return type == REG_SZ ? std::string(data, size ? size - 1 : 0) : "<not text>";
}

// Creates the key if needed and sets its default value. The ASSERT leaves this helper but not the
// test that called it, so after a failure the test runs on with the failure recorded.
void writeText(const std::string& path, const std::string& text) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The terminating zero is stored with the text, hence the + 1; readText takes it off again.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

// RTLD_NOLOAD gives a handle if the library is already in the process and does not load it
// otherwise. A handle obtained this way still adds to the library's count, so it is closed again;
// without that the question itself would keep the library loaded.
bool loadedByTheSystem(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

// Holds the test library open for the whole test, apart from the hive and from the host's own
// loading. Being a member, the library is closed before the TempHive base is destroyed.
class Registration : public TempHive {
protected:
    // Looks the entry up by name on each call. A library without it gives E_FAIL, so the test
    // fails on a code instead of calling a null pointer. Both entries take nothing and return an
    // HRESULT, so one function type serves for both.
    HRESULT callEntry(const char* entry) {
        auto f = reinterpret_cast<DllRegisterServerFunction>(library.symbol(entry));
        return f ? f() : E_FAIL;
    }
    const std::string path = realPath(QUELMORA_TESTCONTROL_PATH);
    const std::string clsid = testControlClsid.text();
    TestLibrary library;
};

TEST_F(Registration, WritesIdentityPathFlagTypeLibraryAndBitmap) {
    ASSERT_EQ(callEntry("DllRegisterServer"), S_OK);
    EXPECT_EQ(readText("QuelmoraTest.TestControl\\CLSID"), clsid);
    EXPECT_EQ(readText("CLSID\\" + clsid + "\\InprocServer32"), path);
    EXPECT_EQ(readText("CLSID\\" + clsid + "\\ProgID"), "QuelmoraTest.TestControl");
    EXPECT_EQ(readText("CLSID\\" + clsid + "\\TypeLib"), "{1F4A1BAD-349D-48BE-A2BD-1D3161F23226}");
    EXPECT_TRUE(isRegisteredControl(testControlClsid));
    EXPECT_EQ(readText("TypeLib\\{1F4A1BAD-349D-48BE-A2BD-1D3161F23226}\\1.0"), "QuelmoraTest");
    EXPECT_EQ(readText("TypeLib\\{1F4A1BAD-349D-48BE-A2BD-1D3161F23226}\\1.0\\0\\linux"), path);
    EXPECT_EQ(readText("Interface\\" + testEventsIid.text()), "__TestControl");
    EXPECT_EQ(readText("Interface\\" + testControlIid.text() + "\\TypeLib", "Version"), "1.0");

    auto bitmap = registeredToolboxBitmap(testControlClsid);
    // A bitmap file begins with a 14-byte file header and a 40-byte info header, 54 bytes
    // together. The ASSERT keeps the reads at 18, 22 and 28 within the data. Their values are
    // below 256, so the low byte of each little-endian field is compared.
    ASSERT_GE(bitmap.size(), 54u);
    EXPECT_EQ(bitmap[0], 'B');
    EXPECT_EQ(bitmap[18], 16); // width
    EXPECT_EQ(bitmap[22], 15); // height
    EXPECT_EQ(bitmap[28], 24); // bits per pixel

    Guid found;
    EXPECT_EQ(CLSIDFromProgID("quelmoratest.testcontrol", found), S_OK); // without case
    EXPECT_EQ(found, testControlClsid);
}

TEST_F(Registration, UnregistrationRemovesExactlyWhatRegistrationWrote) {
    // Something of another library's and the game's own values stay as they are.
    writeText("Other.Control\\CLSID", "{00000000-0000-0000-0000-000000000001}");
    writeText("CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", "/x/libother.so");
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ferrowind\\Quelmora", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "GameLev", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>("2"), 2);
    RegCloseKey(key);
    // The snapshots are taken after the foreign keys are written, so the comparisons at the end
    // cover those keys too: removing too much shows up just like removing too little.
    const auto classesBefore = dumpRoot(HKEY_CLASSES_ROOT);
    const auto machineBefore = dumpRoot(HKEY_LOCAL_MACHINE);

    ASSERT_EQ(callEntry("DllRegisterServer"), S_OK);
    ASSERT_EQ(callEntry("DllRegisterServer"), S_OK); // twice is the same as once
    // Shows that registration really added something. Otherwise the equality after unregistering
    // would also hold for entries that do nothing.
    EXPECT_GT(dumpRoot(HKEY_CLASSES_ROOT).size(), classesBefore.size() + 10);
    ASSERT_EQ(callEntry("DllUnregisterServer"), S_OK);
    EXPECT_EQ(dumpRoot(HKEY_CLASSES_ROOT), classesBefore);
    EXPECT_EQ(dumpRoot(HKEY_LOCAL_MACHINE), machineBefore);
    EXPECT_EQ(callEntry("DllUnregisterServer"), S_OK); // nothing left to remove is no failure
}

// Unregistering has to look at whom the ProgID points to before removing it. Here it names another
// class by then, so it stays, while the key of the library's own class goes.
TEST_F(Registration, UnregistrationLeavesAProgIdAnotherClassHasTaken) {
    ASSERT_EQ(callEntry("DllRegisterServer"), S_OK);
    writeText("QuelmoraTest.TestControl\\CLSID", "{00000000-0000-0000-0000-000000000002}");
    ASSERT_EQ(callEntry("DllUnregisterServer"), S_OK);
    EXPECT_EQ(readText("QuelmoraTest.TestControl\\CLSID"),
              "{00000000-0000-0000-0000-000000000002}");
    EXPECT_EQ(readText("CLSID\\" + clsid), "<no key>");
}

// The starting state is a hive path with no file behind it, which the first EXPECT confirms.
TEST_F(Registration, AnEmptyHiveFileIsCreatedOnFirstRegistration) {
    EXPECT_FALSE(std::filesystem::exists(hivePath()));
    ASSERT_EQ(callEntry("DllRegisterServer"), S_OK);
    EXPECT_TRUE(std::filesystem::exists(hivePath()));
}

TEST_F(Registration, AHiveThatCannotBeWrittenFailsRegistrationAndKeepsNothing) {
    ASSERT_EQ(callEntry("DllRegisterServer"), S_OK);
    ASSERT_EQ(callEntry("DllUnregisterServer"), S_OK);
    // Taken after a full round of registering and unregistering, so the snapshot shows the hive
    // with nothing of the library left in it.
    const auto before = dumpRoot(HKEY_CLASSES_ROOT);
    regUseHive("/proc/quelmora-no-such-folder/hive.db");
    EXPECT_EQ(callEntry("DllRegisterServer"), SELFREG_E_CLASS);
    // The good hive must be selected again before the dump, which would otherwise read the
    // unwritable one. The comparison then shows that the failed registration left no trace here.
    regUseHive(hivePath());
    EXPECT_EQ(dumpRoot(HKEY_CLASSES_ROOT), before);
}

class Creation : public Registration {
protected:
    void SetUp() override {
        // The base comes first because the registration needs its hive. A fatal failure in SetUp
        // makes GoogleTest skip the test body, so no test of this fixture runs without the
        // registration.
        Registration::SetUp();
        ASSERT_EQ(callEntry("DllRegisterServer"), S_OK);
    }
};

TEST_F(Creation, ByProgIdLoadsTheLibraryWhileAnInstanceLives) {
    // Drops what earlier tests may have left loaded, so that the result below comes from this
    // creation.
    freeUnusedLibraries();
    ComPtr<IDispatch> control;
    std::string message;
    ASSERT_EQ(createInstance("QuelmoraTest.TestControl", control, &message), S_OK) << message;
    EXPECT_TRUE(isLibraryLoaded(path));
    EXPECT_EQ(textOf(getProperty(*control, "Caption")), "");
    ComPtr<IDispatch> second;
    ASSERT_EQ(createInstance("QuelmoraTest.TestControl", second), S_OK);
    // With one of two instances gone, the library has to survive the sweep; it may go after the
    // second is released.
    control.reset();
    freeUnusedLibraries();
    EXPECT_TRUE(isLibraryLoaded(path)); // the second instance still lives
    second.reset();
    freeUnusedLibraries();
    EXPECT_FALSE(isLibraryLoaded(path));
}

TEST_F(Creation, TheLibraryLeavesTheProcessWhenItsLastInstanceGoes) {
    // Only the host's own load: the fixture's TestLibrary is closed first.
    library.~TestLibrary();
    new (&library) TestLibrary(); // reopened so the fixture can close it again
    ComPtr<IDispatch> control;
    ASSERT_EQ(createInstance("QuelmoraTest.TestControl", control), S_OK);
    control.reset();
    freeUnusedLibraries();
    // isLibraryLoaded answers for the host's own load. It is false here although the system still
    // has the library in memory, which the next check shows.
    EXPECT_FALSE(isLibraryLoaded(path));
    EXPECT_TRUE(loadedByTheSystem(path)); // the fixture's handle
}

TEST_F(Creation, FailuresGiveClearCodesAndNameTheCommandThatRegisters) {
    const std::string notAControl = realPath(QUELMORA_NOTACONTROL_PATH);
    // One way for creation to fail: arrange spoils the hive, then creating progId must give hr and
    // a message containing both inMessage and the ProgID.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* progId;
        HRESULT hr;
        std::string inMessage;
    };
    const Case cases[] = {
        {"not registered", [] {}, "Nobody.Control", CO_E_CLASSSTRING, "quelmora-regsvr"},
        {"no CLSID below the ProgID", [] { writeText("Half.Control", "Half"); }, "Half.Control",
         REGDB_E_CLASSNOTREG, "quelmora-regsvr"},
        {"damaged CLSID", [] { writeText("Bad.Control\\CLSID", "{not-a-guid}"); }, "Bad.Control",
         REGDB_E_CLASSNOTREG, "quelmora-regsvr"},
        {"no library path",
         [&] {
             // Only the path is removed. The ProgID still leads to the class, so the lookup gets
             // one step further than in the cases above.
             RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\InprocServer32").c_str());
         },
         "QuelmoraTest.TestControl", REGDB_E_CLASSNOTREG, "quelmora-regsvr"},
        {"library missing",
         [&] { writeText("CLSID\\" + clsid + "\\InprocServer32", "/nowhere/libgone.so"); },
         "QuelmoraTest.TestControl", CO_E_DLLNOTFOUND, "quelmora-regsvr /nowhere/libgone.so"},
        {"relative path",
         [&] { writeText("CLSID\\" + clsid + "\\InprocServer32", "libquelmoratest.so"); },
         "QuelmoraTest.TestControl", CO_E_DLLNOTFOUND, "absolute path"},
        {"no entry point", [&] { writeText("CLSID\\" + clsid + "\\InprocServer32", notAControl); },
         "QuelmoraTest.TestControl", CO_E_ERRORINDLL, "quelmora-regsvr " + notAControl},
        {"class not in the library",
         [&] {
             // Both the ProgID and the path resolve, and the library is a real control library.
             // What is wrong is just the class asked for.
             writeText("Stray.Control\\CLSID", "{00000000-0000-0000-0000-000000000003}");
             writeText("CLSID\\{00000000-0000-0000-0000-000000000003}\\InprocServer32", path);
         },
         "Stray.Control", CLASS_E_CLASSNOTAVAILABLE, "quelmora-regsvr " + path},
    };
    for (const auto& c : cases) {
        // Repairs what the case before has spoiled, since the cases share one hive: after "no
        // library path" has deleted InprocServer32, this writes it again for "library missing".
        ASSERT_EQ(callEntry("DllRegisterServer"), S_OK);
        c.arrange();
        ComPtr<IDispatch> control;
        std::string message;
        EXPECT_EQ(createInstance(c.progId, control, &message), c.hr) << c.what;
        EXPECT_FALSE(control) << c.what;
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.progId), std::string::npos) << c.what << ": " << message;
    }
    // Some cases get as far as a real library file before they fail. After the sweep the host must
    // hold neither of the two.
    freeUnusedLibraries();
    EXPECT_FALSE(isLibraryLoaded(path));
    EXPECT_FALSE(isLibraryLoaded(notAControl));
}

} // namespace
