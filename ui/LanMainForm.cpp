// The main window's form description: every control with its place, caption and colour, the
// menus and tool buttons with their handlers, and the settings laid over the page instances.
#include <QPlainTextEdit>
#include <QScrollBar>

#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "LanMain.h"
#include "fmClientStatus.h"
#include "pictures/Pictures.h"

namespace {

// Only the width is fixed; the height comes from the variant.
constexpr int kClientWidth = 903;
constexpr int kStationIconTop = 28;
constexpr int kStationLabelTop = 12;
constexpr int kStationButtonTop = 65;
// Slots are about 80 pixels apart, one entry for each of the eight stations, and the icon sits 20
// pixels right of its button.
constexpr int kStationIconLeft[kStations] = {28, 107, 187, 267, 347, 426, 506, 585};
constexpr int kStationButtonLeft[kStations] = {8, 88, 168, 248, 328, 408, 488, 568};
constexpr int kToolButtonSize = 36;
constexpr int kToolButtonTop = 16;
// 640 is below the default client height of 609, so these buttons exist but lie outside the
// visible area.
constexpr int kHiddenButtonTop = 640;  // below the client area: never seen
// All eight station buttons share this one group index.
constexpr int kStationButtonGroup = 1;
constexpr int kMaxStationNameChars = 8;
constexpr int kStationListTop = 8;  // the station list stands this far down on its page

const TFont kWindowFont{"MS Sans Serif", 0, 8};

TFont ColouredFont(TColor colour) {
    TFont font = kWindowFont;
    font.Color = colour;
    return font;
}

// Tool buttons differ only in left edge, glyph and hint; size and top are shared.
TBitBtn* MakeToolButton(QWidget* parent, int left, ToolGlyph glyph, const char* hint) {
    auto* button = new TBitBtn(parent);
    button->SetBounds(left, kToolButtonTop, kToolButtonSize, kToolButtonSize);
    button->SetGlyph(ToolButtonGlyph(glyph));
    button->SetHint(hint);
    return button;
}

// An empty handler is allowed, as for the "-" separator.
TMenuItem* AddEntry(TMenuItem* menu, const char* caption, TNotifyEvent handler) {
    auto* item = new TMenuItem(caption);
    item->OnClick = std::move(handler);
    menu->Add(item);
    return item;
}

}  // namespace

void TFormLanMain::BuildForm() {
    SetCaption("LAN MAIN");
    SetFixedBorder();
    SetClientSize(kClientWidth, variant_.ClientHeight);
    CenterOnScreen();
    SetFont(kWindowFont);
    // Order matters: BuildPages creates the pages that the later steps and the constructor use.
    BuildStationStrip();
    BuildPages();
    BuildToolBar();
    BuildSideControls();
    BuildHiddenButtons();
    OpenBoardFile = std::make_unique<TOpenDialog>();
    SaveBoardFile = std::make_unique<TSaveDialog>();
    TimerGetOtherPort = std::make_unique<TTimer>();
    // The timer is only created here; ShowStationFunctions turns it on and off.
    TimerGetOtherPort->OnTimer = [this](TObject* s) { TimerGetOtherPortTimer(s); };
    // The picture list holds 32 by 32 images.
    ImageList1 = std::make_unique<TImageList>(32, 32);
    FillPictureList(*ImageList1);
    BuildMenu();
    BindFormEvents();
}

void TFormLanMain::BuildStationStrip() {
    GroupBox1 = new TGroupBox(Client(), "Station Selection");
    GroupBox1->SetBounds(8, 6, 649, 107);
    GroupBox1->SetFont(ColouredFont(clBlue));
    // Only the box's caption is blue; the strip inside keeps the window's black text.
    const TFont kStripFont = ColouredFont(clBlack);
    for (int i = 0; i < kStations; ++i) {
        ImageStation[i] = new TImage(GroupBox1);
        ImageStation[i]->SetBounds(kStationIconLeft[i], kStationIconTop, 35, 33);
        StationNumberLabel[i] = new TLabel(GroupBox1, IntToStr(i + 1));
        // The 14-pixel offset places the number over the middle of its icon.
        StationNumberLabel[i]->SetPosition(kStationIconLeft[i] + 14, kStationLabelTop);
        StationNumberLabel[i]->SetFont(kStripFont);
        bnLanSec[i] = new TSpeedButton(GroupBox1);
        bnLanSec[i]->SetBounds(kStationButtonLeft[i], kStationButtonTop, 73, 33);
        bnLanSec[i]->SetFont(kStripFont);
        bnLanSec[i]->SetGroupIndex(kStationButtonGroup);
        // Tag holds the slot 0..7, so the one shared handler can tell which button was clicked.
        bnLanSec[i]->Tag = i;
        bnLanSec[i]->OnClick = [this](TObject* s) { bnLanSec1Click(s); };
    }
}

