// The program's pictures, drawn in code.
#pragma once

#include <QImage>

class QPainter;
class TImageList;

// Fills `list` (32 x 32) with the shared picture list, by index: 0 grey, 1 green, 2 red and
// 3 orange LED, 4 two computers joined by a cable, 5 the same with the cable crossed out,
// 6 to 9 grey, green, red and orange LEDs on a light-blue ground.
void FillPictureList(TImageList& list);

// Draws pictures 4 (`crossedOut` false) and 5 of the list into the 32 x 32 box at the painter's
// origin; a painter scaled by size / 32 draws them at any size (the programs' menu icons).
void DrawLinkedComputers(QPainter& painter, bool crossedOut);
// The programs' icon, for their windows and their menu entries: picture 4, drawn in the same box.
void DrawProgramIcon(QPainter& painter);

enum class ToolGlyph { Connect, Disconnect, PortStatus, BoardStatus, OpenFile, SaveFile };

// The 32 x 32 picture of a tool button of the main window.
QImage ToolButtonGlyph(ToolGlyph glyph);
