// Check boxes and radio groups.
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "EventCall.h"

namespace {

constexpr int kItemSpacing = 0;
constexpr int kMargin = 2;

// Tab stops once in a group, at its checked item or at the first when none is checked; the
// other items take the focus from a click or an arrow key only.
void KeepTabStopAtChecked(const QButtonGroup& group) {
    const QList<QAbstractButton*> items = group.buttons();
    const QAbstractButton* stop = group.checkedButton();
    if (stop == nullptr && !items.isEmpty()) {
        stop = items.front();
    }
    for (QAbstractButton* item : items) {
        item->setFocusPolicy(item == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Up and Left step to the previous item, Down and Right to the next; 0 for other keys.
int ArrowStep(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Down:
        case Qt::Key_Right:
            return 1;
        default:
            return 0;
    }
}

// An item of a radio group. The arrow keys move the focus to the next or previous item, round
// from the last to the first, and check it, whether or not an item was checked before.
class GroupItem : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        // Qt's own handling hands the tab stop to whichever item took the focus.
        QRadioButton::focusInEvent(event);
        if (const QButtonGroup* items = group()) {
            KeepTabStopAtChecked(*items);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int step = ArrowStep(event->key());
        const QButtonGroup* items = group();
        if (step == 0 || items == nullptr) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        const auto count = static_cast<int>(items->buttons().size());
        QAbstractButton* next = items->button((items->id(this) + step + count) % count);
        next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        next->click();
    }
};

}  // namespace

TCheckBox::TCheckBox(QWidget* parent, const AnsiString& caption)
    : QCheckBox(ToQString(caption), parent), TControl(this) {
    // toggled comes only with a change of state, from the operator or from SetChecked.
    QObject::connect(this, &QCheckBox::toggled, this, [this] { CallEvent(OnClick, this); });
}

AnsiString TCheckBox::Caption() const {
    return FromQString(text());
}

void TCheckBox::SetCaption(const AnsiString& text) {
    setText(ToQString(text));
}

bool TCheckBox::Checked() const {
    return isChecked();
}

void TCheckBox::SetChecked(bool on) {
    setChecked(on);
}

TRadioGroup::TRadioGroup(QWidget* parent, const AnsiString& caption)
    : QGroupBox(ToQString(caption), parent), TControl(this), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kItemSpacing);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    QObject::connect(group_, &QButtonGroup::idClicked, this, [this] { CallEvent(OnClick, this); });
    QObject::connect(group_, &QButtonGroup::idToggled, this,
                     [this] { KeepTabStopAtChecked(*group_); });
}

AnsiString TRadioGroup::Caption() const {
    return FromQString(title());
}

void TRadioGroup::SetCaption(const AnsiString& text) {
    setTitle(ToQString(text));
}

void TRadioGroup::AddItem(const AnsiString& text) {
    auto* button = new GroupItem(ToQString(text), this);
    group_->addButton(button, Count());
    layout()->addWidget(button);
    button->show();
    KeepTabStopAtChecked(*group_);
}

int TRadioGroup::Count() const {
    return static_cast<int>(group_->buttons().size());
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

QRect TRadioGroup::ItemRect(int index) {
    layout()->activate();
    const QAbstractButton* item = group_->button(index);
    return item != nullptr ? item->geometry() : QRect();
}

void TRadioGroup::SetItemIndex(int index) {
    if (index < -1) {
        index = -1;
    }
    if (index >= Count()) {
        index = Count() - 1;
    }
    if (index >= 0) {
        group_->button(index)->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group keeps one button checked; it lets go only while not exclusive.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}
