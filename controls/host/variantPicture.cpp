// The picture side of Variant, over the window runtime's picture objects.
#include "controls/host/variant.h"

#include "runtime/forms/picture.h"

// Carries pictures into and out of a Variant by sharing their data pointer, which preserves
// identity; toPicture adds the conversions to none on top of the exact read.
Variant::Variant(const forms::Picture& picture) : value_(PictureSlot{picture.data()}) {}

forms::Picture Variant::pictureValue() const {
    if (auto* p = std::get_if<PictureSlot>(&value_))
        return forms::Picture(p->data);
    return forms::Picture();
}

HRESULT Variant::toPicture(forms::Picture& out) const {
    switch (type()) {
    case VarType::Empty:
        out = forms::Picture();
        return S_OK;
    case VarType::Picture:
        out = pictureValue();
        return S_OK;
    case VarType::Object:
        // A null object counts as no picture; a real one is a mismatch and leaves out unchanged.
        if (!objectValue()) {
            out = forms::Picture();
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}
