// Window descriptions: a JSON object with the window's own settings and its controls. The format
// is in description.md beside this file.

#include "runtime/forms/private.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

namespace forms {

// Turns a JSON window description into a live form, and walks the same JSON to prepare or forget
// the decoded pictures it names. Form::buildFromDescription reads and parses the file, sets the
// window's own properties, then hands the control list to build, which makes each entry through
// makeControl or the progId factory and recurses into nested lists. FormPrivate holds the shared
// result: owned keeps the controls alive, named finds them, unmade remembers names without a
// control. Building is strict and throws on the first bad setting, whereas the picture walk gives
// up silently on a description it cannot read.
ProgIdControlFactory& progIdControlFactory(); // system.cpp

namespace {

// Being noreturn lets the value-returning readers below end in a call to this without a return of
// their own. The exception leaves through the Form constructor that takes a description; since
// that one delegates to Form(), the destructor still runs and releases the controls made so far.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("window description " + where + ": " + what);
}

// Converts single JSON values to typed settings and throws, naming the description and the key,
// when the type is wrong. It holds no state of the window, so one Reader serves the whole nested
// build.
struct Reader {
    std::string where;   // the description, for messages
    std::string baseDir; // for relative picture references

    // Accepts a JSON number or a text with a 0x prefix and keeps the low 24 bits. Red is the
    // lowest byte: "0x0000FF" and the number 255 both give red, and "0x80FFFFFF" loses its top
    // byte and becomes 0xFFFFFF.
    ColorWord color(const JsonValue& v, const std::string& key) const {
        if (v.isNumber())
            return ColorWord(std::uint32_t(v.toNumber())) & 0xFFFFFF;
        std::string s = v.toString();
        if (s.starts_with("0x") || s.starts_with("0X")) {
            // stoul throws when no hex digit follows the prefix or the value is out of range;
            // swallowing that lets control fall through to the one message below, the same as for
            // a text without the prefix.
            try {
                return ColorWord(std::stoul(s.substr(2), nullptr, 16)) & 0xFFFFFF;
            } catch (const std::exception&) {
            }
        }
        fail(where, "'" + key + "' is not a colour word (a number or \"0xBBGGRR\")");
    }

    float number(const JsonValue& v, const std::string& key) const {
        if (!v.isNumber())
            fail(where, "'" + key + "' is not a number");
        return float(v.toNumber());
    }

    bool boolean(const JsonValue& v, const std::string& key) const {
        if (!v.isBool())
            fail(where, "'" + key + "' is not true or false");
        return v.toBool();
    }

    std::string text(const JsonValue& v, const std::string& key) const {
        if (!v.isString())
            fail(where, "'" + key + "' is not a text");
        return v.toString();
    }

    // Relative references are resolved against the description's folder. A picture that yields no
    // image stops the build here with the loader's message, instead of leaving an empty control.
    Picture picture(const JsonValue& v, const std::string& key) const {
        std::string ref = text(v, key);
        std::string error;
        Picture p = Picture::load(resolvePictureReference(ref, baseDir), &error);
        if (!p.hasImage())
            fail(where, "picture '" + ref + "': " + error);
        return p;
    }

    // Starts from the font passed in by value, so settings left out keep what the control had: a
    // font object with only "bold" changes neither name nor size.
    Font font(const JsonValue& v, Font f) const {
        for (const auto& [k, e] : v.object()) {
            if (k == "name")
                f.name = text(e, "font.name");
            else if (k == "size")
                f.size = number(e, "font.size");
            else if (k == "bold")
                f.bold = boolean(e, "font.bold");
            else
                fail(where, "unknown font setting '" + k + "'");
        }
        return f;
    }

