/*
 * Backs the text box with a Qt line edit, while colours, font and length limit live in the private
 * object. A changed text, typed or set by the program, comes back through textChanged, which
 * records it in lastText and then raises Change. The validator measures typing against lastText,
 * so that field has to hold the text as it was before the keystroke. Style setters store their
 * value first and then reapply the whole style, so a stored value outlives a missing widget.
 */
#include "runtime/forms/controlKinds.h"

#include "runtime/core/text.h"

#include <QValidator>

#include <algorithm>

namespace forms {

// ---- TextBox --------------------------------------------------------------------------------

namespace {

// Typing may not make the text longer than the limit, nor longer than the text is already when the
// program set a longer one; the program's own setText is not validated at all.
class LengthLimit : public QValidator {
public:
    LengthLimit(TextBoxPrivate& d, QLineEdit* edit) : QValidator(edit), d_(d) {}
    State validate(QString& input, int&) const override {
        // A limit of 0 means no limit.
        if (d_.maxLength <= 0)
            return Acceptable;
        // Both lengths are counted in code points, so a character of two UTF-16 units counts once.
        std::size_t now = codePointCount(fromQString(input));
        std::size_t before = codePointCount(d_.lastText);
        // With a limit of 5 and 8 characters set by the program, a ninth is refused but deleting
        // one is allowed. lastText then has 7, so typing cannot bring back the eighth.
        std::size_t limit = std::max<std::size_t>(d_.maxLength, before);
        return now <= limit ? Acceptable : Invalid;
    }

private:
    TextBoxPrivate& d_;
};

class LineEdit : public QLineEdit {
public:
    LineEdit(TextBoxPrivate& d, QWidget* parent) : QLineEdit(parent), d_(d) {
        // The line edit is the validator's parent and deletes it.
        setValidator(new LengthLimit(d, this));
        connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            // Recorded before the event, so a handler that sets the text again starts from the
            // current one.
            d_.lastText = fromQString(text);
            raiseEvent(d_, static_cast<TextBox*>(d_.self)->onChange);
        });
    }

private:
    TextBoxPrivate& d_;
};

void styleTextBox(TextBoxPrivate& d) {
    auto* edit = static_cast<QLineEdit*>(d.widget.data());
    if (!edit)
        return;
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, toQColor(d.backColor));
    pal.setColor(QPalette::Text, toQColor(d.foreColor));
    edit->setPalette(pal);
    edit->setFont(toQFont(d.font));
}

} // namespace

TextBox::TextBox(Container& parent, std::string name)
    : Control(made(std::make_unique<TextBoxPrivate>(), &parent, std::move(name))) {
    auto& d = privOf<TextBoxPrivate>(this);
    d.widget = new LineEdit(d, parent.priv().widget);
    styleTextBox(d);
    d.applyGeometry();
    // Qt keeps a child hidden when it is added to a parent already on screen, until it is shown
    // explicitly.
    d.widget->setVisible(true);
    restack(parent.priv());
}

std::string TextBox::text() const {
    auto* edit = static_cast<QLineEdit*>(priv().widget.data());
    return edit ? fromQString(edit->text()) : std::string();
}

void TextBox::setText(std::string_view text) {
    // The program's text is the measure typing is held to from now on.
    privOf<TextBoxPrivate>(this).lastText = std::string(text);
    if (auto* edit = static_cast<QLineEdit*>(priv().widget.data()))
        edit->setText(toQString(text));
}

int TextBox::maxLength() const {
    return privOf<TextBoxPrivate>(this).maxLength;
}
// A negative number becomes 0, which lifts the limit. Text already in the box is not cut.
void TextBox::setMaxLength(int n) {
    privOf<TextBoxPrivate>(this).maxLength = std::max(0, n);
}
ColorWord TextBox::backColor() const {
    return privOf<TextBoxPrivate>(this).backColor;
}

void TextBox::setBackColor(ColorWord c) {
    // Only the low 24 bits are kept: 0xFF112233 is stored as 0x112233.
    privOf<TextBoxPrivate>(this).backColor = c & 0xFFFFFF;
    styleTextBox(privOf<TextBoxPrivate>(this));
}

ColorWord TextBox::foreColor() const {
    return privOf<TextBoxPrivate>(this).foreColor;
}

void TextBox::setForeColor(ColorWord c) {
    privOf<TextBoxPrivate>(this).foreColor = c & 0xFFFFFF;
    styleTextBox(privOf<TextBoxPrivate>(this));
}

const Font& TextBox::font() const {
    return privOf<TextBoxPrivate>(this).font;
}

void TextBox::setFont(const Font& f) {
    privOf<TextBoxPrivate>(this).font = f;
    styleTextBox(privOf<TextBoxPrivate>(this));
}

void TextBox::setBorder(bool border) {
    if (auto* edit = static_cast<QLineEdit*>(priv().widget.data()))
        edit->setFrame(border);
}

bool TextBox::bindEvent(std::string_view event, const std::any& handler) {
    if (event == "Change")
        return assign(onChange, handler);
    return false;
}

} // namespace forms
