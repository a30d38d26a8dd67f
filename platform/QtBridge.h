// Conversions between the layer's colour and font values and Qt's; used inside the layer only.
#pragma once

#include <QColor>
#include <QFont>

#include "Graphics.h"

QColor ToQColor(TColor color);

// `base` with the face, size and weight of `font`. A face that the machine lacks is replaced
// by one it has: "MS Sans Serif" by the face that stands in for it, a face named in Chinese by
// an installed Chinese face, any other by the default face. Point sizes are taken at 96 dots
// per inch, as the forms' pixels are.
QFont ToQFont(const QFont& base, const TFont& font);

// The forms' own font, "MS Sans Serif" 8 point, as this machine shows it: the default font of
// every window and control.
QFont FormFont();
