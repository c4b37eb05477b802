// The control's size: the host's sizing and the control's own requests.
#include "tests/controls/host/testObjects.h"

#include "controls/host/hostAccess.h"

namespace {

std::string logOf(IDispatch& control) {
    return textOf(getProperty(control, "Log"));
}

void grow(IDispatch& control, float width, float height) {
    DISPID id = 0;
    ASSERT_EQ(control.GetIDOfName("Grow", id), S_OK);
    Variant args[] = {Variant(width), Variant(height)};
    ASSERT_EQ(control.Invoke(id, DISPATCH_METHOD, args, nullptr), S_OK);
}

TEST(Extent, TheHostsFirstSizingRunsResizeAfterTheControlSizedItself) {
    TestLibrary library;
    ComPtr<IDispatch> object = library.create();
    ComPtr<UserControl> control = object.as<UserControl>();
    ASSERT_TRUE(control);

    // A control may set its own size before the host sizes it (while it reads its properties).
    grow(*object, 2400, 600);
    EXPECT_EQ(logOf(*object), "Grow;Resize;Grown;");
    EXPECT_EQ(control->ScaleWidth(), 2400);
    // The host's first sizing still runs Resize, although the size is the same...
    UserControlAccess::setExtent(*control, 2400, 600);
    EXPECT_EQ(logOf(*object), "Grow;Resize;Grown;Resize;");
    // ...and later ones only when the size changes, as do the control's own requests.
    UserControlAccess::setExtent(*control, 2400, 600);
    UserControlAccess::requestExtent(*control, 2400, 600);
    EXPECT_EQ(logOf(*object), "Grow;Resize;Grown;Resize;");
    UserControlAccess::requestExtent(*control, 1200, 600);
    UserControlAccess::setExtent(*control, 1200, 300);
    EXPECT_EQ(logOf(*object), "Grow;Resize;Grown;Resize;Resize;Resize;");
}

} // namespace