    Alignment alignment(const JsonValue& v) const {
        std::string s = text(v, "alignment");
        if (s == "left")
            return Alignment::Left;
        if (s == "right")
            return Alignment::Right;
        if (s == "center")
            return Alignment::Center;
        fail(where, "alignment '" + s + "' is not left, right or center");
    }
};

// Settings accepted on any entry made by kind, whether or not that kind reads them; makeControl
// adds the kind's own to these. A new common setting must be listed here as well as read, or every
// description using it is rejected.
const std::set<std::string> placeKeys = {"name",  "kind",   "progId",  "left",   "top",
                                         "width", "height", "visible", "enabled"};

// Settings that are left out keep the control's present values. The four measures are gathered
// first and applied in one move, so the control never passes through a half-changed place.
void applyCommon(const Reader& r, const JsonValue& entry, Control& c) {
    float left = c.left(), top = c.top(), width = c.width(), height = c.height();
    if (auto* v = entry.find("left"))
        left = r.number(*v, "left");
    if (auto* v = entry.find("top"))
        top = r.number(*v, "top");
    if (auto* v = entry.find("width"))
        width = r.number(*v, "width");
    if (auto* v = entry.find("height"))
        height = r.number(*v, "height");
    c.move(left, top, width, height);
    if (auto* v = entry.find("visible"))
        c.setVisible(r.boolean(*v, "visible"));
    if (auto* v = entry.find("enabled"))
        c.setEnabled(r.boolean(*v, "enabled"));
}

// The colour and font settings that picture boxes, labels and text boxes share.
template <class Drawn> void applyColorsAndFont(const Reader& r, const JsonValue& entry, Drawn& c) {
    if (auto* v = entry.find("backColor"))
        c.setBackColor(r.color(*v, "backColor"));
    if (auto* v = entry.find("foreColor"))
        c.setForeColor(r.color(*v, "foreColor"));
    if (auto* v = entry.find("font"))
        c.setFont(r.font(*v, c.font()));
}

// Declared ahead because makeControl and build call each other for nested lists.
void build(Form& form, FormPrivate& fd, Container& parent, const JsonValue& list, const Reader& r);

// Makes one control of a built-in kind inside parent. The caller takes ownership of the result;
// null does not mean failure, which throws, but that the control has already been stored in the
// form.
std::unique_ptr<Control> makeControl(Form& form, FormPrivate& fd, Container& parent,
                                     const JsonValue& entry, const Reader& r,
                                     const std::string& name, const std::string& kind) {
    // Called before the control is constructed, so a misspelt setting fails with nothing half
    // made. Each kind passes only the keys it reads beyond the common ones.
    auto settingsOf = [&](const std::set<std::string>& own) {
        for (const auto& [k, v] : entry.object())
            if (!placeKeys.count(k) && !own.count(k))
                fail(r.where, "control '" + name + "' (" + kind + "): unknown setting '" + k + "'");
    };
    if (kind == "PictureBox") {
        settingsOf({"backColor", "foreColor", "font", "picture", "autoSize", "controls"});
        auto box = std::make_unique<PictureBox>(parent, name);
        applyCommon(r, entry, *box);
        applyColorsAndFont(r, entry, *box);
        // Set before the picture, so the box is already in its sizing mode when the picture
        // arrives.
        if (auto* v = entry.find("autoSize"))
            box->setAutoSize(r.boolean(*v, "autoSize"));
        if (auto* v = entry.find("picture"))
            box->setPicture(r.picture(*v, "picture"));
        if (auto* v = entry.find("controls")) {
            // The box must be stored before its children are built: Form's destructor deletes
            // owned from the back, so the children, pushed later, go before the box they live in.
            // Registering the name first also makes a child with the same name fail as a
            // duplicate. The reference stays good after the move because only the pointer changes
            // hands.
            PictureBox& inner = *box;
            fd.owned.push_back(std::move(box));
            fd.named[name] = &inner;
            build(form, fd, inner, *v, r);
            return nullptr; // already owned
        }
        return box;
    }
    if (kind == "Label") {
        settingsOf({"caption", "alignment", "transparent", "backColor", "foreColor", "font"});
        auto label = std::make_unique<Label>(parent, name);
        applyCommon(r, entry, *label);
        if (auto* v = entry.find("caption"))
            label->setCaption(r.text(*v, "caption"));
        if (auto* v = entry.find("alignment"))
            label->setAlignment(r.alignment(*v));
        if (auto* v = entry.find("transparent"))
            label->setTransparent(r.boolean(*v, "transparent"));
        applyColorsAndFont(r, entry, *label);
        return label;
    }
    if (kind == "Image") {
        settingsOf({"picture"});
        auto image = std::make_unique<Image>(parent, name);
        applyCommon(r, entry, *image);
        if (auto* v = entry.find("picture")) {
            image->setPicture(r.picture(*v, "picture"));
            // Without either measure the control takes the picture's size. Giving just one of them
            // already turns this off, and the other keeps the value it had.
            if (!entry.find("width") && !entry.find("height"))
                image->setSize(image->picture().width(), image->picture().height());
        }
        return image;
    }
    if (kind == "TextBox") {
        settingsOf({"text", "maxLength", "backColor", "foreColor", "font", "border"});
        auto box = std::make_unique<TextBox>(parent, name);
        applyCommon(r, entry, *box);
        // The limit goes in before the text, so it is in force when the text is set.
        if (auto* v = entry.find("maxLength"))
            box->setMaxLength(int(r.number(*v, "maxLength")));
        if (auto* v = entry.find("text"))
            box->setText(r.text(*v, "text"));
        applyColorsAndFont(r, entry, *box);
        if (auto* v = entry.find("border"))
            box->setBorder(r.boolean(*v, "border"));
        return box;
    }
    if (kind == "Timer") {
        settingsOf({"interval"});
        // Skips applyCommon: of the common settings only "enabled" is read here, after the
        // interval, so a timer enabled by the description starts out with its own interval.
        auto timer = std::make_unique<Timer>(parent, name);
        if (auto* v = entry.find("interval"))
            timer->setInterval(int(r.number(*v, "interval")));
        if (auto* v = entry.find("enabled"))
            timer->setEnabled(r.boolean(*v, "enabled"));
        return timer;
    }
    fail(r.where, "control '" + name + "' has unknown kind '" + kind + "'");
}

void build(Form& form, FormPrivate& fd, Container& parent, const JsonValue& list, const Reader& r) {
    if (!list.isArray())
        fail(r.where, "'controls' is not a list");
    for (const JsonValue& entry : list.array()) {
        if (!entry.isObject())
            fail(r.where, "a control entry is not an object");
        const JsonValue* nameValue = entry.find("name");
        std::string name = nameValue ? r.text(*nameValue, "name") : std::string();
        if (name.empty())
            fail(r.where, "a control has no name");
        // Names are unique across the whole window, nested lists included, since the recursion
        // shares one FormPrivate. Names of controls that could not be made count too.
        if (fd.named.count(name) ||
            std::find(fd.unmade.begin(), fd.unmade.end(), name) != fd.unmade.end())
            fail(r.where, "two controls are named '" + name + "'");
        const JsonValue* kindValue = entry.find("kind");
        const JsonValue* progIdValue = entry.find("progId");
        // An entry with a progId goes to the factory even when it also has a kind. Its settings
        // are handed over whole and are not checked against a list of known keys here.
        if (progIdValue) {
            ControlDescription desc;
            desc.name = name;
            desc.progId = r.text(*progIdValue, "progId");
            desc.settings = entry;
            desc.baseDirectory = r.baseDir;
            if (auto* v = entry.find("left"))
                desc.left = r.number(*v, "left");
            if (auto* v = entry.find("top"))
                desc.top = r.number(*v, "top");
            if (auto* v = entry.find("width"))
                desc.width = r.number(*v, "width");
            if (auto* v = entry.find("height"))
                desc.height = r.number(*v, "height");
            std::unique_ptr<Control> c;
            // The factory is an empty function until something installs one. That is only reported
            // on stderr, and the window is built without the control.
            if (auto& make = progIdControlFactory())
                c = make(form, desc);
            else
                std::fprintf(stderr, "quelmora: no control host to make %s '%s'\n",
                             desc.progId.c_str(), name.c_str());
            if (c) {
                fd.named[name] = c.get();
                fd.owned.push_back(std::move(c));
            } else {
                // Keeping the name lets Form::bindAny ignore handlers for this control quietly;
                // for a name found neither here nor in named it throws.
                fd.unmade.push_back(name);
            }
            continue;
        }
        if (!kindValue)
            fail(r.where, "control '" + name + "' has neither kind nor progId");
        std::unique_ptr<Control> c =
            makeControl(form, fd, parent, entry, r, name, r.text(*kindValue, "kind"));
        // Null means makeControl has already stored the control, as it does for a picture box with
        // a nested list.
        if (c) {
            fd.named[name] = c.get();
            fd.owned.push_back(std::move(c));
        }
    }
}

} // namespace

