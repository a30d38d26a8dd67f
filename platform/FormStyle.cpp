#include "FormStyle.h"

#include <qdrawutil.h>
#include <QCheckBox>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

#include "DeferredIcon.h"
#include "QtBridge.h"

namespace {

constexpr int kCaptionIndent = 8;  // from the group box's left edge to its caption
constexpr int kCaptionGap = 2;     // between the caption and the frame line on either side
constexpr int kFrameLine = 2;      // an etched line: a dark and a light one
constexpr int kFocusInset = 3;     // from a button's edges to its focus rectangle, inside its face
constexpr char kDefaultPasswordChar = '*';
constexpr QRgb kDisabledText = qRgb(128, 128, 128);  // the text of every disabled control

bool Titled(const QStyleOptionGroupBox& box) {
    return !box.text.isEmpty();
}

QRect CaptionRect(const QStyleOptionGroupBox& box) {
    const int room = box.rect.width() - 2 * kCaptionIndent;
    const int width = box.fontMetrics.horizontalAdvance(box.text) + 2 * kCaptionGap;
    return {box.rect.x() + kCaptionIndent, box.rect.y(), std::min(width, room),
            box.fontMetrics.height()};
}

// The frame line runs through the middle of the caption.
QRect FrameRect(const QStyleOptionGroupBox& box) {
    const int top = Titled(box) ? box.fontMetrics.height() / 2 : 0;
    return box.rect.adjusted(0, top, 0, 0);
}

QRect InsideRect(const QStyleOptionGroupBox& box) {
    QRect inside = FrameRect(box).adjusted(kFrameLine, kFrameLine, -kFrameLine, -kFrameLine);
    if (Titled(box)) {
        inside.setTop(std::max(inside.top(), CaptionRect(box).bottom() + 1));
    }
    return inside;
}

bool IsLabel(QStyle::ControlElement element) {
    return element == QStyle::CE_PushButtonLabel || element == QStyle::CE_ToolButtonLabel ||
           element == QStyle::CE_CheckBoxLabel || element == QStyle::CE_RadioButtonLabel;
}

// The controls on which the style shows the keyboard's place itself, whatever way the focus came.
bool ShowsFocusRect(QStyle::ControlElement element) {
    return element == QStyle::CE_PushButton || element == QStyle::CE_CheckBox ||
           element == QStyle::CE_RadioButton;
}

bool ShowsFocusRect(const QWidget* widget) {
    return qobject_cast<const QPushButton*>(widget) != nullptr ||
           qobject_cast<const QCheckBox*>(widget) != nullptr ||
           qobject_cast<const QRadioButton*>(widget) != nullptr;
}

// Every other pixel of the outline of `frame`, from its top left corner on, inverted: the focus
// rectangle as the forms' platform draws it, visible on any face. Each pixel is inverted once; a
// second time would turn it back.
void DrawFocusRect(QPainter& painter, const QRect& frame) {
    if (frame.isEmpty()) {
        return;
    }
    QPolygon dots;
    const auto dot = [&](int x, int y) {
        if ((x - frame.left() + y - frame.top()) % 2 == 0) {
            dots << QPoint(x, y);
        }
    };
    for (int x = frame.left(); x <= frame.right(); ++x) {
        dot(x, frame.top());
        if (frame.bottom() > frame.top()) {
            dot(x, frame.bottom());
        }
    }
    for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
        dot(frame.left(), y);
        if (frame.right() > frame.left()) {
            dot(frame.right(), y);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawPoints(dots);
    painter.restore();
}

// Where the forms' platform draws the focus rectangle: inside a button's face; around the
// caption of a check box or radio button as drawn, a pixel wider on either side, or around its
// indicator when it has no caption.
QRect FocusRect(const QStyle& style, QStyle::ControlElement element,
                const QStyleOptionButton& button, const QWidget* widget) {
    if (element == QStyle::CE_PushButton) {
        return button.rect.adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
    }
    const bool box = element == QStyle::CE_CheckBox;
    if (button.text.isEmpty()) {
        const QRect indicator = style.subElementRect(
            box ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &button, widget);
        return indicator.adjusted(-1, -1, 1, 1) & button.rect;
    }
    const QRect contents = style.subElementRect(
        box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &button, widget);
    const QString shown = ElidedToFit(button.text, button.fontMetrics, contents.width());
    const QRect text = style.itemTextRect(
        button.fontMetrics, contents,
        QStyle::visualAlignment(button.direction, Qt::AlignLeft | Qt::AlignVCenter), true, shown);
    return text.adjusted(-1, 0, 1, 0) & button.rect;
}

}  // namespace

QString ElidedToFit(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

FormStyle::FormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette FormStyle::WithDisabledText(QPalette palette) {
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
        palette.setColor(role, ToQColor(clBtnFace));
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(kDisabledText));
    }
    return palette;
}

