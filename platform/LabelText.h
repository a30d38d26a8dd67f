// The texts that labels show, measured and laid out once for every label that shows them: the
// port page's labels, for one, show a few texts of two short tables again and again. Used inside
// the layer only.
#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>

// `text` as it fits `width` pixels in `font`: whole, or as much of it as fits with "…" at its
// end.
QString FittedLabelText(const QString& text, const QFont& font, int width);

// `text` laid out on one line in `font`, ready to be drawn at a top-left corner as a plain text
// drawn in a rectangle from its top-left corner would be. The reference holds until the next
// call.
const QStaticText& LaidOutLabelText(const QString& text, const QFont& font);

// One line of plain text: no line break, tab or other control character, which the style's
// drawing would lay out otherwise than one line of a layout.
bool IsOneLineText(const QString& text);
