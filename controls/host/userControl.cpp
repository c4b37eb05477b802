/*
 * Implements the object behind each control: its identity and lifetime, calls into its members,
 * events out to the host, and the picture box it draws on. Calls by DISPID are turned into slot
 * numbers and run through the class's binding, while RaiseEvent sends events the other way to the
 * advised sinks. The binding, library, site, surface, parts and sinks sit in one shared
 * UserControlState. Until binding and library are both set, the control has no default interface
 * or class description. Code that can run a host's handler first takes a reference to whatever
 * must outlive that handler.
 */
#include "controls/host/userControl.h"

#include "controls/host/hostAccess.h"
#include "controls/host/userControlState.h"

#include "runtime/forms/forms.h"

#include <algorithm>
#include <utility>
#include <vector>

// A surface left here is taken by the next UserControl constructed on the same thread, which also
// clears it, so a second control built afterwards cannot take the same one.
thread_local forms::PictureBox* host_detail::pendingSurface = nullptr;

namespace {

// The surface's own events are the control's handlers. Each call holds the control alive.
void connectSurface(UserControl& control, forms::PictureBox& surface) {
    // The handlers keep plain pointers to the control, not references, so the surface does not
    // keep the control alive. The destructor must therefore disconnect them.
    UserControl* c = &control;
    surface.setAutoSize(false);
    surface.setBackColor(0xE0E0E0);
    // A size set past the host (a window moving the picture box itself) still reaches Resize.
    surface.onResize = [c] { UserControlAccess::surfaceResized(*c); };
    // The members are virtual, so these pointers to the base versions run the control's own
    // overrides.
    surface.onMouseDown = partHandler(control, &UserControl::UserControl_MouseDown);
    surface.onMouseMove = partHandler(control, &UserControl::UserControl_MouseMove);
    surface.onMouseUp = partHandler(control, &UserControl::UserControl_MouseUp);
    surface.onClick = partHandler(control, &UserControl::UserControl_Click);
}

} // namespace

// Clears every handler that connectSurface sets. A handler added there must be cleared here too,
// or the surface could call into a destroyed control.
void host_detail::disconnectSurface(forms::PictureBox& surface) {
    surface.onResize = nullptr;
    surface.onMouseDown = nullptr;
    surface.onMouseMove = nullptr;
    surface.onMouseUp = nullptr;
    surface.onClick = nullptr;
}

namespace {

// The connection point of a control's event interface. It holds its control alive.
class EventPoint final : public ComObject<IConnectionPoint> {
public:
    // The state is held by reference only; control_ is what keeps it valid for as long as a host
    // holds this connection point.
    EventPoint(UserControl& control, UserControlState& state, Guid iid)
        : control_(&control), state_(state), iid_(iid) {}
    HRESULT GetConnectionInterface(Guid& iid) override {
        iid = iid_;
        return S_OK;
    }
    HRESULT Advise(IDispatch* sink, std::uint32_t& cookie) override {
        if (!sink)
            return E_POINTER;
        // Cookies come from a counter, not from positions in the list, so removing one sink leaves
        // the others' cookies valid. A sink advised twice gets two cookies and receives each event
        // twice.
        cookie = state_.nextCookie++;
        state_.sinks.push_back({cookie, ComPtr<IDispatch>(sink)});
        return S_OK;
    }
    HRESULT Unadvise(std::uint32_t cookie) override {
        auto it = std::find_if(state_.sinks.begin(), state_.sinks.end(),
                               [&](const auto& s) { return s.cookie == cookie; });
        if (it == state_.sinks.end())
            return CONNECT_E_NOCONNECTION;
        state_.sinks.erase(it);
        return S_OK;
    }

private:
    ComPtr<UserControl> control_;
    UserControlState& state_;
    Guid iid_;
};

// The result points into the library's own description, at the index the binding gives. It is null
// during construction, before binding and library are set.
const InterfaceDesc* defaultInterfaceOf(const UserControlState& s) {
    if (!s.binding || !s.library)
        return nullptr;
    return &s.library->typeLib().interfaces[s.binding->interfaceIndex];
}

} // namespace

// --- the object ----------------------------------------------------------------------------------

UserControl::UserControl() : state_(std::make_unique<UserControlState>()) {
    // This runs before the derived class's constructor body, so a control can already add parts to
    // the host's surface there.
    if (forms::PictureBox* surface = std::exchange(host_detail::pendingSurface, nullptr)) {
        state_->surface = surface;
        connectSurface(*this, *surface);
    }
}

// Handlers are disconnected first, so nothing that happens during teardown calls back into this
// object. Parts go before the surface they sit on, and the control's own surface before its
// window. A surface supplied by the host is only disconnected, not destroyed.
UserControl::~UserControl() {
    if (state_->surface)
        host_detail::disconnectSurface(*state_->surface);
    state_->parts.clear();
    state_->ownSurface.reset();
    state_->ownWindow.reset();
    if (state_->library)
        state_->library->unlock();
}

