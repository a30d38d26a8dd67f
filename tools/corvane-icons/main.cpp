// corvane-icons: draws the programs' menu icon, the station list's picture of two computers
// joined by a cable, at the sizes the desktop's icon theme asks for: the same drawing, drawn the
// same way, as the programs' windows show.
//
//   corvane-icons FILE.png SIZE    a square PNG of SIZE pixels
//   corvane-icons FILE.svg         the same drawing as scalable vector graphics
//
// The file is replaced whole: a failed run leaves any earlier one as it was.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>
#include <cstdio>
#include <optional>

#include "DrawnIcon.h"
#include "pictures/Pictures.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kMaxSizePx = 1024;

bool WritePng(QSaveFile& file, int sizePx) {
    return DrawnImage(DrawProgramIcon, sizePx).save(&file, "PNG");
}

bool WriteSvg(QSaveFile& file) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(kDrawingPx, kDrawingPx));
    svg.setViewBox(QRect(0, 0, kDrawingPx, kDrawingPx));
    svg.setTitle(QStringLiteral("Corvane"));
    svg.setDescription(QStringLiteral("Two computers joined by a cable"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    PaintDrawing(painter, DrawProgramIcon, kDrawingPx);
    return painter.end();
}

std::optional<int> ParseSize(const char* text) {
    bool number = false;
    const int sizePx = QString::fromLocal8Bit(text).toInt(&number);
    if (!number || sizePx < 1 || sizePx > kMaxSizePx) {
        return std::nullopt;
    }
    return sizePx;
}

}  // namespace

int main(int argc, char** argv) {
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool svg = path.endsWith(QStringLiteral(".svg"));
    const std::optional<int> sizePx = argc == 3 ? ParseSize(argv[2]) : std::nullopt;
    if (!(svg && argc == 2) && !(path.endsWith(QStringLiteral(".png")) && sizePx)) {
        std::fputs("usage: corvane-icons FILE.png SIZE | corvane-icons FILE.svg\n", stderr);
        return kUsageError;
    }
    QCoreApplication application(argc, argv);
    QSaveFile file(path);
    const bool drawn =
        file.open(QIODevice::WriteOnly) && (svg ? WriteSvg(file) : WritePng(file, *sizePx));
    if (!drawn || !file.commit()) {
        std::fprintf(stderr, "corvane-icons: cannot write %s: %s\n", argv[1],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
