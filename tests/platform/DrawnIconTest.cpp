// A drawn icon at a screen's pixel ratio: the picture has the icon's size times the ratio in
// pixels, at that ratio, and is drawn at that many pixels rather than enlarged.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <QRectF>

#include "DrawnIcon.h"

namespace {

// A bar one unit of the drawing wide along its left edge.
void DrawLeftBar(QPainter& painter) {
    painter.fillRect(QRectF(0.0, 0.0, 1.0, 32.0), Qt::black);
}

struct Ratio {
    int sizePx;    // the size asked for, in the window's own pixels
    qreal ratio;   // the screen's device pixel ratio
    int devicePx;  // the picture's side in the device's pixels
};

TEST(DrawnIcon, GivesPicturesOfTheSizeAskedAtTheScreensRatio) {
    const QIcon icon = DrawnIcon(DrawLeftBar);
    for (const Ratio& row : {Ratio{16, 1.0, 16}, Ratio{32, 1.0, 32}, Ratio{16, 2.0, 32},
                             Ratio{32, 2.0, 64}, Ratio{48, 2.0, 96}, Ratio{32, 1.5, 48}}) {
        SCOPED_TRACE(std::to_string(row.sizePx) + " px at a ratio of " + std::to_string(row.ratio));
        const QPixmap pixmap = icon.pixmap(QSize(row.sizePx, row.sizePx), row.ratio);
        EXPECT_EQ(pixmap.size(), QSize(row.devicePx, row.devicePx));
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), row.ratio);
    }
}

// At 32 device pixels the bar is the first column, whole, and nothing beside it.
TEST(DrawnIcon, DrawsAtTheDevicesPixels) {
    const QImage picture = DrawnIcon(DrawLeftBar)
                               .pixmap(QSize(16, 16), 2.0)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(picture.pixel(0, 16)), 255);
    EXPECT_EQ(qAlpha(picture.pixel(1, 16)), 0);
}

}  // namespace
