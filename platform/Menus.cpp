// The main menu on Qt's menu bar.
#include "Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "EventCall.h"
#include "Forms.h"

TMenuItem::TMenuItem(const AnsiString& caption) : caption_(caption) {}

// Disconnecting the action first stops a later trigger from reaching Click on this deleted item,
// since the connection's lambda holds this. The item owns its entries, so it deletes them and each
// of them deletes its own.
TMenuItem::~TMenuItem() {
    if (action_ != nullptr) {
        QObject::disconnect(action_, nullptr, nullptr, nullptr);
    }
    for (TMenuItem* item : items_) {
        delete item;
    }
}

// The parent is set and the entry kept even before attaching, so a later Attach builds it. After
// attaching, a leaf's first child gets a QMenu hung on that leaf's action, and the child goes into
// it.
void TMenuItem::Add(TMenuItem* item) {
    item->parent_ = this;
    items_.push_back(item);
    if (form_ == nullptr) {
        return;
    }
    if (menu_ == nullptr) {
        menu_ = new QMenu(ToQString(caption_), form_);
        action_->setMenu(menu_);
    }
    item->Attach(nullptr, menu_, form_);
}

void TMenuItem::SetVisible(bool on) {
    visible_ = on;
    if (action_ != nullptr) {
        action_->setVisible(on);
    }
}

void TMenuItem::SetEnabled(bool on) {
    enabled_ = on;
    if (action_ != nullptr) {
        action_->setEnabled(on);
    }
}

// The walk goes from the item up through each parent, so a hidden top-level menu makes every entry
// below it unreachable. An item never attached has a null form_ and gives false.
bool TMenuItem::Reachable() const {
    for (const TMenuItem* item = this; item != nullptr; item = item->parent_) {
        if (!item->visible_ || !item->enabled_) {
            return false;
        }
    }
    return form_ != nullptr && !Application->Blocked(form_);
}

void TMenuItem::Click() {
    CallEvent(OnClick, this);
}

// A "-" caption gives a separator, an item with entries a submenu, any other a plain action. The
// bar is used only for a top-level call (null parentMenu). Entries are attached after menu_
// exists, because they go into it.
void TMenuItem::Attach(QMenuBar* bar, QMenu* parentMenu, TForm* form) {
    form_ = form;
    const QString text = ToQString(caption_);
    if (caption_ == "-") {
        action_ = parentMenu != nullptr ? parentMenu->addSeparator() : bar->addSeparator();
    } else if (!items_.empty()) {
        menu_ = parentMenu != nullptr ? parentMenu->addMenu(text) : bar->addMenu(text);
        action_ = menu_->menuAction();
    } else {
        action_ = parentMenu != nullptr ? parentMenu->addAction(text) : bar->addAction(text);
    }
    action_->setVisible(visible_);
    action_->setEnabled(enabled_);
    if (items_.empty() && caption_ != "-") {
        // Only plain entries report a trigger. The connection's context is the action, so the
        // connection ends with the action.
        QObject::connect(action_, &QAction::triggered, action_, [this] { Click(); });
    }
    for (TMenuItem* item : items_) {
        item->Attach(nullptr, menu_, form);
    }
}

TMainMenu::~TMainMenu() {
    for (TMenuItem* item : items_) {
        delete item;
    }
}

// Before Attach the item is only stored. After Attach it goes onto the bar at once.
void TMainMenu::Add(TMenuItem* item) {
    items_.push_back(item);
    if (form_ != nullptr) {
        item->Attach(bar_, nullptr, form_);
    }
}

void TMainMenu::Attach(TForm* form, QMenuBar* bar) {
    form_ = form;
    bar_ = bar;
    for (TMenuItem* item : items_) {
        item->Attach(bar, nullptr, form);
    }
}
