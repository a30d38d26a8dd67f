// Colours, fonts, bitmaps and picture lists.
#pragma once

#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "Classes.h"

// A colour as 0x00BBGGRR: red in the lowest byte, as the windows' colour values are written.
using TColor = std::uint32_t;
constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clMoneyGreen = RGBColor(192, 220, 192);
constexpr TColor clSkyBlue = RGBColor(166, 202, 240);
constexpr TColor clLightGrey = RGBColor(212, 208, 200);
constexpr TColor clWhite = RGBColor(255, 255, 255);
// The face colour of every window, tab page and panel, and of the controls given it: the
// light grey of the forms' own look, one value everywhere.
constexpr TColor clBtnFace = RGBColor(239, 239, 239);
constexpr TColor clWindow = clWhite;     // background of an edit that takes input
constexpr TColor clMenuBar = clBtnFace;  // a read-only edit: the face within its sunken frame
// "Use the control's default" in the setters below.
constexpr TColor clDefault = 0xFF000000u;

struct TFont {
    AnsiString Name;      // empty: the machine's default face
    int PixelHeight = 0;  // 0: the default size
    int PointSize = 0;    // used when PixelHeight is 0
    TColor Color = clDefault;
    bool Bold = false;
};

// A picture that never changes once made: its image, and the pixmap that every control showing
// it paints, made on first use and shared by all of them. Copies of a TPicture are the same
// picture; only a new image makes a new one.
class TPicture {
  public:
    TPicture() = default;
    explicit TPicture(QImage image);
    const QImage& Image() const;
    // Needs the Qt application.
    const QPixmap& Pixmap() const;
    // Every pixel fully covers what lies beneath it.
    bool Opaque() const;
    bool SameAs(const TPicture& other) const { return shared_ == other.shared_; }

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

class TBitmap : public TObject {
  public:
    TBitmap() = default;
    const QImage& Image() const { return picture_.Image(); }
    void SetImage(QImage image) { picture_ = TPicture(std::move(image)); }
    bool Empty() const { return picture_.Image().isNull(); }
    const TPicture& Picture() const { return picture_; }
    void SetPicture(const TPicture& picture) { picture_ = picture; }

  private:
    TPicture picture_;
};

// A list of pictures of one size, addressed by index.
class TImageList : public TObject {
  public:
    TImageList(int width, int height) : width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(pictures_.size()); }
    void Add(const QImage& image);
    void Add(const TPicture& picture);
    // Puts picture `index` into `bitmap`, as the same shared picture; an index outside the list
    // leaves it unchanged.
    void GetBitmap(int index, TBitmap* bitmap) const;
    const QImage& Image(int index) const { return Picture(index).Image(); }
    const TPicture& Picture(int index) const {
        return pictures_.at(static_cast<std::size_t>(index));
    }

  private:
    int width_;
    int height_;
    std::vector<TPicture> pictures_;
};
