// The form description of the port status page: places, captions, fonts and colours.
#include "FramePortScreen.h"

namespace {

constexpr int kFrameWidth = 661;
constexpr int kFrameHeight = 458;
constexpr int kImageSize = 33;
constexpr int kPortPanelTops[3] = {126, 237, 349};
constexpr int kPortColumnLeft = 84;
// Each port column is 72 pixels wide, starting at left 84; its texts take 70 of that, leaving a
// 2-pixel gap to the next column.
constexpr int kPortColumnStep = 72;
constexpr int kPortTextWidth = kPortColumnStep - 2;
// Lefts of the three Module boxes in the power panel, and of the three pictures inside each box,
// captioned 48V, FAN and 3.3V in that order.
constexpr int kModuleBoxLefts[3] = {8, 160, 312};
constexpr int kPowerImageLefts[3] = {8, 56, 104};
const char* const kPowerCaptions[3] = {"48V", "FAN", "3.3V"};

TFont TitleFont(TColor color, bool bold) {
    TFont font;
    font.PixelHeight = 19;
    font.Color = color;
    font.Bold = bold;
    return font;
}

TFont TextFont(TColor color) {
    TFont font;
    font.Color = color;
    return font;
}

TImage* MakeImage(QWidget* parent, int left, int top) {
    auto* image = new TImage(parent);
    image->SetBounds(left, top, kImageSize, kImageSize);
    return image;
}

TLabel* MakeLabel(QWidget* parent, const AnsiString& caption, int left, int top, int width) {
    auto* label = new TLabel(parent, caption);
    label->SetBounds(left, top, width, 16);
    return label;
}

// A class or detection text keeps the place and width of its column whatever text it shows:
// a text wider than the column is cut there, and a new text costs no new layout.
TLabel* MakePortText(QWidget* parent, const AnsiString& caption, int left, int top) {
    TLabel* label = MakeLabel(parent, caption, left, top, kPortTextWidth);
    label->SetAutoSize(false);
    label->SetFont(TextFont(clBlue));
    return label;
}

}  // namespace

void TFramePortScr::BuildForm() {
    SetSize(kFrameWidth, kFrameHeight);

    Label4 = MakeLabel(this, "PoE Operation Status:", 8, 8, 260);
    Label4->SetSize(260, 24);
    Label4->SetFont(TitleFont(clRed, true));
    LabelSysPower = MakeLabel(this, "Sys. Power", 488, 59, 100);
    LabelSysPower->SetSize(100, 24);
    LabelSysPower->SetFont(TitleFont(clRed, false));
    SysPowerLedImage = MakeImage(this, 592, 56);

    PowerPanel = new TPanel(this);
    PowerPanel->SetBounds(3, 39, 465, 80);
    PowerPanel->SetColor(clSilver);
    // Addresses of the named members, so the loop can store each new image in whichever
    // PowerImageN that kPowerLedOf gives for its box and place. BindPowerImages later collects
    // them into PowerImg by that number.
    TImage** const powerImages[9] = {&PowerImage1, &PowerImage2, &PowerImage3,
                                     &PowerImage4, &PowerImage5, &PowerImage6,
                                     &PowerImage7, &PowerImage8, &PowerImage9};
    for (int box = 0; box < 3; ++box) {
        auto* group = new TGroupBox(PowerPanel, "Module " + IntToStr(box + 1));
        group->SetBounds(kModuleBoxLefts[box], 4, 145, 70);
        ModuleBox[static_cast<std::size_t>(box)] = group;
        for (int place = 0; place < 3; ++place) {
            const int left = kPowerImageLefts[place];
            *powerImages[kPowerLedOf[box][place]] = MakeImage(group, left, 16);
            TLabel* caption = MakeLabel(group, kPowerCaptions[place], left, 52, 40);
            // Box 2, place 1 is Module 3's FAN caption, the only picture caption kept as a member.
            if (box == 2 && place == 1) {
                Label54 = caption;
            }
        }
    }

    TPanel** const panels[3] = {&PortPanel1, &PortPanel2, &PortPanel3};
    // All three port panels are built; SetModuleType shows only those the module type uses.
    for (int row = 0; row < 3; ++row) {
        auto* panel = new TPanel(this);
        panel->SetBounds(3, kPortPanelTops[row], 654, 105);
        panel->SetColor(clSilver);
        *panels[row] = panel;
        MakeLabel(panel, "Class", 8, 65, 72);
        MakeLabel(panel, "Detect Status", 8, 81, 76);
        for (int column = 0; column < 8; ++column) {
            // The port index runs across rows: row 1, column 0 is index 8, captioned Port 9.
            const auto port = static_cast<std::size_t>(row * 8 + column);
            const int left = kPortColumnLeft + kPortColumnStep * column;
            MakeLabel(panel, "Port " + IntToStr(static_cast<int>(port) + 1), left, 9, 70);
            PortLedImg[port] = MakeImage(panel, left, 25);
            // These first captions stay until a port's code differs from the caches' starting 0,
            // or until SetAllClassText and SetAllDetectText replace them.
            ClassLbl[port] = MakePortText(panel, "unknown", left, 65);
            DetectLbl[port] = MakePortText(panel, "unavailable", left, 81);
        }
    }
}
