// The look of the forms, over Qt's Fusion style: disabled text in a readable grey, captions
// that end in "…" where they are cut, the keyboard's place on a button, check box or radio
// button as a dotted focus rectangle, group boxes whose frame line runs through the middle of the
// caption, and each edit's own password character. Used inside the layer only.
#pragma once

#include <QProxyStyle>

// `text` when it fits `width` pixels; else as much of it as fits with "…" at its end. The
// caption that a button, tool button, check box or radio button shows is this, for the width of
// the area that the style lays its label out in: for a button, all that lies inside its frame.
QString ElidedToFit(const QString& text, const QFontMetrics& metrics, int width);

class FormStyle : public QProxyStyle {
  public:
    FormStyle();

    // The name of the edit property that holds its password character (a char).
    static constexpr const char* kPasswordCharProperty = "corvanePasswordChar";
    // `palette` with the texts of disabled controls in a readable grey.
    static QPalette WithDisabledText(QPalette palette);

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
};
