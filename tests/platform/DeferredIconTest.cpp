// An icon made on first use: nothing is made while it is only held or copied, it is made once
// for all its copies, and the pictures are those of the icon it stands for; the menu bar's
// extension button, which holds such an icon, shows the base style's picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>

#include "DeferredIcon.h"

namespace {

QIcon Filled(QColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(DeferredIcon, IsMadeOnceOnFirstUseForAllItsCopies) {
    int made = 0;
    const QIcon icon = DeferredIcon([&made] {
        ++made;
        return Filled(Qt::red);
    });
    const QIcon copy = icon;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(copy.pixmap(16).toImage(), Filled(Qt::red).pixmap(16).toImage());
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_FALSE(icon.pixmap(16).isNull());
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, ExtensionButtonShowsTheBaseStylesPicture) {
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon shown = style->standardIcon(which);
        const QIcon base = style->baseStyle()->standardIcon(which);
        ASSERT_FALSE(base.isNull());
        EXPECT_EQ(shown.pixmap(16).toImage(), base.pixmap(16).toImage());
        EXPECT_EQ(shown.availableSizes(), base.availableSizes());
    }
}

}  // namespace
