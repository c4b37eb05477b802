// quelmora-ctltest [--design] [--bag FILE] [--no-extender-tip] [--hive FILE] [--show-window] PROGID
//
// A second control host, scriptable: places one registered control on a window of its own, makes
// the host's first calls, then reads commands from standard input, one a line, and prints one line
// per result, and a line for each event the control raises and each property-changed notification,
// as they happen. See usage() for the commands.
#include "controls/host/hosting.h"
#include "runtime/forms/testing.h"
#include "runtime/registry/registry.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Goes to the error stream, so standard output holds nothing but result and event lines.
void usage() {
    std::cerr
        << "usage: quelmora-ctltest [--design] [--bag FILE] [--no-extender-tip] [--hive FILE]\n"
           "                        [--show-window] PROGID\n"
           "commands on standard input, one a line:\n"
           "  size W H | show | hide\n"
           "  get NAME | put NAME VALUE | putref NAME none|empty|FILE | call NAME ARGS...\n"
           "  mouse PART down|move|up|click BUTTONS X Y     (PART - is the surface)\n"
           "  geometry | face | capture | tooltip | save FILE|- | typelib\n"
           "values: 12, 22.5, True, False, \"text\"; twips for places and sizes; save - prints "
           "the\n"
           "bag on standard output\n";
}

// Keeps a text with line breaks on one output line that splitWords can read again: a"b becomes
// "a\"b" and a line break becomes \n. Other control characters pass unchanged.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// Text is the only kind printed in quotes, so the text "12" and the number 12 stay apart, as they
// do in parseValue.
std::string formatValue(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
        return "Empty";
    case VarType::Bool:
        return v.boolWord() ? "True" : "False";
    case VarType::Int32:
        return std::to_string(v.int32Value());
    case VarType::Double:
        return numberText(v.doubleValue());
    case VarType::Text:
        return quoted(v.textValue());
    case VarType::Picture: {
        forms::Picture p = v.pictureValue();
        if (p.isNone())
            return "none";
        if (!p.hasImage())
            return "empty";
        return "picture " + std::to_string(p.pixelWidth()) + "x" + std::to_string(p.pixelHeight());
    }
    case VarType::Object:
        return v.objectValue() ? "object" : "none";
    }
    return "?";
}

