/*
 * Turns a Drawing, a function that paints into a square of kDrawingPx, into pictures and icons of
 * any square size. PaintDrawing scales the painter so the drawing fills the side asked for, and
 * DrawnImage runs it onto a transparent image from BlankImage. DrawnIconEngine, wrapped by
 * DrawnIcon, takes the same path whenever Qt asks it to paint or for a pixmap, holding only the
 * function pointer, which clone passes to a new engine.
 */
#include "DrawnIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

class DrawnIconEngine : public QIconEngine {
  public:
    explicit DrawnIconEngine(Drawing draw) : draw_(draw) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The drawing is square, so it takes the shorter side and is centred along the longer: a
        // 40 by 32 rect gets a 32-pixel drawing moved 4 pixels right.
        const int sizePx = std::min(rect.width(), rect.height());
        painter->save();
        painter->translate(rect.x() + (rect.width() - sizePx) / 2,
                           rect.y() + (rect.height() - sizePx) / 2);
        PaintDrawing(*painter, draw_, sizePx);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return QPixmap::fromImage(DrawnImage(draw_, std::min(size.width(), size.height())));
    }
    // Qt hands the size already in the device's pixels (the icon's size times `scale`), and
    // gives the picture its ratio from the two sizes.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal /*scale*/) override {
        return pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int sizePx = std::min(size.width(), size.height());
        return {sizePx, sizePx};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(draw_); }

  private:
    Drawing draw_;
};

}  // namespace

void PaintDrawing(QPainter& painter, Drawing draw, int sizePx) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 16-pixel request scales by 16 / 32 = 0.5.
    const qreal scale = sizePx / static_cast<qreal>(kDrawingPx);
    painter.scale(scale, scale);
    draw(painter);
    painter.restore();
}

QImage BlankImage(int sizePx) {
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage DrawnImage(Drawing draw, int sizePx) {
    // A zero or negative side gives a null image instead of painting.
    if (sizePx < 1) {
        return {};
    }
    QImage image = BlankImage(sizePx);
    QPainter painter(&image);
    PaintDrawing(painter, draw, sizePx);
    return image;
}

QIcon DrawnIcon(Drawing draw) {
    return QIcon(new DrawnIconEngine(draw));
}
