// TControl and the simple controls: labels, buttons, panels, group boxes, bevels, images.
#include "Controls.h"

#include <QButtonGroup>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

#include "EventCall.h"
#include "FormStyle.h"
#include "Forms.h"
#include "LabelText.h"
#include "QtBridge.h"

namespace {

constexpr Qt::Alignment kPictureAlignment = Qt::AlignLeft | Qt::AlignVCenter;

bool TakesTextBackground(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr;
}

}  // namespace

TControl::TControl(QWidget* self) : widget_(self) {
    if (!self->isWindow() && self->parentWidget() != nullptr && self->parentWidget()->isVisible()) {
        self->show();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
}

void TControl::SetPosition(int left, int top) {
    widget_->move(left, top);
}

void TControl::SetSize(int width, int height) {
    widget_->resize(width, height);
}

int TControl::Left() const {
    return widget_->x();
}
int TControl::Top() const {
    return widget_->y();
}
int TControl::Width() const {
    return widget_->width();
}
int TControl::Height() const {
    return widget_->height();
}

void TControl::SetVisible(bool on) {
    visible_ = on;
    widget_->setVisible(on);
}

bool TControl::Enabled() const {
    return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool on) {
    widget_->setEnabled(on);
}

bool TControl::Reachable() const {
    const QWidget* window = widget_->window();
    if (widget_ != window && !widget_->isVisibleTo(window)) {
        return false;
    }
    if (!widget_->isEnabled()) {
        return false;
    }
    return Application == nullptr || !Application->Blocked(OwnerForm());
}

void TControl::SetColor(TColor color) {
    color_ = color;
    if (color == clDefault) {
        widget_->setPalette(QPalette());
        widget_->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget_->palette();
    palette.setColor(TakesTextBackground(widget_) ? QPalette::Base : QPalette::Window,
                     ToQColor(color));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
}

void TControl::SetFont(const TFont& font) {
    widget_->setFont(ToQFont(widget_->font(), font));
    if (font.Color != clDefault) {
        // The colour of the enabled text only: disabled text keeps the readable grey of the
        // application's palette, whatever the control's own colour.
        QPalette palette = widget_->palette();
        const QColor color = ToQColor(font.Color);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::WindowText, color);
            palette.setColor(group, QPalette::Text, color);
            palette.setColor(group, QPalette::ButtonText, color);
        }
        widget_->setPalette(palette);
    }
    if (auto* label = dynamic_cast<TLabel*>(widget_); label != nullptr && label->AutoSize()) {
        label->adjustSize();
    }
}

void TControl::SetHint(const AnsiString& hint) {
    hint_ = hint;
    ShowHintAsToolTip();
}

void TControl::SetShowHint(bool on) {
    showHint_ = on;
    ShowHintAsToolTip();
}

void TControl::ShowHintAsToolTip() {
    widget_->setToolTip(showHint_ ? ToQString(hint_) : QString());
}

TForm* TControl::OwnerForm() const {
    for (QWidget* widget = widget_; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* form = dynamic_cast<TForm*>(widget)) {
            return form;
        }
    }
    return nullptr;
}

// The text stands at the top left of the label, as the forms place it, and is taken as plain
// text, whatever characters it holds.
TLabel::TLabel(QWidget* parent, const AnsiString& caption) : QLabel(parent), TControl(this) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(ToQString(caption));
    adjustSize();
}

void TLabel::SetAutoSize(bool on) {
    autoSize_ = on;
    if (on) {
        adjustSize();
    }
}

AnsiString TLabel::Caption() const {
    return FromQString(text());
}

void TLabel::SetCaption(const AnsiString& text) {
    ++captionSets_;
    const QString shown = ToQString(text);
    if (shown == QLabel::text()) {
        return;
    }
    ++captionChanges_;
    setText(shown);
    if (autoSize_) {
        adjustSize();
    }
}

// The room is what the label's frame of a parent lets show of it: a label that reaches beyond a
// panel's edge cuts its text visibly before that edge.
int TLabel::Room() const {
    QRect room = contentsRect();
    if (const auto* frame = qobject_cast<const QFrame*>(parentWidget())) {
        room &= frame->contentsRect().translated(-pos());
    }
    return std::max(0, room.width());
}

QString TLabel::ShownText() const {
    const int room = Room();
    if (text() != shownFor_ || room != shownWidth_ || font() != shownFont_) {
        shownFor_ = text();
        shownWidth_ = room;
        shownFont_ = font();
        shown_ = HoldsWholeText(room) ? shownFor_ : FittedLabelText(shownFor_, shownFont_, room);
    }
    return shown_;
}

// A label that took the size of its text and is not cut by its parent holds the text whole, so
// the text need not be measured again: its size hint, kept by the label since it was sized, is
// at least the text's advance.
bool TLabel::HoldsWholeText(int room) const {
    return autoSize_ && room == contentsRect().width() && width() >= sizeHint().width();
}

// Drawn as QLabel draws a plain text, so that a text that fits keeps its pixels.
void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A label without a frame draws none; the style need not be asked for its metrics.
    if (frameShape() != QFrame::NoFrame) {
        drawFrame(&painter);
    }
    QStyleOption option;
    option.initFrom(this);
    const QString shown = ShownText();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (DrawsFromLayout(shown, align)) {
        // As the style draws an item's text: in the palette's colour for the label's state.
        painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
        painter.drawStaticText(contentsRect().topLeft(), LaidOutLabelText(shown, font()));
        return;
    }
    style()->drawItemText(&painter, contentsRect(), align, option.palette, isEnabled(), shown,
                          foregroundRole());
}

