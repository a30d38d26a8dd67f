#include "DialogPlacement.h"

#include <QGuiApplication>

bool WindowManagerPlaces() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

void PlaceFrameInMiddleOf(QWidget& window, const QRect& area) {
    const QSize frame = window.frameGeometry().size().expandedTo(window.size());
    window.move(area.x() + (area.width() - frame.width()) / 2,
                area.y() + (area.height() - frame.height()) / 2);
}

void PlaceOverOwner(QWidget& dialog) {
    QWidget* owner = dialog.parentWidget();
    if (owner != nullptr && !WindowManagerPlaces()) {
        PlaceFrameInMiddleOf(dialog, owner->window()->frameGeometry());
    }
}
