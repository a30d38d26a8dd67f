// Text controls: edits, memos and combo boxes.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "Controls.h"
#include "EventCall.h"
#include "Exception.h"
#include "FormStyle.h"

namespace {

constexpr int kQtNoLimit = 32767;  // QLineEdit's own default limit
constexpr int kRowMargin = 3;      // above and below the text of each row of a drop-down list

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this) {
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        ApplyLengthLimit();
        CallEvent(OnChange, this);
    });
}

AnsiString TEdit::Text() const {
    return FromEditedQString(given_, text());
}

void TEdit::SetText(const AnsiString& text) {
    given_ = text;
    // Qt's own limit would cut the text; it is raised first so that the text is taken whole.
    setMaxLength(kQtNoLimit);
    setText(ToQString(text));
    // Qt leaves the cursor after the last character, which scrolls a long text to its end.
    setCursorPosition(0);
    ApplyLengthLimit();
}

int TEdit::MaxLength() const {
    return maxLength_;
}

void TEdit::SetMaxLength(int count) {
    maxLength_ = count < 0 ? 0 : count;
    ApplyLengthLimit();
}

// The operator may type up to MaxLength characters; a longer text that the program set stays
// whole, and the operator can only shorten it. Qt puts the cursor at the end whenever its limit
// is set, so the limit is set only when it changes, and the cursor put back where it was.
void TEdit::ApplyLengthLimit() {
    const int length = static_cast<int>(text().size());
    const int limit = maxLength_ == 0 ? kQtNoLimit : std::max(length, maxLength_);
    if (limit != maxLength()) {
        const int cursor = cursorPosition();
        setMaxLength(limit);
        setCursorPosition(cursor);
    }
}

bool TEdit::ReadOnly() const {
    return isReadOnly();
}

void TEdit::SetReadOnly(bool on) {
    setReadOnly(on);
}

// The style draws each character as the edit's own password character; the edit takes the
// character from the style again on a style change.
void TEdit::SetPasswordChar(char c) {
    setProperty(FormStyle::kPasswordCharProperty, c == 0 ? QVariant() : QVariant(int{c}));
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(this, &styleChange);
    setEchoMode(c == 0 ? QLineEdit::Normal : QLineEdit::Password);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this) {}

// Qt's own line limit keeps the view where it was when it drops a line.
void TMemo::SetMaxLines(int count) {
    document()->setMaximumBlockCount(count < 0 ? 0 : count);
}

void TMemo::TLines::Add(const AnsiString& line) {
    if (memo_.noLines_ && memo_.document()->isEmpty()) {
        memo_.setPlainText(ToQString(line));
    } else if (memo_.document()->isEmpty()) {
        // A single empty line: Qt would write into it rather than add a line after it.
        QTextCursor cursor(memo_.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(ToQString(line));
    } else {
        memo_.appendPlainText(ToQString(line));
    }
    memo_.noLines_ = false;
}

void TMemo::TLines::Clear() {
    memo_.clear();
    memo_.noLines_ = true;
}

int TMemo::TLines::Count() const {
    if (memo_.noLines_ && memo_.document()->isEmpty()) {
        return 0;
    }
    return memo_.document()->blockCount();
}

AnsiString TMemo::TLines::operator[](int index) const {
    if (index < 0 || index >= Count()) {
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    }
    return FromQString(memo_.document()->findBlockByNumber(index).text());
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(this) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(this, &QComboBox::activated, this, [this] { CallEvent(OnChange, this); });
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this,
                     [this] { CallEvent(OnChange, this); });
}

// Each row of the list is as high as the box's font needs, with a margin above and below, so
// that no row's text touches the list's border or the next row.
void TComboBox::showPopup() {
    const QSize row(0, fontMetrics().height() + 2 * kRowMargin);
    for (int index = 0; index < count(); ++index) {
        setItemData(index, row, Qt::SizeHintRole);
    }
    QComboBox::showPopup();
}

void TComboBox::AddItem(const AnsiString& text) {
    addItem(ToQString(text));
}

// A typed text selects the item it equals; any other text selects none.
int TComboBox::ItemIndex() const {
    const int current = currentIndex();
    if (current >= 0 && itemText(current) == currentText()) {
        return current;
    }
    return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= count()) {
        index = -1;
    }
    setCurrentIndex(index);
    if (index == -1) {
        setEditText(QString());
    }
}

AnsiString TComboBox::Text() const {
    return FromQString(currentText());
}
