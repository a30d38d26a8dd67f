// The standard controls. Each one is the Qt widget it stands on plus the TControl surface that
// the windows use: places in pixels of the parent's client area, own visible and enabled flags,
// a tag, a caption, a colour, a font and the events the windows bind.
//
// Every event handler is called through TApplication::RunHandler, so an exception that escapes
// it is shown by the application object and never reaches Qt.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <vector>

#include "AnsiString.h"
#include "Classes.h"
#include "Graphics.h"

class QButtonGroup;
class TForm;

enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

class TControl : public TObject {
  public:
    int Tag = 0;

    void SetBounds(int left, int top, int width, int height);
    void SetPosition(int left, int top);  // keeps the size
    void SetSize(int width, int height);  // keeps the place
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

    // The control's own flags, as the windows set them, whatever its parents show.
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool Enabled() const;
    void SetEnabled(bool on);

    // Whether the operator can use it now: it and every parent up to its window are visible
    // and enabled, and no modal window blocks its window.
    bool Reachable() const;

    virtual AnsiString Caption() const { return {}; }
    virtual void SetCaption(const AnsiString&) {}
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    void SetFont(const TFont& font);
    AnsiString Hint() const { return hint_; }
    // The hint is shown as the control's tool tip while ShowHint is on (as it is for a new
    // control); with it off the control keeps its hint without showing it.
    void SetHint(const AnsiString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on);

    // The form the control lies on, or null.
    TForm* OwnerForm() const;

    QWidget* Widget() { return widget_; }
    const QWidget* Widget() const { return widget_; }

  protected:
    // A control made on a window that is already shown is shown at once, as on one that is
    // shown later.
    explicit TControl(QWidget* self);

  private:
    void ShowHintAsToolTip();

    QWidget* widget_;
    bool visible_ = true;
    TColor color_ = clDefault;
    AnsiString hint_;
    bool showHint_ = true;
};

class TLabel : public QLabel, public TControl {
  public:
    explicit TLabel(QWidget* parent, const AnsiString& caption = {});
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;
    // On (the default), the label takes the size of its text whenever the text or the font
    // changes; off, it keeps its place and size and a longer text ends in "…" inside it.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    // How often the text was set since the label was built; lets tests see redraws.
    int CaptionSets() const { return captionSets_; }
    // How often a set text differed from the one shown and was taken.
    int CaptionChanges() const { return captionChanges_; }
    // The text as the label draws it: the caption, plain, or, when it is wider than the label,
    // as much of it as fits with "…" at its end.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int Room() const;
    bool HoldsWholeText(int room) const;
    bool DrawsFromLayout(const QString& shown, Qt::Alignment align) const;
    bool autoSize_ = true;
    int captionSets_ = 0;
    int captionChanges_ = 0;
    // The shown text is worked out again only when the text, the width or the font changed.
    mutable QString shown_;
    mutable QString shownFor_;
    mutable int shownWidth_ = -1;
    mutable QFont shownFont_;
};

class TButton : public QPushButton, public TControl {
  public:
    explicit TButton(QWidget* parent, const AnsiString& caption = {});
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;

    // A button with a modal result gives its form that result before OnClick runs; the form's
    // ShowModal returns it after the handler, and the form closes then.
    TModalResult ModalResult = mrNone;
    void SetDefault(bool on);  // pressed by the Enter key in its form
    TNotifyEvent OnClick;
    void Click();  // as if pressed: the modal result first, then OnClick
};

class TBitBtn : public TButton {
  public:
    explicit TBitBtn(QWidget* parent, const AnsiString& caption = {});
    void SetGlyph(const QImage& glyph);
};

// A button that can stay down; the buttons of one GroupIndex (not 0) are down at most
// one at a time. SetDown(false) releases a button of the group.
class TSpeedButton : public QToolButton, public TControl {
  public:
    explicit TSpeedButton(QWidget* parent, const AnsiString& caption = {});
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int group);
    bool Down() const;
    void SetDown(bool down);  // no OnClick
    TNotifyEvent OnClick;
    void Click();

  private:
    int groupIndex_ = 0;
};

class TEdit : public QLineEdit, public TControl {
  public:
    explicit TEdit(QWidget* parent);
    // The text as bytes: what SetText gave, byte for byte, as far as the operator left it.
    AnsiString Text() const;
    // Taken whole, also beyond MaxLength. The cursor stands before the first character, so that
    // a text longer than the edit shows its start; the operator's typing scrolls as usual.
    void SetText(const AnsiString& text);
    int MaxLength() const;
    void SetMaxLength(int count);  // 0: no limit; limits what the operator types
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    void SetPasswordChar(char c);  // 0: plain
    TNotifyEvent OnChange;

