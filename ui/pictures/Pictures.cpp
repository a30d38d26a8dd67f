// The shared picture list and the tool button glyphs, drawn with QPainter. This drawing code is
// the source of the pictures: nothing is loaded from files.
#include "Pictures.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <vector>

#include "DrawnIcon.h"
#include "Graphics.h"

namespace {

constexpr int kBandRows = 8;

const QColor kLedGrey(150, 150, 150);
const QColor kLedGreen(0, 200, 0);
const QColor kLedRed(220, 0, 0);
const QColor kLedOrange(255, 150, 0);
const QColor kLightBlueGround(190, 225, 255);
const QColor kOutline(40, 40, 40);

// Draws into a new transparent picture a band of rows at a time. The painter blends the spans
// of one call on several threads once they are many; a band keeps them few, so it draws on this
// thread alone, with the same pixels.
template <class Draw>
QImage Drawn(Draw&& draw) {
    QImage image = BlankImage(kDrawingPx);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int top = 0; top < kDrawingPx; top += kBandRows) {
        painter.save();
        painter.setClipRect(QRect(0, top, kDrawingPx, kBandRows));
        draw(painter);
        painter.restore();
    }
    return image;
}

// A lit disc: a bright highlight up and left, the full colour in the middle and a dark rim.
void DrawLed(QPainter& painter, const QColor& colour) {
    const QRectF disc(4.0, 4.0, 24.0, 24.0);
    QRadialGradient shade(QPointF(12.5, 12.5), 15.0, QPointF(11.0, 11.0));
    shade.setColorAt(0.0, colour.lighter(190));
    shade.setColorAt(0.45, colour);
    shade.setColorAt(1.0, colour.darker(230));
    painter.setPen(QPen(kOutline, 1.0));
    painter.setBrush(shade);
    painter.drawEllipse(disc);
}

QImage Led(const QColor& colour, bool onLightBlue) {
    return Drawn([&](QPainter& painter) {
        if (onLightBlue) {
            painter.fillRect(QRect(0, 0, kDrawingPx, kDrawingPx), kLightBlueGround);
        }
        DrawLed(painter, colour);
    });
}

// A small monitor on a foot, its screen's left edge at `left`.
void DrawComputer(QPainter& painter, qreal left) {
    painter.setPen(QPen(kOutline, 1.0));
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRect(QRectF(left, 6.0, 11.0, 9.0));
    painter.setBrush(QColor(60, 110, 200));
    painter.drawRect(QRectF(left + 2.0, 8.0, 7.0, 5.0));
    painter.setBrush(QColor(170, 170, 170));
    painter.drawRect(QRectF(left + 4.0, 15.0, 3.0, 2.0));
    painter.drawRect(QRectF(left + 1.0, 17.0, 9.0, 2.0));
}

QImage LinkedComputers(bool crossedOut) {
    return Drawn([&](QPainter& painter) { DrawLinkedComputers(painter, crossedOut); });
}

