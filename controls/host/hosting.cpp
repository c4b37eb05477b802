/*
 * Hosts a library control on a picture box that serves as its surface. HostedControl::create makes
 * the instance, connects it to a site, an extender and an event sink, loads its properties, then
 * sizes and shows it. From then on the control reaches the host through those three objects, while
 * the host drives the control through UserControlAccess and by member name. The destructor undoes
 * the links in a fixed order, since the control may be held elsewhere and outlive its window.
 * installControlHost makes the same path available to window descriptions.
 */
#include "controls/host/hosting.h"

#include "controls/host/classObjects.h"
#include "controls/host/hostAccess.h"

#include "runtime/core/text.h"
#include "runtime/forms/forms.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Results are spelt TypeDesc{}, not {}: from a bare {} GCC 12 at -O3 warns that the temporary's
// enumName may be used uninitialised (-Wmaybe-uninitialized), which it is not.
InterfaceDesc extenderInterface(bool withToolTip) {
    // Gives a property one entry for reading and, if it is writable, a second one for writing
    // under the same id. Name gets no second entry, which makes it read-only.
    auto prop = [](const char* name, DISPID id, TypeCode type, bool writable) {
        std::vector<MemberDesc> out;
        out.push_back({name, id, MemberKind::PropertyGet, {type, {}}, {}});
        if (writable)
            out.push_back(
                {name, id, MemberKind::PropertyPut, TypeDesc{}, {{"value", {type, {}}, false}}});
        return out;
    };
    InterfaceDesc d;
    d.name = "Extender";
    d.dispatchOnly = true;
    for (auto m : {prop("Name", extender::Name, TypeCode::Text, false),
                   prop("Visible", extender::Visible, TypeCode::Bool, true),
                   prop("Left", extender::Left, TypeCode::Single, true),
                   prop("Top", extender::Top, TypeCode::Single, true),
                   prop("Width", extender::Width, TypeCode::Single, true),
                   prop("Height", extender::Height, TypeCode::Single, true)})
        d.members.insert(d.members.end(), m.begin(), m.end());
    d.members.push_back({"Move",
                         extender::Move,
                         MemberKind::Method,
                         TypeDesc{},
                         {{"Left", {TypeCode::Single, {}}, false},
                          {"Top", {TypeCode::Single, {}}, false},
                          {"Width", {TypeCode::Single, {}}, false},
                          {"Height", {TypeCode::Single, {}}, false}}});
    // Without the option the member is missing from the description altogether, so looking up its
    // name fails as for any unknown name.
    if (withToolTip)
        for (auto& m : prop("ToolTipText", extender::ToolTipText, TypeCode::Text, true))
            d.members.push_back(m);
    return d;
}

} // namespace

// What the host keeps for one hosted control besides the surface: the site, the extender, the
// event sink. Each of the three host objects points back at the HostedControl until it goes, so a
// control that keeps one of them longer finds a host that answers nothing.
struct HostedControl::Private {
    class Site;
    class Extender;
    class Sink;

    ComPtr<Site> site;
    ComPtr<Extender> extender;
    ComPtr<Sink> sink;
    // The connection point and the cookie from Advise are kept together because the destructor
    // needs both to end the subscription.
    ComPtr<IConnectionPoint> point;
    std::uint32_t cookie = 0;
    // Points into the type description of the control's library and is not owned here; null when
    // the class has no events.
    const InterfaceDesc* events = nullptr;
    struct Handler {
        std::string event;
        // Holds one of the two function types that bindEvent lets in; Sink::Invoke tries the same
        // two.
        std::any handler;
    };
    // Kept in the order of binding. An event bound twice has two entries, and both run.
    std::vector<Handler> handlers;
};

class HostedControl::Private::Site final : public ComObject<IControlSite> {
public:
    explicit Site(HostedControl* host) : host(host) {}
    HostedControl* host;

    void OnPropertyChanged(std::string_view bagKey) override {
        if (!host)
            return;
        // Marked before the callback, so a callback that asks whether the control is modified gets
        // the new answer.
        host->modified_ = true;
        // A copy is called, so the function stays alive even if the callback replaces it or
        // destroys the host.
        if (auto notify = host->onPropertyChanged)
            notify(bagKey);
    }
    HRESULT GetAmbientUserMode(bool& userMode) override {
        // A host can choose not to tell its mode; the control then gets the answer for a missing
        // member and userMode is left as it was.
        if (!host || !host->options_.userModeReadable)
            return DISP_E_MEMBERNOTFOUND;
        userMode = host->options_.userMode;
        return S_OK;
    }
    // Defined after Extender, whose full type it needs.
    HRESULT GetExtender(IDispatch** extender) override;
    void RequestExtent(float width, float height) override {
        if (host && host->control_)
            UserControlAccess::requestExtent(*host->control_, width, height);
    }
};

