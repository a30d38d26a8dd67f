/*
 * Maps the forms' colours and fonts to Qt, and holds pictures that many controls share. A face the
 * forms name that is not installed is replaced by one whose widths come close, or by a Chinese
 * face, and point sizes become pixels at 96 dpi. A TPicture's image, its opacity and its pixmap
 * live in one Shared block that every copy points to. Opacity is measured once, when the picture
 * is made; the pixmap is made on first use. TImageList keeps TPictures and hands them to TBitmaps
 * as the same shared block.
 */
#include "Graphics.h"

#include <QFontDatabase>

#include "QtBridge.h"

namespace {

// The forms are drawn in pixels at 96 dots per inch, their point sizes too.
constexpr int kFormDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr int kFormFontPoints = 8;

// The faces that stand in for the forms' "MS Sans Serif", best first: the ones whose widths
// come closest to it, so that the captions fit their controls as the forms place them.
constexpr const char* kFormFaceName = "MS Sans Serif";
constexpr const char* kFormFaceStandIns[] = {"FreeSans", "Liberation Sans"};

// Chinese faces that tools/install-deps.sh installs, best first.
constexpr const char* kChineseFaces[] = {"AR PL UMing TW", "AR PL UMing TW MBE", "AR PL UMing CN",
                                         "AR PL UMing HK"};

bool NamesNonLatinFace(const QString& family) {
    for (QChar c : family) {
        // Any character beyond ASCII counts, which sends the name to the Chinese faces in
        // MachineFace.
        if (c.unicode() > 0x7F) {
            return true;
        }
    }
    return false;
}

template <std::size_t N>
QString FirstInstalled(const char* const (&faces)[N]) {
    for (const char* face : faces) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(face))) {
            return QString::fromLatin1(face);
        }
    }
    return {};
}

QString MachineFace(const QString& family, const QString& fallback) {
    if (QFontDatabase::hasFamily(family)) {
        return family;
    }
    QString standIn;
    if (family.compare(QLatin1String(kFormFaceName), Qt::CaseInsensitive) == 0) {
        standIn = FirstInstalled(kFormFaceStandIns);
    } else if (NamesNonLatinFace(family)) {
        standIn = FirstInstalled(kChineseFaces);
    }
    return standIn.isEmpty() ? fallback : standIn;
}

int PointsToPixels(int points) {
    // Rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11 pixels.
    return (points * kFormDpi + kPointsPerInch / 2) / kPointsPerInch;
}

}  // namespace

struct TPicture::Shared {
    QImage image;
    bool opaque = false;
    // Mutable so that the const Pixmap() can fill it on first use.
    mutable QPixmap pixmap;
};

namespace {

// Reads every pixel of an image with alpha, so the cost falls once, at construction.
bool EveryPixelOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return true;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                return false;
            }
        }
    }
    return true;
}

// A default-made TPicture has no Shared; these statics give it references that outlive the call.
const QImage& NoImage() {
    static const QImage none;
    return none;
}

const QPixmap& NoPixmap() {
    static const QPixmap none;
    return none;
}

}  // namespace

TPicture::TPicture(QImage image) : shared_(std::make_shared<Shared>()) {
    // Measured before the move empties `image`; a null image is never opaque.
    shared_->opaque = !image.isNull() && EveryPixelOpaque(image);
    shared_->image = std::move(image);
}

const QImage& TPicture::Image() const {
    return shared_ != nullptr ? shared_->image : NoImage();
}

// An opaque picture becomes a pixmap without alpha: painting it copies pixels instead of
// blending them, with the same result.
const QPixmap& TPicture::Pixmap() const {
    if (shared_ == nullptr) {
        return NoPixmap();
    }
    // A null image leaves the pixmap null, so it is tried again on every call.
    if (shared_->pixmap.isNull() && !shared_->image.isNull()) {
        shared_->pixmap =
            QPixmap::fromImage(shared_->opaque && shared_->image.hasAlphaChannel()
                                   ? shared_->image.convertToFormat(QImage::Format_RGB32)
                                   : shared_->image);
    }
    return shared_->pixmap;
}

bool TPicture::Opaque() const {
    return shared_ != nullptr && shared_->opaque;
}

void TImageList::Add(const QImage& image) {
    pictures_.emplace_back(image);
}

void TImageList::Add(const TPicture& picture) {
    pictures_.push_back(picture);
}

void TImageList::GetBitmap(int index, TBitmap* bitmap) const {
    // A null bitmap or an index outside 0..Count()-1 leaves everything unchanged.
    if (bitmap == nullptr || index < 0 || index >= Count()) {
        return;
    }
    bitmap->SetPicture(pictures_[static_cast<std::size_t>(index)]);
}

// Red comes from the low byte: clNavy, 0x800000, gives red 0, green 0, blue 128; the top byte is
// dropped.
QColor ToQColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QFont ToQFont(const QFont& base, const TFont& font) {
    QFont result = base;
    if (!font.Name.empty()) {
        result.setFamily(MachineFace(ToQString(font.Name), base.family()));
    }
    // PixelHeight wins over PointSize; with both 0 the base font's size stays.
    if (font.PixelHeight > 0) {
        result.setPixelSize(font.PixelHeight);
    } else if (font.PointSize > 0) {
        result.setPixelSize(PointsToPixels(font.PointSize));
    }
    // Always set, so a TFont whose Bold is false clears bold taken from `base`.
    result.setBold(font.Bold);
    return result;
}

QFont FormFont() {
    QFont font;
    font.setFamily(MachineFace(QLatin1String(kFormFaceName), font.family()));
    font.setPixelSize(PointsToPixels(kFormFontPoints));
    return font;
}