void TFormLanMain::BuildPages() {
    Page1 = new TPageControl(Client());
    Page1->SetBounds(8, 118, 665, 489);
    pgTcpip = new TTabSheet(Page1, "TCP/IP Status");
    pgPortScr = new TTabSheet(Page1, "Port Status");
    pgBoardSet = new TTabSheet(Page1, "Board Status");
    // The station list page comes first: building it reads the station list file.
    FrameClientStatus = new TFrameClientStatus(pgTcpip);
    // The page sits kStationListTop pixels down on its tab.
    FrameClientStatus->SetPosition(0, kStationListTop);
    LaySettingsOnStationList();
    TfmPortScr = new TFramePortScr(pgPortScr);
    LaySettingsOnPortPage();
    TfmBoardSet = new TFrameBoardSet(pgBoardSet);
    LaySettingsOnBoardPage();
}

void TFormLanMain::LaySettingsOnStationList() {
    FrameClientStatus->Label18->SetCaption("TCP/IP Client Connection");
    FrameClientStatus->Label17->SetCaption("PoE IP");
    // Laid on after the page has read its file, so a longer stored name still shows whole.
    for (TEdit* name : FrameClientStatus->NameEd) {
        // The cap limits new typing only; text already loaded stays whole, as the existing comment
        // says.
        name->SetMaxLength(kMaxStationNameChars);
    }
    FrameClientStatus->bnView->SetEnabled(false);
    FrameClientStatus->bnEdit->OnClick = [this](TObject* s) { FrameClientStatusbnEditClick(s); };
    FrameClientStatus->bnView->OnClick = [this](TObject* s) { FrameClientStatusbnViewClick(s); };
    // Only the first row's "Setting" goes through the window; the other seven keep the page's
    // binding, and both routes run the page's handler with the same sender, so rows act alike.
    FrameClientStatus->CallIEBtn[0]->OnClick = [this](TObject* s) {
        // Forwards the click unchanged to the page's own handler.
        FrameClientStatusbnCallIE1Click(s);
    };
}

void TFormLanMain::LaySettingsOnPortPage() {
    TfmPortScr->Label4->SetCaption("PoE Operation Status:");
    TfmPortScr->Label54->SetCaption("FAN");
}

void TFormLanMain::LaySettingsOnBoardPage() {
    // These replace the page's own bindings; the window's handlers only pass the click on to
    // the page's handler with the same sender, so the buttons behave as the page defines them.
    TfmBoardSet->bnSet1->OnClick = [this](TObject* s) { TfmBoardSetbnSet1Click(s); };
    // Like bnSet1, this replaces the page's binding with a forwarding handler.
    TfmBoardSet->bnSetEnable->OnClick = [this](TObject* s) { TfmBoardSetbnSetEnableClick(s); };
}

void TFormLanMain::BuildToolBar() {
    Panel4 = new TPanel(Client());
    Panel4->SetBounds(656, 10, 241, 65);
    Panel4->SetColor(clSkyBlue);
    // Connect and Disconnect share left 8, the same spot; FormCreate hides both, and the login
    // shows only Connect.
    BitbnConnect = MakeToolButton(Panel4, 8, ToolGlyph::Connect, "GUI Connect");
    BitbnConnect->OnClick = [this](TObject* s) { BitbnConnectClick(s); };
    bitbnDisconnect = MakeToolButton(Panel4, 8, ToolGlyph::Disconnect, "GUI Disconnect");
    bitbnDisconnect->OnClick = [this](TObject* s) { bitbnDisconnectClick(s); };
    BitBtnPortStatus = MakeToolButton(Panel4, 51, ToolGlyph::PortStatus, "Port Status");
    BitBtnPortStatus->OnClick = [this](TObject* s) { BitBtnPortStatusClick(s); };
    // The Port Status, Board Status, Open and Save buttons step about 48 pixels apart.
    BitBtnBoardSet = MakeToolButton(Panel4, 100, ToolGlyph::BoardStatus, "GetBoardStatus");
    BitBtnBoardSet->OnClick = [this](TObject* s) { BitBtnBoardSetClick(s); };
    BitBnOpenFile = MakeToolButton(Panel4, 148, ToolGlyph::OpenFile, "Open File");
    BitBnOpenFile->OnClick = [this](TObject* s) { BitBnOpenFileClick(s); };
    BitBnSaveFile = MakeToolButton(Panel4, 196, ToolGlyph::SaveFile, "Save File");
    BitBnSaveFile->OnClick = [this](TObject* s) { BitBnSaveFileClick(s); };
}

