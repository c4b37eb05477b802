/*
 * Keeps a process-wide table of tooltip windows, which are only ids with an owner and a set of
 * tools, and finds the text that belongs to a pixel of a control. An id has to come from
 * createToolTipWindow before addTool accepts it, and toolTipAt then searches what was added.
 * forgetControl takes a control and its children out of the table again. Unknown handles change
 * nothing and are answered with 0, false or an empty list.
 */
#include "runtime/forms/private.h"

namespace forms {

// ---- Tooltips ---------------------------------------------------------------------------------

namespace {

struct Tool {
    PixelRect rect;
    std::string text;
};

struct ToolTipWindow {
    WindowHandle owner = 0;
    std::map<WindowHandle, Tool> tools;
};

struct ToolTips {
    std::map<WindowHandle, ToolTipWindow> windows;
    // Ids are not handed out again after a window is erased: the first is 0x70010, the next
    // 0x70014.
    WindowHandle next = 0x70010;
};

ToolTips& tips() {
    // Not deleted, so the table still stands if a control is destroyed during the program's exit.
    static ToolTips* t = new ToolTips;
    return *t;
}

} // namespace

WindowHandle createToolTipWindow(WindowHandle owner) {
    Control* c = controlFromHandle(owner);
    if (!c)
        return 0;
    ToolTips& t = tips();
    WindowHandle id = t.next;
    t.next += 4;
    t.windows[id].owner = owner;
    // The owner keeps the id too, so that forgetControl finds its windows without a search.
    c->priv().toolTipWindows.push_back(id);
    return id;
}

std::vector<WindowHandle> toolTipWindowsOf(WindowHandle owner) {
    Control* c = controlFromHandle(owner);
    return c ? c->priv().toolTipWindows : std::vector<WindowHandle>();
}

void addTool(WindowHandle toolTipWindow, WindowHandle tool, const PixelRect& rect,
             std::string text) {
    auto& w = tips().windows;
    auto it = w.find(toolTipWindow);
    Control* c = controlFromHandle(tool);
    if (it == w.end() || !c)
        return;
    // Adding the same tool again replaces its rectangle and text.
    it->second.tools[tool] = Tool{rect, std::move(text)};
    // Shown also while the window is not the active one (the toolkit asks the window).
    if (c->priv().widget)
        c->priv().widget->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void setToolRect(WindowHandle toolTipWindow, WindowHandle tool, const PixelRect& rect) {
    auto& w = tips().windows;
    auto it = w.find(toolTipWindow);
    if (it == w.end())
        return;
    auto t = it->second.tools.find(tool);
    if (t != it->second.tools.end())
        t->second.rect = rect;
}

// Either pointer may be null when the caller does not want that value. On false, neither is
// written.
bool toolInfo(WindowHandle toolTipWindow, WindowHandle tool, PixelRect* rect, std::string* text) {
    auto& w = tips().windows;
    auto it = w.find(toolTipWindow);
    if (it == w.end())
        return false;
    auto t = it->second.tools.find(tool);
    if (t == it->second.tools.end())
        return false;
    if (rect)
        *rect = t->second.rect;
    if (text)
        *text = t->second.text;
    return true;
}

bool toolTipAt(const ControlPrivate& d, QPoint pixel, QString* text, QRect* rect) {
    // Windows are searched in order of id and the first match wins. A tool with an empty text is
    // passed over, so a later window can still answer.
    for (auto& [id, window] : tips().windows) {
        auto t = window.tools.find(d.handle);
        if (t == window.tools.end() || t->second.text.empty())
            continue;
        const PixelRect& r = t->second.rect;
        if (pixel.x() >= r.left && pixel.x() < r.right && pixel.y() >= r.top &&
            pixel.y() < r.bottom) {
            *text = toQString(t->second.text);
            *rect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
            return true;
        }
    }
    return false;
}

void forgetControl(ControlPrivate& d) {
    releaseCaptureOf(d);
    auto& windows = tips().windows;
    // Its tooltip windows go with it, and it stops being a tool of any other.
    for (WindowHandle id : d.toolTipWindows)
        windows.erase(id);
    d.toolTipWindows.clear();
    for (auto& [id, window] : windows)
        window.tools.erase(d.handle);
    // The windows of the controls inside it go with its own, and so do their tooltip windows.
    for (Control* child : d.children)
        forgetControl(child->priv());
}

} // namespace forms
