#include "FormStyle.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace {

constexpr int kCaptionIndent = 8;  // from the group box's left edge to its caption
constexpr int kCaptionGap = 2;     // between the caption and the frame line on either side
constexpr int kFrameLine = 2;      // an etched line: a dark and a light one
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

}  // namespace

FormStyle::FormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette FormStyle::WithDisabledText(QPalette palette) {
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(kDisabledText));
    }
    return palette;
}

int FormStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* data) const {
    if (hint == SH_LineEdit_PasswordCharacter) {
        const QVariant own =
            widget != nullptr ? widget->property(kPasswordCharProperty) : QVariant();
        return own.isValid() ? own.toInt() : kDefaultPasswordChar;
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

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameGroupBox) {
        qDrawShadeRect(painter, option->rect, option->palette, true, 1, 0);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// A caption wider than its button is cut at the button's text area, never drawn over the
// button's frame or beyond it.
void FormStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    if (!IsLabel(element)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRect(option->rect, Qt::IntersectClip);
    QProxyStyle::drawControl(element, option, painter, widget);
    painter->restore();
}
