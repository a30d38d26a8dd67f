// Sanity of the drawn pictures: sizes, order of the LED colours and the light-blue ground.
#include <gtest/gtest.h>

#include <QColor>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Graphics.h"
#include "pictures/Pictures.h"

namespace {

// Reads the middle pixel of a 32×32 picture, where the LED colour is drawn.
QColor Centre(const QImage& image) {
    return image.pixelColor(16, 16);
}

// Ten pictures at 32×32; pictures 4 and 5 must not be identical images.
TEST(PicturesTest, PictureListHoldsTenPicturesOfThirtyTwoPixels) {
    TImageList list(32, 32);
    FillPictureList(list);
    ASSERT_EQ(list.Count(), 10);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Image(i).size(), QSize(32, 32)) << i;
    }
    EXPECT_NE(list.Image(4), list.Image(5));
}

TEST(PicturesTest, LedsShowTheirColourAndOnlyTheLastFourHaveTheLightBlueGround) {
    TImageList list(32, 32);
    FillPictureList(list);
    // LED colours sit in two groups of four, indices 0–3 and 6–9, each ordered grey, green, red,
    // orange.
    for (const int offset : {0, 6}) {
        const QColor grey = Centre(list.Image(offset));
        const QColor green = Centre(list.Image(offset + 1));
        const QColor red = Centre(list.Image(offset + 2));
        const QColor orange = Centre(list.Image(offset + 3));
        // Grey means the channel differences sum to under 30. The other colours need their main
        // channel to lead by 60, and orange needs both red and green well above blue.
        EXPECT_LT(std::abs(grey.red() - grey.green()) + std::abs(grey.green() - grey.blue()), 30);
        EXPECT_GT(green.green(), green.red() + 60);
        EXPECT_GT(red.red(), red.green() + 60);
        EXPECT_GT(orange.red(), orange.blue() + 60);
        EXPECT_GT(orange.green(), orange.blue() + 40);
    }
    // The corner pixel tells the groups apart: it is transparent in pictures 0–3 and opaque with
    // more blue than red in pictures 6–9.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Image(i).pixelColor(0, 0).alpha(), 0) << i;
        const QColor corner = list.Image(i + 6).pixelColor(0, 0);
        EXPECT_EQ(corner.alpha(), 255) << i + 6;
        EXPECT_GT(corner.blue(), corner.red()) << i + 6;
    }
}

// Counts pixels with any opacity, so a blank or fully transparent glyph gives 0.
int OpaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        }
    }
    return count;
}

// Each glyph must have over 100 opaque pixels, and every pair is compared, so no two glyphs may be
// the same image.
TEST(PicturesTest, ToolGlyphsAreDistinctPicturesOfThirtyTwoPixels) {
    std::vector<QImage> glyphs;
    for (const ToolGlyph glyph :
         {ToolGlyph::Connect, ToolGlyph::Disconnect, ToolGlyph::PortStatus, ToolGlyph::BoardStatus,
          ToolGlyph::OpenFile, ToolGlyph::SaveFile}) {
        glyphs.push_back(ToolButtonGlyph(glyph));
        EXPECT_EQ(glyphs.back().size(), QSize(32, 32));
        EXPECT_GT(OpaquePixels(glyphs.back()), 100);
    }
    for (std::size_t a = 0; a < glyphs.size(); ++a) {
        for (std::size_t b = a + 1; b < glyphs.size(); ++b) {
            EXPECT_NE(glyphs[a], glyphs[b]) << a << " and " << b;
        }
    }
}

// On Linux, /proc/self/task holds one entry per thread of this process, named by thread id.
std::set<std::string> ThreadIds() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(entry.path().filename().string());
    }
    return ids;
}

// Drawing the pictures keeps to the calling thread: the painter starts no helper threads.
TEST(PicturesTest, DrawingStartsNoThread) {
    // The snapshot is taken before any drawing; an id present afterwards but absent here counts as
    // a thread the drawing started.
    const std::set<std::string> before = ThreadIds();
    for (const ToolGlyph glyph :
         {ToolGlyph::Connect, ToolGlyph::Disconnect, ToolGlyph::PortStatus, ToolGlyph::BoardStatus,
          ToolGlyph::OpenFile, ToolGlyph::SaveFile}) {
        EXPECT_FALSE(ToolButtonGlyph(glyph).isNull());
    }
    TImageList list(32, 32);
    FillPictureList(list);
    for (const std::string& id : ThreadIds()) {
        EXPECT_EQ(before.count(id), 1u) << "thread " << id << " was started";
    }
}

}  // namespace
