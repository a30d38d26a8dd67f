#include "Graphics.h"

#include <QFontDatabase>

#include "QtBridge.h"

namespace {

// Chinese faces that tools/install-deps.sh installs, best first.
constexpr const char* kChineseFaces[] = {"AR PL UMing TW", "AR PL UMing TW MBE", "AR PL UMing CN",
                                         "AR PL UMing HK"};

bool NamesNonLatinFace(const QString& family) {
    for (QChar c : family) {
        if (c.unicode() > 0x7F) {
            return true;
        }
    }
    return false;
}

QString MachineFace(const QString& family, const QString& fallback) {
    if (QFontDatabase::hasFamily(family)) {
        return family;
    }
    if (NamesNonLatinFace(family)) {
        for (const char* face : kChineseFaces) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(face))) {
                return QString::fromLatin1(face);
            }
        }
    }
    return fallback;
}

}  // namespace

void TImageList::Add(const QImage& image) {
    images_.push_back(image);
}

void TImageList::GetBitmap(int index, TBitmap* bitmap) const {
    if (bitmap == nullptr || index < 0 || index >= Count()) {
        return;
    }
    bitmap->SetImage(images_[static_cast<std::size_t>(index)]);
}

QColor ToQColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QFont ToQFont(const QFont& base, const TFont& font) {
    QFont result = base;
    if (!font.Name.empty()) {
        result.setFamily(MachineFace(ToQString(font.Name), base.family()));
    }
    if (font.PixelHeight > 0) {
        result.setPixelSize(font.PixelHeight);
    } else if (font.PointSize > 0) {
        result.setPointSize(font.PointSize);
    }
    result.setBold(font.Bold);
    return result;
}