// Two plugs facing each other; joined when `joined`, else apart with a gap and a red bar.
QImage PlugGlyph(bool joined) {
    return Drawn([&](QPainter& painter) {
        const qreal gap = joined ? 0.0 : 6.0;
        painter.setPen(QPen(kOutline, 1.0));
        painter.setBrush(QColor(0, 140, 0));
        painter.drawRect(QRectF(5.0, 11.0, 10.0 - gap / 2.0, 10.0));
        painter.setBrush(QColor(0, 90, 180));
        painter.drawRect(QRectF(17.0 + gap / 2.0, 11.0, 10.0 - gap / 2.0, 10.0));
        painter.setPen(QPen(kOutline, 2.0));
        painter.drawLine(QPointF(1.0, 16.0), QPointF(5.0, 16.0));
        painter.drawLine(QPointF(27.0, 16.0), QPointF(31.0, 16.0));
        painter.drawLine(QPointF(15.0 - gap / 2.0, 13.5), QPointF(17.0 + gap / 2.0, 13.5));
        painter.drawLine(QPointF(15.0 - gap / 2.0, 18.5), QPointF(17.0 + gap / 2.0, 18.5));
        if (!joined) {
            painter.setPen(QPen(kLedRed, 3.0, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(21.0, 4.0), QPointF(11.0, 28.0));
        }
    });
}

// A row of port sockets, each with a small LED above it.
QImage PortStatusGlyph() {
    return Drawn([&](QPainter& painter) {
        const QColor leds[] = {kLedGreen, kLedGreen, kLedOrange, kLedGrey};
        for (int i = 0; i < 4; ++i) {
            const qreal left = 2.0 + 7.5 * i;
            painter.setPen(QPen(kOutline, 1.0));
            painter.setBrush(leds[i]);
            painter.drawEllipse(QRectF(left + 1.5, 6.0, 4.0, 4.0));
            painter.setBrush(QColor(230, 230, 230));
            painter.drawRect(QRectF(left, 13.0, 7.0, 7.0));
            painter.setBrush(QColor(50, 50, 50));
            painter.drawRect(QRectF(left + 1.5, 15.0, 4.0, 4.0));
        }
        painter.setPen(QPen(kOutline, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 3.5, 31.0, 20.0));
    });
}

// A circuit board with a chip and a power LED.
QImage BoardStatusGlyph() {
    return Drawn([&](QPainter& painter) {
        painter.setPen(QPen(QColor(0, 70, 0), 1.0));
        painter.setBrush(QColor(30, 140, 60));
        painter.drawRoundedRect(QRectF(2.5, 5.5, 27.0, 21.0), 2.0, 2.0);
        painter.setBrush(QColor(40, 40, 40));
        painter.drawRect(QRectF(8.5, 10.5, 10.0, 10.0));
        painter.setPen(QPen(QColor(220, 190, 60), 1.0));
        for (int i = 0; i < 3; ++i) {
            const qreal y = 12.0 + 3.0 * i;
            painter.drawLine(QPointF(5.0, y), QPointF(8.5, y));
            painter.drawLine(QPointF(18.5, y), QPointF(22.0, y));
        }
        painter.setPen(QPen(kOutline, 1.0));
        painter.setBrush(kLedGreen);
        painter.drawEllipse(QRectF(23.0, 8.0, 4.0, 4.0));
    });
}

// A yellow folder, opened with an arrow coming out of it.
QImage OpenFileGlyph() {
    return Drawn([&](QPainter& painter) {
        painter.setPen(QPen(QColor(120, 90, 0), 1.0));
        painter.setBrush(QColor(240, 200, 60));
        painter.drawRect(QRectF(2.5, 10.5, 22.0, 16.0));
        painter.drawRect(QRectF(2.5, 7.5, 9.0, 3.0));
        painter.setBrush(QColor(255, 225, 110));
        const QPolygonF front({{6.5, 14.5}, {29.5, 14.5}, {24.5, 26.5}, {2.5, 26.5}});
        painter.drawPolygon(front);
        painter.setPen(QPen(QColor(0, 90, 180), 2.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(22.0, 11.0), QPointF(27.0, 4.0));
        painter.drawLine(QPointF(27.0, 4.0), QPointF(22.5, 4.0));
        painter.drawLine(QPointF(27.0, 4.0), QPointF(27.0, 8.5));
    });
}

// A floppy disk: shutter at the top, label below.
QImage SaveFileGlyph() {
    return Drawn([&](QPainter& painter) {
        painter.setPen(QPen(kOutline, 1.0));
        painter.setBrush(QColor(40, 70, 150));
        const QPolygonF body({{4.5, 4.5}, {24.5, 4.5}, {27.5, 7.5}, {27.5, 27.5}, {4.5, 27.5}});
        painter.drawPolygon(body);
        painter.setBrush(QColor(200, 200, 210));
        painter.drawRect(QRectF(9.5, 4.5, 12.0, 8.0));
        painter.setBrush(QColor(40, 70, 150));
        painter.drawRect(QRectF(17.5, 6.0, 2.5, 5.0));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawRect(QRectF(8.5, 16.5, 15.0, 11.0));
    });
}

}  // namespace

// Two computers with a cable from the foot of one to the foot of the other.
void DrawLinkedComputers(QPainter& painter, bool crossedOut) {
    DrawComputer(painter, 2.0);
    DrawComputer(painter, 19.0);
    QPainterPath cable;
    cable.moveTo(6.5, 19.0);
    cable.cubicTo(6.5, 28.0, 25.5, 28.0, 25.5, 19.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 90, 0), 2.0));
    painter.drawPath(cable);
    if (crossedOut) {
        painter.setPen(QPen(kLedRed, 3.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10.0, 19.0), QPointF(22.0, 30.0));
        painter.drawLine(QPointF(22.0, 19.0), QPointF(10.0, 30.0));
    }
}

void DrawProgramIcon(QPainter& painter) {
    DrawLinkedComputers(painter, false);
}

// Drawn once for the whole program: every list and every control showing a picture share it.
const std::vector<TPicture>& SharedPictureList() {
    static const std::vector<TPicture> pictures = [] {
        const QColor leds[] = {kLedGrey, kLedGreen, kLedRed, kLedOrange};
        std::vector<TPicture> made;
        for (const QColor& colour : leds) {
            made.emplace_back(Led(colour, false));
        }
        made.emplace_back(LinkedComputers(false));
        made.emplace_back(LinkedComputers(true));
        for (const QColor& colour : leds) {
            made.emplace_back(Led(colour, true));
        }
        return made;
    }();
    return pictures;
}

void FillPictureList(TImageList& list) {
    for (const TPicture& picture : SharedPictureList()) {
        list.Add(picture);
    }
}

QImage ToolButtonGlyph(ToolGlyph glyph) {
    switch (glyph) {
        case ToolGlyph::Connect:
            return PlugGlyph(true);
        case ToolGlyph::Disconnect:
            return PlugGlyph(false);
        case ToolGlyph::PortStatus:
            return PortStatusGlyph();
        case ToolGlyph::BoardStatus:
            return BoardStatusGlyph();
        case ToolGlyph::OpenFile:
            return OpenFileGlyph();
        case ToolGlyph::SaveFile:
            return SaveFileGlyph();
    }
    return BlankImage(kDrawingPx);
}
