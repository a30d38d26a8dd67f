// The form description of the board setting page: places, captions, fonts, colours and the
// binding of the controls' events to the page's handlers.
#include "FrameBoardSetting.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 453;
// Top and height of the panels of groups 1..3, indexed by group - 1; the sums leave a small gap
// between panels.
constexpr int kPanelTops[3] = {4, 155, 303};
constexpr int kPanelHeights[3] = {147, 146, 149};
// Left edge of each column's radio group; that column's port number and boxes sit 8 pixels further
// right.
constexpr int kColumnLefts[8] = {84, 121, 158, 195, 232, 269, 306, 344};
constexpr int kModeTop = 22;
constexpr int kAcTop = 98;
constexpr int kDcTop = 120;
// The buttons' starting top, before SetModuleType moves them to fit the visible panels.
constexpr int kFormButtonTop = 120;

TLabel* MakeLabel(QWidget* parent, const AnsiString& caption, int left, int top, int width) {
    auto* label = new TLabel(parent, caption);
    label->SetBounds(left, top, width, 16);
    return label;
}

// Each row label stands level with its item of the radio groups beside it.
void AlignWithItems(TLabel* const (&labels)[3], TRadioGroup* group) {
    for (int item = 0; item < 3; ++item) {
        TLabel* label = labels[item];
        // ItemRect is relative to the radio group, so adding its Top gives the item's middle in
        // panel coordinates, where the labels also sit. Subtracting half the font height then
        // centres the label's text on that item.
        const int middle = group->Top() + group->ItemRect(item).center().y();
        label->SetPosition(label->Left(), middle - label->fontMetrics().height() / 2);
    }
}

}  // namespace

void TFrameBoardSet::BuildForm() {
    SetSize(kFrameWidth, kFrameHeight);

    Label1 = MakeLabel(this, "PoE Board Status", 456, 8, 180);
    Label1->SetSize(180, 24);
    TFont titleFont;
    titleFont.PixelHeight = 19;
    titleFont.Color = clRed;
    titleFont.Bold = true;
    Label1->SetFont(titleFont);

    // All three panels are built whatever the module type; SetModuleType hides the unused ones.
    for (int group = 1; group <= 3; ++group) {
        BuildGroup(group);
    }

    bnSetEnable = new TButton(this, "Set Enable");
    bnSetEnable->SetBounds(464, kFormButtonTop, 75, 33);
    bnSetEnable->OnClick = [this](TObject* sender) { bnSetEnableClick(sender); };
    bnFactory = new TButton(this, "Factory");
    bnFactory->SetBounds(560, kFormButtonTop, 75, 33);
    bnFactory->OnClick = [this](TObject* sender) { bnFactoryClick(sender); };
}

void TFrameBoardSet::BuildGroup(int group) {
    const int row = group - 1;
    auto* panel = new TPanel(this);
    panel->SetBounds(3, kPanelTops[row], 446, kPanelHeights[row]);
    panel->SetColor(clSilver);

    MakeLabel(panel, "PORT:", 8, 4, 70);
    TLabel* const modeLabels[3] = {MakeLabel(panel, "Shut Down", 8, kModeTop + 10, 72),
                                   MakeLabel(panel, "Auto", 8, kModeTop + 30, 72),
                                   MakeLabel(panel, "Force", 8, kModeTop + 50, 72)};
    MakeLabel(panel, "AC Disconnect", 8, kAcTop, 76);
    MakeLabel(panel, "DC Disconnect", 8, kDcTop, 76);

    for (int column = 0; column < kGroupPorts; ++column) {
        // Ports are numbered from 1 across groups: group 2, column 0 is port kGroupPorts + 1,
        // stored at index kGroupPorts.
        const int portNumber = row * kGroupPorts + column + 1;
        const auto port = static_cast<std::size_t>(portNumber - 1);
        const int left = kColumnLefts[column];
        MakeLabel(panel, IntToStr(portNumber), left + 8, 4, 24);

        auto* mode = new TRadioGroup(panel);
        // The items carry no text. The Shut Down, Auto and Force labels to their left name them,
        // and the item index is the port mode.
        for (int item = 0; item < 3; ++item) {
            mode->AddItem("");
        }
        mode->SetBounds(left, kModeTop, 31, 73);
        ModeGroup[port] = mode;

        auto* ac = new TCheckBox(panel);
        ac->SetBounds(left + 8, kAcTop, 20, 20);
        // Tag holds the 1-based port number, which PortOfSender turns back into the index for the
        // shared handler.
        ac->Tag = portNumber;
        ac->OnClick = [this](TObject* sender) { acdd1Click(sender); };
        AcBox[port] = ac;

        auto* dc = new TCheckBox(panel);
        dc->SetBounds(left + 8, kDcTop, 20, 20);
        dc->Tag = portNumber;
        dc->OnClick = [this](TObject* sender) { dcdd1Click(sender); };
        DcBox[port] = dc;
    }

    // The first column's radio group stands for the whole row, since every column uses the same
    // top and height.
    AlignWithItems(modeLabels, ModeGroup[static_cast<std::size_t>(row * kGroupPorts)]);

    auto* set = new TButton(panel, "Set");
    set->SetBounds(397, 96, 41, 41);
    switch (group) {
        case 1:
            PortMode1 = panel;
            bnSet1 = set;
            set->OnClick = [this](TObject* sender) { bnSet1Click(sender); };
            break;
        case 2:
            PortMode2 = panel;
            bnSet2 = set;
            set->OnClick = [this](TObject* sender) { bnSet2Click(sender); };
            break;
        // Any group other than 1 or 2 fills the third panel's slots.
        default:
            PortMode3 = panel;
            bnSet3 = set;
            set->OnClick = [this](TObject* sender) { bnSet3Click(sender); };
            break;
    }
}
