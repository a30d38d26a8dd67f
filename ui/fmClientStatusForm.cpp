// The form description of the station list page: places, captions, fonts, colours and the
// binding of the buttons to the page's handlers.
#include "fmClientStatus.h"

namespace {

constexpr int kFrameWidth = 584;
constexpr int kFrameHeight = 461;
// Row tops lie about 40 pixels apart; each row's number, picture, edits and button are placed
// relative to its top.
constexpr int kRowTops[kStations] = {74, 113, 154, 193, 234, 274, 314, 353};
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;
constexpr int kBottomButtonTop = 400;

// Labels are 16 pixels high with the default font in the given colour; callers that need another
// size set font and size afterwards.
TLabel* MakeLabel(QWidget* parent, const AnsiString& caption, int left, int top, int width,
                  TColor color) {
    auto* label = new TLabel(parent, caption);
    label->SetBounds(left, top, width, 16);
    TFont font;
    font.Color = color;
    label->SetFont(font);
    return label;
}

TEdit* MakeEdit(QWidget* parent, int left, int top, int width) {
    auto* edit = new TEdit(parent);
    edit->SetBounds(left, top, width, kEditHeight);
    return edit;
}

}  // namespace

void TFrameClientStatus::BuildForm() {
    SetSize(kFrameWidth, kFrameHeight);

    auto* table = new TBevel(this);
    // Two frames: the table and the "Setting" column, which starts at 400 so the two share one
    // pixel edge.
    table->SetBounds(0, 40, 401, 353);
    auto* settingColumn = new TBevel(this);
    settingColumn->SetBounds(400, 40, 97, 353);

    Label18 = MakeLabel(this, "TCPIP Client Connection", 75, 4, 300, clBlue);
    TFont titleFont;
    titleFont.PixelHeight = 19;
    titleFont.Color = clBlue;
    // The title replaces MakeLabel's font with a 19-pixel blue one and grows to 26 pixels high to
    // fit it.
    Label18->SetFont(titleFont);
    Label18->SetSize(300, 26);

    const struct {
        const char* caption;
        int left;
        int top;
        int width;
    } heads[] = {{"Station:", 8, 46, 60},
                 {"Station Name:", 83, 47, 110},
                 {"Address:", 230, 48, 90},
                 {"Port:", 352, 49, 40}};
    for (const auto& head : heads) {
        TLabel* label = MakeLabel(this, head.caption, head.left, head.top, head.width, clGreen);
        // The column heads get the button face colour as background.
        label->SetColor(clBtnFace);
    }
    Label17 = MakeLabel(this, "Server", 427, 50, 60, clRed);

    for (int row = 0; row < kStations; ++row) {
        const auto i = static_cast<std::size_t>(row);
        const int top = kRowTops[row];
        // The station number sits 2 pixels below the row top, in bold navy.
        TLabel* number = MakeLabel(this, IntToStr(row + 1), 11, top + 2, 16, clNavy);
        TFont numberFont;
        numberFont.Color = clNavy;
        numberFont.Bold = true;
        number->SetFont(numberFont);

        StationImg[i] = new TImage(this);
        // The picture starts 6 pixels above the row top and the button 2 above, centring them on
        // the 21-pixel edits.
        StationImg[i]->SetBounds(31, top - 6, 35, 33);
        NameEd[i] = MakeEdit(this, 72, top, 132);
        AddressEd[i] = MakeEdit(this, 208, top, 132);
        PortEd[i] = MakeEdit(this, 345, top, 51);

        CallIEBtn[i] = new TButton(this, "Setting");
        CallIEBtn[i]->SetBounds(411, top - 2, 75, kButtonHeight);
        // Tag carries the station number 1..8, which bnCallIE1Click turns back into the row index.
        CallIEBtn[i]->Tag = row + 1;
        CallIEBtn[i]->OnClick = [this](TObject* sender) { bnCallIE1Click(sender); };
    }

    // The bottom buttons sit at 400, below the last row, whose top is 353.
    bnEdit = new TButton(this, "Edit");
    bnEdit->SetBounds(75, kBottomButtonTop, 75, kButtonHeight);
    bnEdit->OnClick = [this](TObject* sender) { bnEditClick(sender); };
    bnView = new TButton(this, "View");
    bnView->SetBounds(163, kBottomButtonTop, 75, kButtonHeight);
    bnView->OnClick = [this](TObject* sender) { bnViewClick(sender); };
    Button1 = new TButton(this, "Chang Browse");
    Button1->SetBounds(411, kBottomButtonTop, 75, kButtonHeight);
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
}
