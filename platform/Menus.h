// The main menu of a window: top-level menus with their entries.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "Classes.h"

class QAction;
class QMenu;
class QMenuBar;
class TForm;

class TMenuItem : public TObject {
  public:
    explicit TMenuItem(const AnsiString& caption);  // "-" makes a separator
    ~TMenuItem() override;

    void Add(TMenuItem* item);  // takes ownership
    AnsiString Caption() const { return caption_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Whether the operator can choose it now: it and every menu above it visible and enabled,
    // and its window not blocked by a modal one.
    bool Reachable() const;

    TNotifyEvent OnClick;
    void Click();  // runs OnClick whether or not the operator could reach the entry

  private:
    friend class TMainMenu;
    void Attach(QMenuBar* bar, QMenu* parentMenu, TForm* form);

    AnsiString caption_;
    bool visible_ = true;
    bool enabled_ = true;
    TMenuItem* parent_ = nullptr;
    TForm* form_ = nullptr;
    std::vector<TMenuItem*> items_;
    QMenu* menu_ = nullptr;      // for an item with entries
    QAction* action_ = nullptr;  // the item in its bar or menu
};

class TMainMenu : public TObject {
  public:
    TMainMenu() = default;
    ~TMainMenu() override;
    void Add(TMenuItem* item);  // a top-level menu; takes ownership
    const std::vector<TMenuItem*>& Items() const { return items_; }

  private:
    friend class TForm;
    void Attach(TForm* form, QMenuBar* bar);
    std::vector<TMenuItem*> items_;
    TForm* form_ = nullptr;
    QMenuBar* bar_ = nullptr;
};