namespace {

// The pictures of one list of controls, and of the lists inside it: those of the named controls,
// or all with no names, each by the path it resolves to.
void forEachPictureOf(const JsonValue& controls, const std::string& baseDir,
                      const std::vector<std::string>& names,
                      const std::function<void(const std::string&)>& call) {
    auto each = [&](const JsonValue* v) {
        if (v && v->isString())
            call(resolvePictureReference(v->toString(), baseDir));
    };
    for (const JsonValue& entry : controls.array()) {
        const JsonValue* name = entry.find("name");
        // An empty name list selects every entry; otherwise an entry needs a text name that is in
        // the list.
        if (names.empty() ||
            (name && name->isString() &&
             std::find(names.begin(), names.end(), name->toString()) != names.end())) {
            each(entry.find("picture"));
            if (const JsonValue* bag = entry.find("bag"))
                for (const auto& [key, value] : bag->object())
                    each(value.find("file"));
        }
        // Outside the name test on purpose of reach: a named control is found even when the box
        // around it is not in the list.
        if (const JsonValue* inner = entry.find("controls"))
            forEachPictureOf(*inner, baseDir, names, call);
    }
}

// The pictures a description names for the controls given (all with none, the window's own and
// icon too); none when the description cannot be read.
void forEachPicture(std::string_view description, const std::vector<std::string>& controls,
                    const std::function<void(const std::string&)>& call) {
    const QString path = toQString(description);
    QFile file(path);
    // Unreadable files and bad JSON are passed over here; buildFromDescription reports both by
    // throwing.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const auto root = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!root || !root->isObject())
        return;
    const std::string baseDir = fromQString(QFileInfo(path).path());
    // The window's own picture and icon belong to no control, so they are left out when particular
    // controls are asked for.
    if (controls.empty())
        for (const char* key : {"picture", "icon"})
            if (const JsonValue* v = root->find(key); v && v->isString())
                call(resolvePictureReference(v->toString(), baseDir));
    if (const JsonValue* c = root->find("controls"))
        forEachPictureOf(*c, baseDir, controls, call);
}

} // namespace

