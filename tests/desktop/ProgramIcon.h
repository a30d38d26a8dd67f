// The programs' icon as facts of its own, so that the desktop test knows it without drawing it:
// the colours of a few pixels of the station list's picture (two computers joined by a cable) at
// the sizes of a window's icon.
#pragma once

#include <QImage>
#include <string>

// What of the icon's facts `picture`, of `sizePx` (16, 32 or 48), does not show; empty when it
// shows them all.
std::string ProgramIconMismatch(const QImage& picture, int sizePx);