// A one-line text set from the top left corner of a label that its text area fills looks the
// same drawn from its layout, which is made once, as drawn by the style, which lays it out each
// time; the label's own edges clip it as the style's text rectangle would.
bool TLabel::DrawsFromLayout(const QString& shown, Qt::Alignment align) const {
    return (align & ~Qt::AlignAbsolute) == (Qt::AlignLeft | Qt::AlignTop) && !shown.isEmpty() &&
           contentsRect() == rect() && IsOneLineText(shown);
}

TButton::TButton(QWidget* parent, const AnsiString& caption)
    : QPushButton(ToQString(caption), parent), TControl(this) {
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

AnsiString TButton::Caption() const {
    return FromQString(text());
}

void TButton::SetCaption(const AnsiString& text) {
    setText(ToQString(text));
}

void TButton::SetDefault(bool on) {
    setDefault(on);
}

void TButton::Click() {
    if (ModalResult != mrNone) {
        if (TForm* form = OwnerForm()) {
            form->SetModalResult(ModalResult);
        }
    }
    CallEvent(OnClick, this);
}

TBitBtn::TBitBtn(QWidget* parent, const AnsiString& caption) : TButton(parent, caption) {}

void TBitBtn::SetGlyph(const QImage& glyph) {
    setIcon(QPixmap::fromImage(glyph));
    setIconSize(glyph.size());
}

TSpeedButton::TSpeedButton(QWidget* parent, const AnsiString& caption)
    : QToolButton(parent), TControl(this) {
    setText(ToQString(caption));
    QObject::connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

AnsiString TSpeedButton::Caption() const {
    return FromQString(text());
}

void TSpeedButton::SetCaption(const AnsiString& text) {
    setText(ToQString(text));
}

void TSpeedButton::SetGroupIndex(int group) {
    groupIndex_ = group;
    setCheckable(group != 0);
    if (group == 0) {
        setChecked(false);
    }
}

bool TSpeedButton::Down() const {
    return isChecked();
}

void TSpeedButton::SetDown(bool down) {
    if (groupIndex_ == 0) {
        return;
    }
    if (down && parentWidget() != nullptr) {
        for (auto* sibling :
             parentWidget()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            auto* other = dynamic_cast<TSpeedButton*>(sibling);
            if (other != nullptr && other != this && other->groupIndex_ == groupIndex_) {
                other->setChecked(false);
            }
        }
    }
    setChecked(down);
}

void TSpeedButton::Click() {
    // A press puts a grouped button down; pressing one that is down leaves it down.
    SetDown(true);
    CallEvent(OnClick, this);
}

TPanel::TPanel(QWidget* parent, const AnsiString& caption)
    : QFrame(parent), TControl(this), caption_(new QLabel(this)) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetCaption(caption);
}

AnsiString TPanel::Caption() const {
    return FromQString(caption_->text());
}

// An empty caption draws nothing, so its label, which covers the whole panel, stays hidden and
// is left out of every repaint of the panel.
void TPanel::SetCaption(const AnsiString& text) {
    caption_->setText(ToQString(text));
    caption_->setVisible(!text.empty());
}

// The panel's own paint is its bevel alone, all of it outside the contents. A repaint within
// the contents (beneath a changed text or picture) draws none of it and is left to the
// background and the children.
void TPanel::paintEvent(QPaintEvent* event) {
    if (!contentsRect().contains(event->region().boundingRect())) {
        QFrame::paintEvent(event);
    }
}

TGroupBox::TGroupBox(QWidget* parent, const AnsiString& caption)
    : QGroupBox(ToQString(caption), parent), TControl(this) {}

AnsiString TGroupBox::Caption() const {
    return FromQString(title());
}

void TGroupBox::SetCaption(const AnsiString& text) {
    setTitle(ToQString(text));
}

// The caption, and the frame line's gap for it, lie in the box's top band, one line of its
// font high. A repaint that misses that band (one beneath a changed child picture) leaves the
// caption out, which spares measuring and shaping a text no pixel of the repaint shows.
void TGroupBox::paintEvent(QPaintEvent* event) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if (!event->region().intersects(QRect(0, 0, width(), fontMetrics().height()))) {
        option.subControls &= ~QStyle::SC_GroupBoxLabel;
    }
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

TBevel::TBevel(QWidget* parent) : QFrame(parent), TControl(this) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

TImage::TImage(QWidget* parent) : QWidget(parent), TControl(this) {}

void TImage::SetPicture(const TBitmap& bitmap) {
    ++pictureSets_;
    if (bitmap.Picture().SameAs(picture_)) {
        return;
    }
    ++pictureChanges_;
    const QRect before = PictureRect();
    picture_ = bitmap.Picture();
    MarkOpaque();
    update(before.united(PictureRect()));
}

QRect TImage::PictureRect() const {
    const QPixmap& pixmap = picture_.Pixmap();
    if (pixmap.isNull()) {
        return {};
    }
    return QStyle::alignedRect(layoutDirection(), kPictureAlignment,
                               pixmap.deviceIndependentSize().toSize(), rect());
}

// Nothing beneath needs painting while an opaque picture covers the whole control.
void TImage::MarkOpaque() {
    setAttribute(Qt::WA_OpaquePaintEvent,
                 picture_.Opaque() && isEnabled() && PictureRect().contains(rect()));
}

void TImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MarkOpaque();
}

void TImage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        MarkOpaque();
    }
}

// As a label draws its pixmap: placed by the style, greyed by it while disabled.
void TImage::paintEvent(QPaintEvent*) {
    const QPixmap& pixmap = picture_.Pixmap();
    if (pixmap.isNull()) {
        return;
    }
    QPainter painter(this);
    if (isEnabled()) {
        style()->drawItemPixmap(&painter, rect(), kPictureAlignment, pixmap);
        return;
    }
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemPixmap(&painter, rect(), kPictureAlignment,
                            style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option));
}