  private:
    void ApplyLengthLimit();
    int maxLength_ = 0;
    AnsiString given_;  // the bytes of the last SetText
};

class TMemo : public QPlainTextEdit, public TControl {
  public:
    explicit TMemo(QWidget* parent);

    // At most `count` lines (0: no limit): each line added beyond them drops the oldest. The
    // view stays on the lines the operator scrolled to, and follows the newest line while it
    // is at the end.
    void SetMaxLines(int count);

    class TLines {
      public:
        void Add(const AnsiString& line);
        void Clear();
        int Count() const;
        AnsiString operator[](int index) const;

      private:
        friend class TMemo;
        explicit TLines(TMemo& memo) : memo_(memo) {}
        TMemo& memo_;
    };
    TLines Lines{*this};

  private:
    bool noLines_ = true;  // tells an empty log from one holding a single empty line
};

// A combo box of the default kind: an edit field with a drop-down list.
class TComboBox : public QComboBox, public TControl {
  public:
    explicit TComboBox(QWidget* parent);
    void AddItem(const AnsiString& text);
    int ItemIndex() const;         // -1 when no item is selected
    void SetItemIndex(int index);  // raises no OnChange
    AnsiString Text() const;
    TNotifyEvent OnChange;  // the operator's choice or typing only
    void showPopup() override;
};

// OnClick runs whenever the checked state changes, also when the program sets it; setting
// the state it already has runs nothing.
class TCheckBox : public QCheckBox, public TControl {
  public:
    explicit TCheckBox(QWidget* parent, const AnsiString& caption = {});
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;
    bool Checked() const;
    void SetChecked(bool on);
    TNotifyEvent OnClick;
};

// A group of radio buttons in columns. An item index set by the program is clamped to
// -1 .. Count() - 1; -1 selects no item. Tab stops once in the group, at its checked item (the
// first when none is checked); the arrow keys move the focus and the check within it.
class TRadioGroup : public QGroupBox, public TControl {
  public:
    explicit TRadioGroup(QWidget* parent, const AnsiString& caption = {});
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;
    void AddItem(const AnsiString& text);
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Where item `index` lies once the items are laid out, in the group's pixels.
    QRect ItemRect(int index);
    TNotifyEvent OnClick;  // the operator's choice

  private:
    QButtonGroup* group_;
};

// A disabled panel, group box or frame takes no input in the controls inside it.
class TPanel : public QFrame, public TControl {
  public:
    explicit TPanel(QWidget* parent, const AnsiString& caption = {});
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* caption_;
};

class TGroupBox : public QGroupBox, public TControl {
  public:
    explicit TGroupBox(QWidget* parent, const AnsiString& caption = {});
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class TBevel : public QFrame, public TControl {
  public:
    explicit TBevel(QWidget* parent);
};

// A picture control. It shows the picture of the bitmap it is given, shared with the bitmap
// and every other control showing it: a later change of the bitmap does not reach it. The
// picture stands at the left edge, centred in height. Its size is the one the form gives it,
// so a new picture lays nothing out anew.
class TImage : public QWidget, public TControl {
  public:
    explicit TImage(QWidget* parent);
    void SetPicture(const TBitmap& bitmap);
    const QImage& Picture() const { return picture_.Image(); }
    const QPixmap& Pixmap() const { return picture_.Pixmap(); }
    // How often a picture was assigned since the control was built; lets tests see redraws.
    int PictureSets() const { return pictureSets_; }
    // How often the assigned picture differed from the one shown and was drawn anew.
    int PictureChanges() const { return pictureChanges_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QRect PictureRect() const;
    void MarkOpaque();

    TPicture picture_;
    int pictureSets_ = 0;
    int pictureChanges_ = 0;
};

class TPageControl;

class TTabSheet : public QWidget, public TControl {
  public:
    TTabSheet(TPageControl* pages, const AnsiString& caption);
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;
    bool TabVisible() const;
    // Hiding the tab of the page being shown moves the page control to a page whose tab is
    // still shown; with every tab hidden it shows no page.
    void SetTabVisible(bool on);
    int PageIndex() const;

  private:
    TPageControl* pages_;
};

class TPageControl : public QTabWidget, public TControl {
  public:
    explicit TPageControl(QWidget* parent);
    int PageCount() const;
    TTabSheet* Pages(int index) const;
    int ActivePageIndex() const;  // -1 when no page is shown
    void SetActivePageIndex(int index);
    TTabSheet* ActivePage() const;

  private:
    friend class TTabSheet;
    void RefreshShownPage();
    std::vector<TTabSheet*> sheets_;
};
