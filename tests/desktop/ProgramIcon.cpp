/*
 * Checks a square icon picture against a table of expected pixel colours for each size, and
 * reports every pixel that differs as one line of text.
 */
#include "ProgramIcon.h"

#include <QColor>

namespace {

struct IconPixel {
    int sizePx;
    int x;
    int y;
    QRgb argb;  // not premultiplied, as _NET_WM_ICON holds it
    const char* what;
};

constexpr QRgb kClear = 0x00000000;
constexpr QRgb kScreenBlue = 0xff3c6ec8;
constexpr QRgb kCableGreen = 0xff005a00;

// Pixels wholly inside one part of the picture, and the middle below the screens, where the
// crossed-out picture has its red cross.
const IconPixel kIconPixels[] = {
    {16, 0, 0, kClear, "corner"},
    {16, 3, 5, kScreenBlue, "left screen"},
    {16, 12, 5, kScreenBlue, "right screen"},
    {16, 8, 11, kClear, "middle below the screens"},
    {32, 0, 0, kClear, "corner"},
    {32, 7, 10, kScreenBlue, "left screen"},
    {32, 24, 10, kScreenBlue, "right screen"},
    {32, 16, 25, kCableGreen, "cable"},
    {32, 16, 22, kClear, "middle below the screens"},
    {48, 0, 0, kClear, "corner"},
    {48, 10, 15, kScreenBlue, "left screen"},
    {48, 36, 15, kScreenBlue, "right screen"},
    {48, 24, 38, kCableGreen, "cable"},
    {48, 24, 33, kClear, "middle below the screens"},
};

// Eight lowercase hex digits, zero-padded on the left; for example kClear prints as 00000000.
std::string Hex(QRgb argb) {
    return QString::number(argb, 16).rightJustified(8, QLatin1Char('0')).toStdString();
}

}  // namespace

std::string ProgramIconMismatch(const QImage& picture, int sizePx) {
    if (picture.width() != sizePx || picture.height() != sizePx) {
        return "no picture of " + std::to_string(sizePx) + " pixels";
    }
    // Converting to ARGB32 makes pixel() return non-premultiplied values that compare directly
    // with the table, whatever format the picture came in.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    std::string mismatch;
    for (const IconPixel& pixel : kIconPixels) {
        // Only the table's rows for this size are checked, so a correctly sized picture of a size
        // with no rows yields an empty string, that is, a match.
        if (pixel.sizePx != sizePx) {
            continue;
        }
        const QRgb shown = argb.pixel(pixel.x, pixel.y);
        if (shown != pixel.argb) {
            // Each mismatch adds a clause ending in "; ", so several failing pixels read as one
            // message.
            mismatch += std::string(pixel.what) + " at " + std::to_string(pixel.x) + "," +
                        std::to_string(pixel.y) + " is " + Hex(shown) + ", not " + Hex(pixel.argb) +
                        "; ";
        }
    }
    return mismatch;
}