void TFormLanMain::BuildSideControls() {
    Label16 = new TLabel(Client(), "Module:");
    Label16->SetPosition(664, 87);
    Label16->SetFont(ColouredFont(clGreen));
    Label16->SetColor(clBtnFace);
    cmModule = new TComboBox(Client());
    cmModule->SetBounds(720, 82, 81, 24);
    // The combo uses a larger font than the window's size 8.
    cmModule->SetFont(TFont{"MS Sans Serif", 0, 12});
    // This order sets the indexes 0, 1 and 2, which kItem24Ports relies on.
    for (const char* item : {"8 Port", "16 Port", "24 Port"}) {
        cmModule->AddItem(item);
    }
    cmModule->OnChange = [this](TObject* s) { cmModuleChange(s); };

    Label5 = new TLabel(Client(), "Status:");
    Label5->SetPosition(678, 120);
    Label5->SetFont(ColouredFont(clRed));
    MemoStatus = new TMemo(Client());
    MemoStatus->SetBounds(672, 139, 225, 465);
    // The status log is read only and scrolls both ways instead of wrapping.
    MemoStatus->setReadOnly(true);
    MemoStatus->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoStatus->SetMaxLines(kStatusLogMaxLines);
}

void TFormLanMain::BuildHiddenButtons() {
    struct Hidden {
        // A reference to the form's own pointer field, so assigning entry.button sets that field.
        TButton*& button;
        const char* caption;
        void (TFormLanMain::*handler)(TObject*);
    };
    const Hidden hidden[] = {
        {bnConnect, "Connect", &TFormLanMain::bnConnectClick},
        {bnDisConnect, "DisConnect", &TFormLanMain::bnDisConnectClick},
        {bnGetPort, "Get Port Info", &TFormLanMain::bnGetPortClick},
        {bnGetBoard, "Get Board Info", &TFormLanMain::bnGetBoardClick},
        {bnExit, "EXIT", &TFormLanMain::bnExitClick},
    };
    int left = 8;
    for (const Hidden& entry : hidden) {
        entry.button = new TButton(Client(), entry.caption);
        entry.button->SetBounds(left, kHiddenButtonTop, 90, 25);
        // The member pointer is copied out so that the lambda holds its own value and not a
        // reference into the local array.
        auto handler = entry.handler;
        entry.button->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        // Buttons are 90 wide and placed 100 apart, which leaves a 10-pixel gap.
        left += 100;
    }
}

void TFormLanMain::BuildMenu() {
    MainMenu1 = new TMainMenu;
    // Turns a member function pointer into an event that captures this.
    auto bind = [this](void (TFormLanMain::*handler)(TObject*)) -> TNotifyEvent {
        return [this, handler](TObject* s) { (this->*handler)(s); };
    };

    File1 = new TMenuItem("File");
    Open1 = AddEntry(File1, "Open", bind(&TFormLanMain::Open1Click));
    Save1 = AddEntry(File1, "Save", bind(&TFormLanMain::Save1Click));
    Login1 = AddEntry(File1, "Login", bind(&TFormLanMain::Login1Click));
    ModifyPSW1 = AddEntry(File1, "Modify PSW", bind(&TFormLanMain::ModifyPSW1Click));
    // A separator with no handler.
    E1 = AddEntry(File1, "-", {});
    Exit1 = AddEntry(File1, "Exit", bind(&TFormLanMain::Exit1Click));

    gui1 = new TMenuItem("GUI");
    GUICONNECT1 = AddEntry(gui1, "Connect All", bind(&TFormLanMain::GUICONNECT1Click));
    GUIDISCONNECT1 = AddEntry(gui1, "Disconnect All", bind(&TFormLanMain::GUIDISCONNECT1Click));

    Configuration1 = new TMenuItem("Config.");
    Setup1 = AddEntry(Configuration1, "Setup", bind(&TFormLanMain::Setup1Click));
    Factory1 = AddEntry(Configuration1, "Factory", bind(&TFormLanMain::Factory1Click));
    GetBoardStatus1 =
        AddEntry(Configuration1, "GetBoardStatus", bind(&TFormLanMain::GetBoardStatus1Click));

    StatusDisp1 = new TMenuItem("StatusDisp");
    PortStatus1 = AddEntry(StatusDisp1, "Port Status", bind(&TFormLanMain::PortStatus1Click));
    GUIVersion1 = AddEntry(StatusDisp1, "GUI Version", bind(&TFormLanMain::GUIVersion1Click));

    Test1 = new TMenuItem("Test");
    // The Test menu is hidden unless the variant shows it; FormCreate applies the same value
    // again.
    Test1->SetVisible(variant_.TestMenuShown);
    SystemSet1 = AddEntry(Test1, "System Set", bind(&TFormLanMain::SystemSet1Click));

    // This order sets the left-to-right order of the menu bar.
    for (TMenuItem* menu : {File1, gui1, Configuration1, StatusDisp1, Test1}) {
        MainMenu1->Add(menu);
    }
    SetMenu(MainMenu1);
}

void TFormLanMain::BindFormEvents() {
    // Wires the form's create, activate and close events to the handlers in LanMain.cpp.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& action) { FormClose(s, action); };
}