// IUnknown is reachable through both base interfaces, so it is always answered through
// IDualDispatch: equal pointers then mean the same object. Each cast matters, because the caller
// reads the void pointer back as the type it asked for. On failure `object` is null and no
// reference is added.
HRESULT UserControl::QueryInterface(const Guid& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const InterfaceDesc* own = defaultInterfaceOf(*state_);
    if (iid == IUnknown::iid || iid == IDispatch::iid || iid == IDualDispatch::iid ||
        (own && iid == own->iid))
        *object = static_cast<IDualDispatch*>(this);
    else if (iid == IConnectionPointContainer::iid)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (iid == UserControl::iid)
        *object = this;
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

std::uint32_t UserControl::AddRef() {
    return ++state_->refs;
}

std::uint32_t UserControl::Release() {
    // The count is copied out because `delete this` destroys state_ along with the object.
    std::uint32_t left = --state_->refs;
    if (left == 0)
        delete this;
    return left;
}

// `id` is written only on success.
HRESULT UserControl::GetIDOfName(std::string_view name, DISPID& id) {
    const InterfaceDesc* own = defaultInterfaceOf(*state_);
    DISPID found = own ? own->idOfName(name) : DISPID_UNKNOWN;
    if (found == DISPID_UNKNOWN)
        return DISP_E_UNKNOWNNAME;
    id = found;
    return S_OK;
}

HRESULT UserControl::Invoke(DISPID id, std::uint16_t flags, std::span<Variant> args,
                            Variant* result) {
    const InterfaceDesc* own = defaultInterfaceOf(*state_);
    const MemberDesc* member = own ? own->find(id, flags) : nullptr;
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    // The member's position in the interface gives its slot: the third member is at index 2, so
    // slot 3. This relies on the binding's slots being in the same order as the interface's
    // members.
    return InvokeSlot(static_cast<std::uint32_t>(member - own->members.data()) + 1, args, result);
}

const InterfaceDesc* UserControl::GetTypeInfo() {
    return defaultInterfaceOf(*state_);
}

// Slot 0 is refused before the subtraction below could wrap round. The two locals are destroyed in
// reverse order, so the handler scope ends while the control is still held.
HRESULT UserControl::InvokeSlot(std::uint32_t slot, std::span<Variant> args, Variant* result) {
    if (!state_->binding || slot == 0 || slot > state_->binding->slots.size())
        return DISP_E_MEMBERNOTFOUND;
    ComPtr<UserControl> keep(this); // the member may cause this object's last release
    forms::HandlerScope scope;      // and no window it touches goes before it returns
    return state_->binding->slots[slot - 1](*this, args, result);
}

// Every call makes a new connection point, but all of them work on the control's one list of
// sinks, so a cookie obtained through one can be given up through another.
HRESULT UserControl::FindConnectionPoint(const Guid& iid, IConnectionPoint** point) {
    if (!point)
        return E_POINTER;
    *point = nullptr;
    const InterfaceDesc* events = UserControlAccess::eventInterface(*this);
    if (!events || events->iid != iid)
        return CONNECT_E_NOCONNECTION;
    *point = new EventPoint(*this, *state_, iid);
    (*point)->AddRef();
    return S_OK;
}

const ControlLibrary* UserControl::library() const {
    return state_->library;
}

const ClassDesc* UserControl::classDesc() const {
    if (!state_->binding || !state_->library)
        return nullptr;
    return &state_->library->typeLib().classes[state_->binding->classIndex];
}

// --- events --------------------------------------------------------------------------------------

HRESULT UserControl::RaiseEvent(std::string_view name, std::span<Variant> args) {
    const InterfaceDesc* events = UserControlAccess::eventInterface(*this);
    DISPID id = events ? events->idOfName(name) : DISPID_UNKNOWN;
    if (id == DISPID_UNKNOWN)
        return DISP_E_UNKNOWNNAME;
    return RaiseEvent(id, args);
}

// Only the number of arguments is checked, not their types. The sinks all receive the same
// argument span, so a value one of them writes is seen by the next and by the caller. What a sink
// returns is ignored, and S_OK also comes back when no sink is advised.
HRESULT UserControl::RaiseEvent(DISPID id, std::span<Variant> args) {
    const InterfaceDesc* events = UserControlAccess::eventInterface(*this);
    const MemberDesc* event = events ? events->find(id, DISPATCH_METHOD) : nullptr;
    if (!event)
        return DISP_E_MEMBERNOTFOUND;
    if (args.size() != event->params.size())
        return DISP_E_BADPARAMCOUNT;
    // The handler may unload the window that holds this control, unadvise, or advise another
    // sink: this object lives until the call returns, and the sinks are those of the moment.
    ComPtr<UserControl> keep(this);
    forms::HandlerScope scope;
    // A sink unadvised by an earlier handler still receives this event, and one advised meanwhile
    // waits for the next. The copied references keep the sinks alive, and iterating over the copy
    // keeps the loop valid when the list changes.
    std::vector<ComPtr<IDispatch>> sinks;
    for (const auto& s : state_->sinks)
        sinks.push_back(s.sink);
    for (const auto& sink : sinks)
        sink->Invoke(id, DISPATCH_METHOD, args, nullptr);
    return S_OK;
}

// --- the site ------------------------------------------------------------------------------------

void UserControl::PropertyChanged(std::string_view bagKey) {
    // The local reference keeps the site alive through the call even if the host takes it away
    // from the control meanwhile. Without a site nothing is reported.
    if (ComPtr<IControlSite> site = state_->site)
        site->OnPropertyChanged(bagKey);
}

HRESULT UserControl::AmbientUserMode(bool& userMode) const {
    if (ComPtr<IControlSite> site = state_->site)
        return site->GetAmbientUserMode(userMode);
    return E_FAIL;
}

ComPtr<IDispatch> UserControl::Extender() const {
    ComPtr<IDispatch> extender;
    // A failed call leaves the result empty, so callers need to test only for null.
    if (ComPtr<IControlSite> site = state_->site)
        if (FAILED(site->GetExtender(extender.put())))
            extender.reset();
    return extender;
}

HRESULT UserControl::getExtenderProperty(std::string_view name, Variant& value) const {
    ComPtr<IDispatch> extender = Extender();
    if (!extender)
        return E_NOINTERFACE;
    return invokeByName(*extender, name, DISPATCH_PROPERTYGET, {}, &value);
}

HRESULT UserControl::setExtenderProperty(std::string_view name, const Variant& value) {
    ComPtr<IDispatch> extender = Extender();
    if (!extender)
        return E_NOINTERFACE;
    // Invoke takes a span of modifiable values, so the constant input is copied first.
    Variant arg = value;
    return invokeByName(*extender, name, DISPATCH_PROPERTYPUT, std::span<Variant>(&arg, 1),
                        nullptr);
}

// --- the surface ---------------------------------------------------------------------------------

forms::PictureBox& UserControl::surface() const {
    // Although const, this creates the surface when there is none, so even a plain read such as
    // Width can make a window. The const_cast is needed because the surface's handlers run
    // non-const members.
    auto& st = *state_;
    if (!st.surface) {
        // Not placed by a host (or its host's surface has gone): a surface of its own, so that
        // every call still has something to work on.
        st.ownWindow = std::make_unique<forms::Form>();
        st.ownSurface = std::make_unique<forms::PictureBox>(*st.ownWindow, "surface");
        st.surface = st.ownSurface.get();
        connectSurface(*const_cast<UserControl*>(this), *st.surface);
    }
    return *st.surface;
}

float UserControl::ScaleWidth() const {
    return surface().scaleWidth();
}
float UserControl::ScaleHeight() const {
    return surface().scaleHeight();
}
float UserControl::Width() const {
    return surface().width();
}
float UserControl::Height() const {
    return surface().height();
}

// Keeps the current height: on a 4800 by 3600 control, a width of 3000 requests 3000 by 3600.
// Changing both sides one after the other can run the resize handler twice, the first time with a
// mixed size; setSize asks once.
void UserControl::setWidth(float width) {
    setSize(width, Height());
}
void UserControl::setHeight(float height) {
    setSize(Width(), height);
}

void UserControl::setSize(float width, float height) {
    // With a site the host decides and passes the new extent back, so the size must not also be
    // set here. Without one the control applies it directly.
    if (ComPtr<IControlSite> site = state_->site)
        site->RequestExtent(width, height);
    else
        UserControlAccess::requestExtent(*this, width, height);
}

bool UserControl::Enabled() const {
    return surface().enabled();
}
void UserControl::setEnabled(bool enabled) {
    surface().setEnabled(enabled);
}

std::int32_t UserControl::hWnd() const {
    return surface().hWnd();
}

std::uint32_t UserControl::BackColor() const {
    return surface().backColor();
}
void UserControl::setBackColor(std::uint32_t color) {
    surface().setBackColor(color);
}

forms::Picture UserControl::face() const {
    return surface().picture();
}
void UserControl::setFace(const forms::Picture& picture) {
    surface().setPicture(picture);
}

void UserControl::Refresh() {
    surface().refresh();
}

// With no parent given the part goes on the surface, which is created if need be. The list stores
// pointers, so the returned reference stays valid as more parts are added.
forms::PictureBox& UserControl::addPart(std::string name, forms::Container* parent) {
    auto part = std::make_unique<forms::PictureBox>(parent ? *parent : surface(), std::move(name));
    forms::PictureBox& made = *part;
    state_->parts.push_back(std::move(part));
    return made;
}

// The pointers are borrowed; the control still owns the parts.
std::vector<forms::PictureBox*> UserControl::parts() const {
    std::vector<forms::PictureBox*> out;
    for (const auto& p : state_->parts)
        out.push_back(p.get());
    return out;
}

// The name must match exactly, case included. If two parts share a name, the one created first is
// found.
forms::PictureBox* UserControl::findPart(std::string_view name) const {
    for (const auto& p : state_->parts)
        if (p->name() == name)
            return p.get();
    return nullptr;
}