// The extension button of a menu bar or tool bar shows only when its entries do not fit, which
// the fixed-size windows never let happen; its pictures are read from their files only when it
// does show.
QIcon FormStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                              const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    return DeferredIcon([style = QPointer<const QStyle>(baseStyle()), icon] {
        return style != nullptr ? style->standardIcon(icon) : QIcon();
    });
}

int FormStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* data) const {
    if (hint == SH_LineEdit_PasswordCharacter) {
        const QVariant own =
            widget != nullptr ? widget->property(kPasswordCharProperty) : QVariant();
        return own.isValid() ? own.toInt() : kDefaultPasswordChar;
    }
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
        return 0;  // the buttons of boxes and dialogs show their texts only
    }
    return QProxyStyle::styleHint(hint, option, widget, data);
}

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl part, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    switch (part) {
        case SC_GroupBoxLabel:
            return CaptionRect(*box);
        case SC_GroupBoxFrame:
            return FrameRect(*box);
        case SC_GroupBoxContents:
            return InsideRect(*box);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

// A group box's frame drawn without its caption runs unbroken along the top.
void FormStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const bool captioned = (box->subControls & SC_GroupBoxLabel) && Titled(*box);
    const QRect caption = captioned ? CaptionRect(*box) : QRect();
    if (box->subControls & SC_GroupBoxFrame) {
        painter->save();
        if (captioned) {
            painter->setClipRegion(QRegion(box->rect).subtracted(caption));
        }
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*box);
        frame.rect = FrameRect(*box);
        // One etched frame for every group box: a disabled one keeps its dark line.
        frame.palette.setCurrentColorGroup(QPalette::Active);
        drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        painter->restore();
    }
    if (captioned) {
        painter->save();
        painter->setClipRect(caption);
        drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                     (box->state & State_Enabled) != 0, box->text, QPalette::WindowText);
        painter->restore();
    }
}

// A tab page shows the face colour inside its frame, as the window does around it. The focus
// rectangles of buttons, check boxes and radio buttons are the style's own (see drawControl).
void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameFocusRect && ShowsFocusRect(widget)) {
        return;
    }
    if (element == PE_FrameGroupBox) {
        qDrawShadeRect(painter, option->rect, option->palette, true, 1, 0);
        return;
    }
    if (element == PE_FrameTabWidget) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->fillRect(
            option->rect.adjusted(kFrameLine, kFrameLine, -kFrameLine - 1, -kFrameLine - 1),
            option->palette.window());
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// A caption too wide for the area of its label (for a button, all that lies inside its frame)
// ends in "…", never drawn over the button's frame or beyond it. A focused button, check box or
// radio button shows a focus rectangle as soon as it has the focus, not only after a key moved it.
void FormStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        ShowsFocusRect(element) && button != nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (button->state & State_HasFocus) {
            DrawFocusRect(*painter, FocusRect(*this, element, *button, widget));
        }
        return;
    }
    if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        element == CE_TabBarTabShape && tab != nullptr) {
        // The tab of the page shown takes the page's face colour.
        QStyleOptionTab faced = *tab;
        faced.features &= ~QStyleOptionTab::HasFrame;
        QProxyStyle::drawControl(element, &faced, painter, widget);
        return;
    }
    if (!IsLabel(element)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRect(option->rect, Qt::IntersectClip);
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        QStyleOptionButton shown = *button;
        shown.text = ElidedToFit(button->text, button->fontMetrics, button->rect.width());
        QProxyStyle::drawControl(element, &shown, painter, widget);
    } else if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
        QStyleOptionToolButton shown = *tool;
        shown.text = ElidedToFit(tool->text, tool->fontMetrics, tool->rect.width());
        QProxyStyle::drawControl(element, &shown, painter, widget);
    } else {
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    painter->restore();
}