class HostedControl::Private::Extender final : public ComObject<IDispatch> {
public:
    Extender(HostedControl* host, bool withToolTip)
        : host(host), desc(extenderInterface(withToolTip)) {}
    HostedControl* host;
    // Each extender has its own description because the tooltip member depends on the host's
    // options.
    InterfaceDesc desc;

    HRESULT GetIDOfName(std::string_view name, DISPID& id) override {
        DISPID found = desc.idOfName(name);
        if (found == DISPID_UNKNOWN)
            return DISP_E_UNKNOWNNAME;
        id = found;
        return S_OK;
    }
    const InterfaceDesc* GetTypeInfo() override { return &desc; }

    HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<Variant> args,
                   Variant* result) override {
        // Reading and writing share an id, so the flags are needed to pick the entry. The checks
        // of the argument count below rely on the kind found here.
        const MemberDesc* member = desc.find(id, flags);
        if (!member)
            return DISP_E_MEMBERNOTFOUND;
        if (!host)
            return E_UNEXPECTED; // the window has gone
        const bool get = member->kind == MemberKind::PropertyGet;
        if (get && !args.empty())
            return DISP_E_BADPARAMCOUNT;
        if (member->kind == MemberKind::PropertyPut && args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        Variant out;
        HRESULT hr = S_OK;
        // Starts from the current value and hands back the conversion's result; the caller moves
        // the control only if that succeeded.
        auto number = [&](float current, float& value) {
            double d = current;
            HRESULT r = args[0].toDouble(d);
            value = static_cast<float>(d);
            return r;
        };
        HostedControl& h = *host;
        switch (id) {
        case extender::Name:
            out = Variant(h.name());
            break;
        case extender::Visible:
            if (get) {
                out = Variant(h.visible());
            } else {
                bool v = false;
                hr = args[0].toBool(v);
                if (SUCCEEDED(hr))
                    h.setShown(v);
            }
            break;
        case extender::Left:
        case extender::Top:
        case extender::Width:
        case extender::Height: {
            float place[4] = {h.left(), h.top(), h.width(), h.height()};
            // Needs the ids of Left, Top, Width and Height to be consecutive and in this order:
            // Width gives 2, which is its place in the array.
            const int i = id - extender::Left;
            if (get) {
                out = Variant(place[i]);
            } else {
                // Replaces one entry and keeps the other three. With the control at 10, 20 and
                // sized 100 by 50, writing 200 to Width calls Move(10, 20, 200, 50).
                hr = number(place[i], place[i]);
                if (SUCCEEDED(hr))
                    h.Move(place[0], place[1], place[2], place[3]);
            }
            break;
        }
        case extender::Move: {
            // Move Left, [Top], [Width], [Height]: what is left out stays.
            if (args.empty() || args.size() > 4)
                return DISP_E_BADPARAMCOUNT;
            // Starting from the current place is what lets trailing arguments be left out: from
            // 10, 20, 100, 50 the arguments 5 and 6 give 5, 6, 100, 50. If one argument does not
            // convert, the loop stops and nothing moves.
            float place[4] = {h.left(), h.top(), h.width(), h.height()};
            for (std::size_t i = 0; i < args.size() && SUCCEEDED(hr); ++i) {
                double d = 0;
                hr = args[i].toDouble(d);
                place[i] = static_cast<float>(d);
            }
            if (SUCCEEDED(hr))
                h.Move(place[0], place[1], place[2], place[3]);
            break;
        }
        case extender::ToolTipText:
            if (get) {
                out = Variant(h.toolTipText_);
            } else {
                std::string text;
                hr = args[0].toText(text);
                if (SUCCEEDED(hr))
                    h.toolTipText_ = std::move(text);
            }
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        // The caller's result is touched only on success; after a write or a Move it receives an
        // empty Variant.
        if (SUCCEEDED(hr) && result)
            *result = std::move(out);
        return hr;
    }
};

HRESULT HostedControl::Private::Site::GetExtender(IDispatch** extender) {
    if (!extender)
        return E_POINTER;
    *extender = nullptr;
    // The caller owns the reference added below and must release it.
    if (!host || !host->p_->extender)
        return E_NOTIMPL;
    *extender = host->p_->extender.get();
    (*extender)->AddRef();
    return S_OK;
}

// Receives the control's events by id, passes each to the host's general callback and then to the
// handlers bound to its name.
class HostedControl::Private::Sink final : public ComObject<IDispatch> {
public:
    explicit Sink(HostedControl* host) : host(host) {}
    HostedControl* host;

    // The sink is called by id alone, so it offers no names and no description.
    HRESULT GetIDOfName(std::string_view, DISPID&) override { return DISP_E_UNKNOWNNAME; }
    const InterfaceDesc* GetTypeInfo() override { return nullptr; }
    HRESULT Invoke(DISPID id, std::uint16_t, std::span<Variant> args, Variant*) override {
        // An event that arrives after the host has gone counts as handled, so the control sees no
        // error.
        if (!host)
            return S_OK;
        forms::HandlerScope scope; // a handler may unload the window: it goes after this call
        const InterfaceDesc* events = host->p_->events;
        const std::string name = events ? events->nameOf(id) : std::string();
        if (auto report = host->onControlEvent)
            report(name, args);
        // Checked again because the callback just run may have destroyed the host, whose
        // destructor clears this pointer.
        if (!host)
            return S_OK;
        // The handlers are copied out before any runs: a handler may bind another one, which could
        // move the vector's storage during the loop. One bound now first runs at the next event.
        std::vector<std::any> matching;
        for (const auto& h : host->p_->handlers)
            if (equalNoCase(h.event, name))
                matching.push_back(h.handler);
        for (const auto& handler : matching) {
            // The pointer form of any_cast gives null for another type instead of throwing, so the
            // two signatures can be tried in turn. Handlers with arguments share one span, so a
            // later one sees what an earlier one changed.
            if (auto* plain = std::any_cast<std::function<void()>>(&handler))
                (*plain)();
            else if (auto* withArgs =
                         std::any_cast<std::function<void(std::span<Variant>)>>(&handler))
                (*withArgs)(args);
        }
        return S_OK;
    }
};

// --- HostedControl -------------------------------------------------------------------------------

HostedControl::HostedControl(forms::Container& parent, std::string name)
    : forms::PictureBox(parent, std::move(name)), p_(std::make_unique<Private>()) {}

// Also runs for a host whose creation failed halfway, hence the null checks. Events are cut off
// first, then the site, extender and sink forget the host, and only then is the control itself let
// go.
HostedControl::~HostedControl() {
    if (p_->point)
        p_->point->Unadvise(p_->cookie);
    p_->point.reset();
    if (p_->site)
        p_->site->host = nullptr;
    if (p_->extender)
        p_->extender->host = nullptr;
    if (p_->sink)
        p_->sink->host = nullptr;
    // Others may still hold the control, so it must keep neither the site nor this surface after
    // the window has gone.
    if (control_) {
        UserControlAccess::setSite(*control_, nullptr);
        UserControlAccess::detachSurface(*control_);
    }
    // This plain pointer does not keep the control alive. It is cleared before the release, so
    // code running during the release finds no control.
    control_ = nullptr;
    object_.reset(); // the control's parts go with it, while this surface still stands
    // Comes after the release, as a library cannot count as unused while this object still holds
    // an instance of it.
    freeUnusedLibraries();
}

// Returns null on failure, with the code and text in hrOut and message; either may be null if the
// caller does not want it. The half-built host is destroyed on the way out.
std::unique_ptr<HostedControl>
HostedControl::create(forms::Container& parent, std::string name, std::string_view progId,
                      const PropertyBag* bag, float left, float top, float width, float height,
                      const HostOptions& options, HRESULT* hrOut, std::string* message) {
    HRESULT hr = S_OK;
    auto fail = [&](HRESULT code, std::string text) -> std::unique_ptr<HostedControl> {
        if (hrOut)
            *hrOut = code;
        if (message)
            *message = std::move(text);
        return nullptr;
    };
    std::unique_ptr<HostedControl> hosted(new HostedControl(parent, std::move(name)));
    hosted->options_ = options;
    // The size stays zero here; the real one is set by setExtent once the properties are loaded.
    hosted->move(left, top, 0, 0);
    HostedControl* self = hosted.get();
    // The callbacks live inside the object that self points to, so a plain pointer is enough; an
    // owning one would make the host own itself.
    if (options.onControlEvent)
        hosted->onControlEvent = [self, f = options.onControlEvent](std::string_view event,
                                                                    std::span<Variant> args) {
            f(*self, event, args);
        };
    if (options.onPropertyChanged)
        hosted->onPropertyChanged = [self, f = options.onPropertyChanged](std::string_view key) {
            f(*self, key);
        };

    // The host's own keys come first: the extender's text must be there when the control looks.
    float extentX = width, extentY = height;
    // A size is looked for in three places: the argument, then the bag, then the class default
    // further down. With a width of 0 and a stored _extentx of 120 the control gets 120; without
    // that key it gets the default width.
    if (bag) {
        double d = 0;
        if (extentX <= 0 && SUCCEEDED(bag->ReadProperty("_extentx", 0).toDouble(d)))
            extentX = static_cast<float>(d);
        d = 0;
        if (extentY <= 0 && SUCCEEDED(bag->ReadProperty("_extenty", 0).toDouble(d)))
            extentY = static_cast<float>(d);
        if (options.extenderToolTip)
            bag->ReadProperty("_tooltiptext", "").toText(hosted->toolTipText_);
    }

    std::string why;
    ComPtr<IDispatch> object;
    // Set just around the creation and cleared before the result is looked at, so neither a later
    // instance nor a failed creation is left with a pointer to this surface.
    UserControlAccess::setPendingSurface(hosted.get());
    hr = createInstance(progId, object, &why);
    UserControlAccess::setPendingSurface(nullptr);
    if (FAILED(hr))
        return fail(hr, why);
    // Creation can succeed for a class that is not a control; this cast tells the two apart.
    ComPtr<UserControl> control = object.as<UserControl>();
    if (!control)
        return fail(E_NOINTERFACE,
                    "\"" + std::string(progId) + "\" is not a control of a control library");
    // object_ holds the reference and control_ is a plain pointer to the same instance, so both
    // must be set and cleared together.
    hosted->object_ = object;
    hosted->control_ = control.get();

    Private& p = *hosted->p_;
    p.site = ComPtr<Private::Site>(new Private::Site(hosted.get()));
    p.extender =
        ComPtr<Private::Extender>(new Private::Extender(hosted.get(), options.extenderToolTip));
    p.sink = ComPtr<Private::Sink>(new Private::Sink(hosted.get()));
    // The site is handed over once the extender exists and before the properties load, so a
    // control can already ask for its extender and mode while reading them.
    UserControlAccess::setSite(*control, p.site.get());
    p.events = UserControlAccess::eventInterface(*control);
    // A class without events, or without the connection point, is still hosted; it just never
    // reaches the sink.
    if (p.events)
        if (auto container = object.as<IConnectionPointContainer>();
            container && SUCCEEDED(container->FindConnectionPoint(p.events->iid, p.point.put())))
            p.point->Advise(p.sink.get(), p.cookie);

    // A null bag means a new control, an empty one a stored control with nothing saved: the first
    // runs InitProperties, the second ReadProperties.
    if (bag) {
        // Reading takes a bag that can be changed, so it works on a copy and the caller's stays as
        // it was.
        PropertyBag copy = *bag;
        UserControlAccess::readProperties(*control, copy);
    } else {
        UserControlAccess::initProperties(*control);
    }
    if (const ClassDesc* c = control->classDesc()) {
        if (extentX <= 0)
            extentX = c->defaultWidth;
        if (extentY <= 0)
            extentY = c->defaultHeight;
    }
    // Sizing comes before showing, so UserControl_Resize has run once by the time UserControl_Show
    // does.
    UserControlAccess::setExtent(*control, extentX, extentY);
    UserControlAccess::show(*control);
    // Changes the control reported while loading are not the user's, so they do not count as
    // modifications.
    hosted->modified_ = false;
    if (hrOut)
        *hrOut = S_OK;
    return hosted;
}

ComPtr<IDispatch> HostedControl::extender() const {
    return ComPtr<IDispatch>(p_->extender.get());
}

HRESULT HostedControl::get(std::string_view name, Variant& value) {
    return invokeByName(*object_, name, DISPATCH_PROPERTYGET, {}, &value);
}

HRESULT HostedControl::put(std::string_view name, Variant value) {
    // The value is a parameter of its own, so it can serve directly as the one-element argument
    // list. The result is an error code, not an exception.
    return invokeByName(*object_, name, DISPATCH_PROPERTYPUT, std::span<Variant>(&value, 1),
                        nullptr);
}

HRESULT HostedControl::putref(std::string_view name, Variant value) {
    return invokeByName(*object_, name, DISPATCH_PROPERTYPUTREF, std::span<Variant>(&value, 1),
                        nullptr);
}

HRESULT HostedControl::call(std::string_view name, std::span<Variant> args, Variant* result) {
    return invokeByName(*object_, name, DISPATCH_METHOD, args, result);
}

void HostedControl::Move(float left, float top, float width, float height) {
    forms::HandlerScope scope;
    // Held for the whole call because the resize handler may lead to this host letting go of the
    // object.
    ComPtr<IDispatch> keep = object_;
    move(left, top);
    if (control_)
        UserControlAccess::setExtent(*control_, width, height);
}

void HostedControl::setShown(bool shown) {
    // Repeating the current state does nothing, so Show and Hide run only on a real change. After
    // create the control counts as shown, and setShown(true) returns here.
    if (!control_ || shown == UserControlAccess::shown(*control_))
        return;
    setVisible(shown);
    if (shown)
        UserControlAccess::show(*control_);
    else
        UserControlAccess::hide(*control_);
}

void HostedControl::save(PropertyBag& bag) {
    if (control_)
        UserControlAccess::writeProperties(*control_, bag);
    // These are the keys create reads back when it is given no size. The tooltip is written only
    // when there is one, and a missing key reads as empty text.
    bag.set("_extentx", Variant(width()));
    bag.set("_extenty", Variant(height()));
    if (options_.extenderToolTip && !toolTipText_.empty())
        bag.set("_tooltiptext", Variant(toolTipText_));
    modified_ = false;
}

// Refuses an event the class does not describe and a handler of any type but the two the sink can
// call. A function object must be wrapped in exactly one of these std::function types, since
// any_cast does not convert.
bool HostedControl::bindEvent(std::string_view event, const std::any& handler) {
    if (!p_->events || p_->events->idOfName(event) == DISPID_UNKNOWN)
        return false;
    if (!std::any_cast<std::function<void()>>(&handler) &&
        !std::any_cast<std::function<void(std::span<Variant>)>>(&handler))
        return false;
    p_->handlers.push_back({std::string(event), handler});
    return true;
}

HostedControl* hostedControl(const forms::Form& form, std::string_view name) {
    // Gives null when the control of that name is of another kind.
    return dynamic_cast<HostedControl*>(form.control(name));
}

// --- window descriptions -------------------------------------------------------------------------

void installControlHost(const HostOptions& options) {
    // The factory keeps its own copy of the options, so the caller's need not outlive this call. A
    // refused control gives null and a line on stderr.
    forms::setProgIdControlFactory(
        [options](forms::Form& form,
                  const forms::ControlDescription& d) -> std::unique_ptr<forms::Control> {
            auto refuse = [&](const std::string& why) -> std::unique_ptr<forms::Control> {
                std::fprintf(stderr, "quelmora: the window's control '%s' (%s) is left out: %s\n",
                             d.name.c_str(), d.progId.c_str(), why.c_str());
                return nullptr;
            };
            // An unknown key refuses the whole control, so a misspelt setting is reported and not
            // silently dropped. The comparison is exact, including case.
            for (const auto& [key, value] : d.settings.object()) {
                static const char* const known[] = {"name",   "progId",  "left",    "top", "width",
                                                    "height", "visible", "enabled", "bag"};
                bool ok = false;
                for (const char* k : known)
                    ok = ok || key == k;
                if (!ok)
                    return refuse("it has a setting \"" + key + "\" that a hosted control has not");
            }
            PropertyBag bag;
            if (const forms::JsonValue* stored = d.settings.find("bag")) {
                std::string error;
                if (!PropertyBag::fromJsonValue(*stored, bag, &error, d.baseDirectory))
                    return refuse("its bag: " + error);
            }
            HRESULT hr = S_OK;
            std::string message;
            // The bag is passed even when the description has none, so a control from a window
            // description starts with ReadProperties, not InitProperties.
            auto hosted = HostedControl::create(form, d.name, d.progId, &bag, d.left, d.top,
                                                d.width, d.height, options, &hr, &message);
            if (!hosted)
                return refuse(message);
            if (const forms::JsonValue* v = d.settings.find("enabled"))
                hosted->control().setEnabled(v->toBool(true));
            // Applied after creation has shown the control: with visible set to false
            // UserControl_Show runs first and UserControl_Hide after it.
            if (const forms::JsonValue* v = d.settings.find("visible"))
                hosted->setShown(v->toBool(true));
            return hosted;
        });
}

// --- the tooltip service, as it holds a control's tool -------------------------------------------

bool controlToolTip(const UserControl& control, std::string& text, forms::PixelRect& rect) {
    // Tooltips are registered under the window of the control's surface. The first tooltip window
    // that knows this tool fills in both text and rect.
    const forms::WindowHandle tool = control.surface().hWnd();
    for (forms::WindowHandle window : forms::toolTipWindowsOf(tool))
        if (forms::toolInfo(window, tool, &rect, &text))
            return true;
    return false;
}