void preparePictures(std::string_view description, const std::vector<std::string>& controls) {
    // As the window will be drawn on the main screen: at a ratio of 2 its pictures' twins.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    // Without a GUI application or a screen the pictures are prepared at a ratio of 1.
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    forEachPicture(description, controls,
                   [ratio](const std::string& source) { imageOf(Picture::load(source), ratio); });
}

// The empty list covers the window's picture and icon as well as its controls, using the same
// resolved paths that preparePictures loads from.
void forgetPictures(std::string_view description) {
    forEachPicture(description, {}, [](const std::string& source) { forgetDecoded(source); });
}

void Form::buildFromDescription(std::string_view description) {
    auto& fd = static_cast<FormPrivate&>(priv());
    Reader r;
    r.where = std::string(description);
    QString path = toQString(description);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(r.where, file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    std::string error;
    auto root = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())), &error);
    if (!root)
        fail(r.where, error);
    if (!root->isObject())
        fail(r.where, "not a JSON object");
    // For "ui/main.json" this is "ui", so a picture reference is relative to the description and
    // not to the working directory.
    r.baseDir = fromQString(QFileInfo(path).path());

    const std::set<std::string> keys = {"name",    "caption", "width",      "height",
                                        "left",    "top",     "borderless", "showInTaskbar",
                                        "picture", "icon",    "backColor",  "controls"};
    // Checked before the first setter runs, so an unknown key leaves the window untouched.
    for (const auto& [k, v] : root->object())
        if (!keys.count(k))
            fail(r.where, "unknown window setting '" + k + "'");
    if (auto* v = root->find("caption"))
        setCaption(r.text(*v, "caption"));
    // Starts from the present geometry and moves once. On a new form a description with only a
    // width of 6000 gives 6000 by 3600, which is 400 by 240 pixels at 15 units to the pixel.
    float w = width(), h = height(), l = left(), t = top();
    if (auto* v = root->find("width"))
        w = r.number(*v, "width");
    if (auto* v = root->find("height"))
        h = r.number(*v, "height");
    if (auto* v = root->find("left"))
        l = r.number(*v, "left");
    if (auto* v = root->find("top"))
        t = r.number(*v, "top");
    move(l, t, w, h);
    if (auto* v = root->find("borderless"))
        setBorderless(r.boolean(*v, "borderless"));
    if (auto* v = root->find("showInTaskbar"))
        setShowInTaskbar(r.boolean(*v, "showInTaskbar"));
    if (auto* v = root->find("backColor"))
        setBackColor(r.color(*v, "backColor"));
    if (auto* v = root->find("picture"))
        setPicture(r.picture(*v, "picture"));
    if (auto* v = root->find("icon"))
        setIcon(r.picture(*v, "icon"));
    // Last, so the window has its own size and colours before any control is made in it. The form
    // is both the owner and the outermost parent.
    if (auto* v = root->find("controls"))
        build(*this, fd, *this, *v, r);
}

} // namespace forms
