// Pictures drawn in code at whatever size is asked for: the windows' icon, and the menu icons
// that the build makes from the same drawing.
#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

// The side of the square that a drawing paints into, and of the pictures that the windows show
// at the drawing's own size.
constexpr int kDrawingPx = 32;
// Paints a picture into the square of kDrawingPx at the painter's origin.
using Drawing = void (*)(QPainter& painter);

// Paints `draw` antialiased into the square of `sizePx` at the painter's origin.
void PaintDrawing(QPainter& painter, Drawing draw, int sizePx);
// A square picture of `sizePx`, all transparent, as every drawing paints into.
QImage BlankImage(int sizePx);
// `draw` as a square picture of `sizePx` on a transparent ground.
QImage DrawnImage(Drawing draw, int sizePx);
// An icon that draws `draw` at each size it is asked for, when it is asked, and keeps nothing;
// it offers the sizes of a window's icon (16, 32 and 48 pixels), which a window system takes
// from it when a window is made.
QIcon DrawnIcon(Drawing draw);
