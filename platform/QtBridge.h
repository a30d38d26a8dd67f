// Conversions between the layer's colour and font values and Qt's; used inside the layer only.
#pragma once

#include <QColor>
#include <QFont>

#include "Graphics.h"

QColor ToQColor(TColor color);

// `base` with the face, size and weight of `font`. A face that the machine lacks is replaced
// by one it has: a face named in Chinese by an installed Chinese face, any other by the
// default face.
QFont ToQFont(const QFont& base, const TFont& font);
