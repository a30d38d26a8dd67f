// Check boxes and radio groups.
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "EventCall.h"

namespace {

constexpr int kItemSpacing = 0;
constexpr int kMargin = 2;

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
}

AnsiString TRadioGroup::Caption() const {
    return FromQString(title());
}

void TRadioGroup::SetCaption(const AnsiString& text) {
    setTitle(ToQString(text));
}

void TRadioGroup::AddItem(const AnsiString& text) {
    auto* button = new QRadioButton(ToQString(text), this);
    group_->addButton(button, Count());
    layout()->addWidget(button);
    button->show();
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