// Splits a command line at blanks; a double-quoted word may hold blanks and \" \\ \n escapes.
// Quoted words keep their quotes, so a value can tell text from a number.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        // The carriage return counts as a blank, so lines ending in CR LF work.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a quoted word only at the word's start: a"b c" splits into a"b and c".
        if (line[i] == '"') {
            word += '"';
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash that is the line's last character escapes nothing and is kept, and
                // the word is then unclosed.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    word += e == 'n' ? '\n' : e;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed)
                return false;
            // The closing quote ends the word even with no blank after it: "a"b gives two words.
            word += '"';
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

// The narrowest reading wins: quoted text, then booleans, a 32-bit integer, a double, and at last
// plain text. 12 becomes an integer, 22.5 a double, 3000000000 a double because it overflows 32
// bits, and abc text.
Variant parseValue(const std::string& word) {
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        return Variant(word.substr(1, word.size() - 2));
    if (word == "True" || word == "true")
        return Variant(true);
    if (word == "False" || word == "false")
        return Variant(false);
    std::int32_t n = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    // from_chars stops at the first character it cannot use, so the end must be checked too: 22.5
    // reads as 22 here and is left for the double below.
    if (ec == std::errc() && end == word.data() + word.size())
        return Variant(n);
    double d = 0;
    auto [dend, dec] = std::from_chars(word.data(), word.data() + word.size(), d);
    if (dec == std::errc() && dend == word.data() + word.size())
        return Variant(d);
    return Variant(word);
}

// The whole word must be a number. For 12x it returns false yet leaves 12 in out, so callers must
// not use out after a failure.
bool parseFloat(const std::string& word, float& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

bool parseInt(const std::string& word, int& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// endl flushes each line, so a script reading through a pipe sees it at once instead of when a
// buffer fills.
void say(const std::string& line) {
    std::cout << line << std::endl;
}

// The result code takes its place among the results on standard output, the reason goes to the
// error stream, and the session goes on with the next line.
void refuse(HRESULT hr, const std::string& why = {}) {
    say("error " + resultName(hr));
    if (!why.empty())
        std::cerr << "quelmora-ctltest: " << why << "\n";
}

std::string geometryLine(const std::string& name, const forms::Control& c) {
    return name + " " + numberText(c.left()) + " " + numberText(c.top()) + " " +
           numberText(c.width()) + " " + numberText(c.height()) + " " +
           (c.visible() ? "visible" : "hidden");
}

// Holds two references and no state of its own, so commands affect each other only through the
// control and the toolkit. The hosted control must outlive the last call of run.
class Session {
public:
    explicit Session(HostedControl& hosted) : hosted_(hosted), control_(hosted.control()) {}

    // Needs at least one word. Each branch also tests the word count, so a known command with too
    // few or too many arguments ends in the last branch. Success is silent unless there is a
    // result to show; lines for events raised meanwhile come before it.
    void run(const std::vector<std::string>& w) {
        const std::string& command = w[0];
        if (command == "size" && w.size() == 3) {
            float width = 0, height = 0;
            if (!parseFloat(w[1], width) || !parseFloat(w[2], height))
                return refuse(E_INVALIDARG, "size takes two numbers of twips");
            hosted_.Move(hosted_.left(), hosted_.top(), width, height);
        } else if (command == "show" && w.size() == 1) {
            hosted_.setShown(true);
        } else if (command == "hide" && w.size() == 1) {
            hosted_.setShown(false);
        } else if (command == "get" && w.size() == 2) {
            Variant value;
            if (HRESULT hr = hosted_.get(w[1], value); FAILED(hr))
                return refuse(hr);
            say(w[1] + " = " + formatValue(value));
        } else if (command == "put" && w.size() == 3) {
            if (HRESULT hr = hosted_.put(w[1], parseValue(w[2])); FAILED(hr))
                refuse(hr);
        } else if (command == "putref" && w.size() == 3) {
            Variant picture;
            if (w[2] == "none") {
                picture = Variant::noPicture();
            } else if (w[2] == "empty") {
                picture = Variant(forms::Picture::withoutImage());
            } else {
                std::string error;
                forms::Picture p =
                    forms::Picture::load(forms::resolvePictureReference(w[2], "."), &error);
                // A failed load shows as a picture without an image, which is refused here so that
                // a wrong file name cannot pass for empty.
                if (!p.hasImage())
                    return refuse(E_INVALIDARG, "cannot load " + w[2] + ": " + error);
                picture = Variant(p);
            }
            if (HRESULT hr = hosted_.putref(w[1], picture); FAILED(hr))
                refuse(hr);
        } else if (command == "call" && w.size() >= 2) {
            std::vector<Variant> args;
            for (std::size_t i = 2; i < w.size(); ++i)
                args.push_back(parseValue(w[i]));
            Variant result;
            if (HRESULT hr = hosted_.call(w[1], args, &result); FAILED(hr))
                return refuse(hr);
            if (!result.isEmpty())
                say(w[1] + " = " + formatValue(result));
        } else if (command == "mouse" && w.size() == 6) {
            mouse(w);
        } else if (command == "geometry" && w.size() == 1) {
            say(geometryLine("-", hosted_));
            for (forms::PictureBox* part : control_.parts())
                say(geometryLine(part->name(), *part));
        } else if (command == "face" && w.size() == 1) {
            say("face = " + faceName());
        } else if (command == "capture" && w.size() == 1) {
            // A zero handle means nobody holds the mouse. It is tested apart, since a part whose
            // own handle were 0 would otherwise match.
            forms::WindowHandle holder = forms::GetCapture();
            bool ours = holder != 0 && holder == hosted_.hWnd();
            for (forms::PictureBox* part : control_.parts())
                ours = ours || (holder != 0 && holder == part->hWnd());
            say(std::string("capture = ") + (ours ? "True" : "False"));
        } else if (command == "tooltip" && w.size() == 1) {
            std::string text;
            forms::PixelRect r;
            if (controlToolTip(control_, text, r))
                say("tooltip = " + quoted(text) + " " + std::to_string(r.left) + " " +
                    std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                    std::to_string(r.bottom));
            else
                say("tooltip = none");
        } else if (command == "save" && w.size() == 2) {
            PropertyBag bag;
            hosted_.save(bag);
            if (w[1] == "-") // among the other lines, where a script expects it
                return say(bag.toJson());
            std::ofstream file(w[1], std::ios::binary | std::ios::trunc);
            file << bag.toJson() << "\n";
            // Closed before the check, because buffered text may be written only now: a full disk
            // shows up here, as does a file that never opened.
            file.close();
            if (!file)
                refuse(E_FAIL, "cannot write " + w[1]);
        } else if (command == "typelib" && w.size() == 1) {
            std::istringstream lines(describeTypeLib(control_.library()->typeLib()));
            for (std::string line; std::getline(lines, line);)
                say(line);
        } else {
            refuse(E_INVALIDARG, "unknown command or wrong arguments: " + command);
        }
    }

private:
    void mouse(const std::vector<std::string>& w) {
        forms::Control* target = &hosted_;
        if (w[1] != "-")
            target = control_.findPart(w[1]);
        if (!target)
            return refuse(E_INVALIDARG, "the control has no part " + w[1]);
        int buttons = 0;
        float x = 0, y = 0;
        if (!parseInt(w[3], buttons) || !parseFloat(w[4], x) || !parseFloat(w[5], y))
            return refuse(E_INVALIDARG, "mouse takes BUTTONS X Y as numbers");
        const std::string& action = w[2];
        // Down, up and click take one button, so 0 and 3 are refused for them; move is measured
        // against the held buttons instead.
        const bool oneButton = buttons == 1 || buttons == 2 || buttons == 4;
        if (action == "down" && oneButton) {
            forms::inject::mouseDown(*target, buttons, x, y);
        } else if (action == "up" && oneButton) {
            forms::inject::mouseUp(*target, buttons, x, y);
        } else if (action == "click" && oneButton) {
            // Here the buttons come last, unlike in mouseDown and mouseUp.
            forms::inject::click(*target, x, y, buttons);
        } else if (action == "move") {
            // A move carries the buttons held from earlier presses; BUTTONS says which they are.
            if (buttons != forms::inject::heldButtons())
                return refuse(E_INVALIDARG, "the buttons held are " +
                                                std::to_string(forms::inject::heldButtons()));
            forms::inject::mouseMove(*target, x, y);
        } else {
            refuse(E_INVALIDARG, "mouse PART down|move|up|click BUTTONS X Y (one button of 1, "
                                 "2, 4 for down, up and click)");
        }
    }

    // Finds the name by comparison: reads each picture property of the type description until one
    // equals the face shown. Two properties holding the same picture give the first in member
    // order; "other" means none matched or there is no description.
    std::string faceName() {
        forms::Picture face = control_.face();
        if (face.isNone())
            return "none";
        if (const InterfaceDesc* info = control_.GetTypeInfo())
            for (const MemberDesc& m : info->members) {
                if (m.kind != MemberKind::PropertyGet || m.result.code != TypeCode::Picture)
                    continue;
                Variant value;
                if (SUCCEEDED(control_.Invoke(m.dispid, DISPATCH_PROPERTYGET, {}, &value)) &&
                    value.pictureValue() == face)
                    return m.name;
            }
        return "other";
    }

    HostedControl& hosted_;
    UserControl& control_;
};

} // namespace

// Exit codes: 1 for a wrong command line, 2 for a bag that cannot be read or a control that cannot
// be made, 0 otherwise, even after refused commands.
int main(int argc, char** argv) {
    HostOptions options;
    bool design = false, showWindow = false;
    std::string bagFile, hive, progId;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--design") {
            design = true;
        } else if (arg == "--no-extender-tip") {
            options.extenderToolTip = false;
        } else if (arg == "--show-window") {
            showWindow = true;
        } else if ((arg == "--bag" || arg == "--hive") && i + 1 < argc) {
            (arg == "--bag" ? bagFile : hive) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && progId.empty()) {
            // Only the first plain word becomes the PROGID; a second one, an unknown option, or a
            // --bag or --hive without its file ends in the usage text.
            progId = arg;
        } else {
            usage();
            return 1;
        }
    }
    if (progId.empty()) {
        usage();
        return 1;
    }
    // QT_QPA_PLATFORM is read when the QApplication is made, so it is set before any window. The 1
    // replaces a value from the environment.
    if (!showWindow)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!hive.empty())
        regUseHive(hive);
    options.userMode = !design;

    PropertyBag bag;
    if (!bagFile.empty()) {
        std::ifstream file(bagFile, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        // Gives fromJson the folder the bag lies in: "bags/a.json" gives "bags", a bare "a.json"
        // gives ".".
        const std::size_t slash = bagFile.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : bagFile.substr(0, slash);
        if (!file || !PropertyBag::fromJson(text.str(), bag, &error, folder)) {
            std::cerr << "quelmora-ctltest: " << bagFile << ": "
                      << (file ? error : "cannot be read") << "\n";
            return 2;
        }
    }

    // Both handlers must be in place before create gets the options. They print through say at
    // once, so their lines fall between the results in the order things happened.
    options.onControlEvent = [](HostedControl&, std::string_view event, std::span<Variant> args) {
        std::string line = "event " + std::string(event);
        for (const Variant& a : args)
            line += " " + formatValue(a);
        say(line);
    };
    options.onPropertyChanged = [](HostedControl&, std::string_view key) {
        say("changed " + std::string(key));
    };

    forms::Form& window = forms::loadForm<forms::Form>();
    window.setCaption("quelmora-ctltest " + progId);
    window.setSize(12000, 9000);
    window.show();

    // A design tool places a new instance (InitProperties) unless it loads a stored one; a host
    // that runs always loads one, from an empty bag when none is given.
    PropertyBag empty;
    // The test is whether a file was named, not what it held: a bag without entries is still
    // loaded in design mode.
    const PropertyBag* loaded = !bagFile.empty() ? &bag : design ? nullptr : &empty;
    HRESULT hr = S_OK;
    std::string message;
    auto hosted =
        HostedControl::create(window, "ctl", progId, loaded, 0, 0, 0, 0, options, &hr, &message);
    if (!hosted) {
        std::cerr << "quelmora-ctltest: " << message << "\n";
        window.unload();
        return 2;
    }
    forms::doEvents();

    Session session(*hosted);
    std::vector<std::string> words;
    // Waiting for a line blocks the thread, so queued paints and timers are handled in the
    // doEvents after each command, not while a script pauses.
    for (std::string line; std::getline(std::cin, line);) {
        if (!splitWords(line, words)) {
            refuse(E_INVALIDARG, "a quoted value is not closed");
            continue;
        }
        // Words are never empty strings (a quoted one has at least its two quotes), so words[0][0]
        // exists. A line starting with # is a remark.
        if (words.empty() || words[0][0] == '#')
            continue;
        session.run(words);
        forms::doEvents();
    }
    // The order matters: the control goes before the window it sits on, and the libraries last,
    // when no object needs their code any more.
    hosted.reset();
    window.unload();
    freeUnusedLibraries();
    return 0;
}
