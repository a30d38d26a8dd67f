/*
 * Drives the board setting page, which shows the mode radio groups and the AC and DC Disconnect
 * boxes of the 24 ports in up to three panels. A bound csBoardData supplies the configuration
 * through LoadFromBoard and gets one group's controls through SendGroupSetting. The Editing flag
 * is toggled by the Set Enable button. It enables the panels and stops loads from overwriting the
 * user's edits. ForcedLoad lets a load through anyway, and bnFactoryClick sets it around the
 * factory reset. The box handlers keep the two boxes of a port from both staying checked.
 */
#include "FrameBoardSetting.h"

#include "Boarddata.h"

namespace {

// Top of the Set Enable and Factory buttons below one, two or three visible panels; SetModuleType
// picks one.
constexpr int kTopOneGroup = 120;
constexpr int kTopTwoGroups = 264;
constexpr int kTopThreeGroups = 416;
constexpr int kFactoryModuleType = kModuleType24Ports;  // the factory button restores all 24

// The port index a box's handler acts on: its Tag - 1, or -1 for anything else.
int PortOfSender(TObject* sender) {
    const auto* control = dynamic_cast<TControl*>(sender);
    // Only a control whose Tag is 1..kPorts maps to a port, so a handler fired by anything else
    // gets -1, which the Exclude methods ignore.
    if (control == nullptr || control->Tag < 1 || control->Tag > kPorts) {
        return -1;
    }
    return control->Tag - 1;
}

}  // namespace

TFrameBoardSet::TFrameBoardSet(QWidget* parent) : TFrame(parent) {
    BuildForm();
    ModuleType = kModuleType24Ports;
    Editing = false;
    ForcedLoad = false;
    // DisableEdit also disables and greys all three panels, so the page starts read-only.
    DisableEdit();
}

TFrameBoardSet::~TFrameBoardSet() = default;

void TFrameBoardSet::SetPanelsEditing(bool on) {
    for (TPanel* panel : {PortMode1, PortMode2, PortMode3}) {
        panel->SetEnabled(on);
        panel->SetColor(on ? clMoneyGreen : clSilver);
    }
}

void TFrameBoardSet::EnableEdit() {
    Editing = true;
    bnSetEnable->SetCaption("Set Disable");
    SetPanelsEditing(true);
}

void TFrameBoardSet::DisableEdit() {
    Editing = false;
    bnSetEnable->SetCaption("Set Enable");
    SetPanelsEditing(false);
}

void TFrameBoardSet::BeginForcedLoad() {
    ForcedLoad = true;
    EnableEdit();
}

void TFrameBoardSet::bnSetEnableClick(TObject*) {
    if (Editing) {
        DisableEdit();
    } else {
        EnableEdit();
    }
}

void TFrameBoardSet::ShowGroup(TPanel* panel) {
    panel->SetVisible(true);
    panel->SetEnabled(false);
    panel->SetColor(clSilver);
}

void TFrameBoardSet::SetModuleType(int moduleType) {
    // Editing ends without SetPanelsEditing: ShowGroup disables and greys each panel it shows, and
    // the hidden panels keep their state.
    Editing = false;
    bnSetEnable->SetCaption("Set Enable");
    ModuleType = moduleType;

    ShowGroup(PortMode1);
    PortMode2->SetVisible(false);
    PortMode3->SetVisible(false);
    // Example: moduleType 2 shows panels 1 and 2 and puts the buttons at 264; 0 or less acts as 1,
    // and 4 or more acts as 3.
    int buttonTop = kTopOneGroup;
    if (moduleType >= 2) {
        ShowGroup(PortMode2);
        buttonTop = kTopTwoGroups;
    }
    if (moduleType >= 3) {
        ShowGroup(PortMode3);
        buttonTop = kTopThreeGroups;
    }
    bnSetEnable->SetPosition(bnSetEnable->Left(), buttonTop);
    bnFactory->SetPosition(bnFactory->Left(), buttonTop);
}

void TFrameBoardSet::SetBoardData(csBoardData* boardData) {
    BdData = boardData;
    LoadFromBoard();
}

void TFrameBoardSet::LoadFromBoard() {
    // Without this return, a repeated load would wipe the user's unsent edits; while editing, only
    // a forced load gets through.
    if (Editing && !ForcedLoad) {
        return;
    }
    if (BdData == nullptr) {
        // As on the port page: this box may open inside a reply's load, with ticks and
        // replies still handled by its nested loop.
        ShowMessage("Board BdData = NULL");
        return;
    }
    const BOARDSETINFO* config = BdData->GetBoardConfig();
    for (std::size_t i = 0; i < kPorts; ++i) {
        // Only controls that differ are touched, so a repeated load of the same data fires no
        // click handlers.
        if (ModeGroup[i]->ItemIndex() != config->PortMode[i]) {
            ModeGroup[i]->SetItemIndex(config->PortMode[i]);  // clamped to -1..2
        }
        // Each change runs the box's click handler, so AC and DC stay exclusive: with both
        // set in the board data, DC is checked last and wins.
        if (static_cast<int>(AcBox[i]->Checked()) != config->AcDisconnect[i]) {
            AcBox[i]->SetChecked(config->AcDisconnect[i] != 0);
        }
        if (static_cast<int>(DcBox[i]->Checked()) != config->DcDisconnect[i]) {
            DcBox[i]->SetChecked(config->DcDisconnect[i] != 0);
        }
    }
}

void TFrameBoardSet::CollectAll(int modes[kPorts], int ac[kPorts], int dc[kPorts]) const {
    for (std::size_t i = 0; i < kPorts; ++i) {
        modes[i] = ModeGroup[i]->ItemIndex();
        ac[i] = AcBox[i]->Checked() ? 1 : 0;
        dc[i] = DcBox[i]->Checked() ? 1 : 0;
    }
}

void TFrameBoardSet::ResetControls() {
    for (std::size_t i = 0; i < kPorts; ++i) {
        ModeGroup[i]->SetItemIndex(0);
        AcBox[i]->SetChecked(false);
        DcBox[i]->SetChecked(false);
    }
    Editing = false;
    DisableEdit();
}

int TFrameBoardSet::SendGroupSetting(int group) {
    if (BdData == nullptr) {
        return -1;
    }
    // Group 2 starts at index kGroupPorts and group 3 at twice that. Any other number, 1 included,
    // starts at 0, while BoardDataSetting still gets the group as given.
    const int first = group == 2 ? kGroupPorts : (group == 3 ? 2 * kGroupPorts : 0);
    int modes[kGroupPorts];
    int ac[kGroupPorts];
    int dc[kGroupPorts];
    for (int k = 0; k < kGroupPorts; ++k) {
        const auto i = static_cast<std::size_t>(first + k);
        modes[k] = ModeGroup[i]->ItemIndex();
        ac[k] = AcBox[i]->Checked() ? 1 : 0;
        dc[k] = DcBox[i]->Checked() ? 1 : 0;
    }
    return BdData->BoardDataSetting(group, modes, ac, dc);
}

void TFrameBoardSet::bnSet1Click(TObject*) {
    SendGroupSetting(1);
}
void TFrameBoardSet::bnSet2Click(TObject*) {
    SendGroupSetting(2);
}
void TFrameBoardSet::bnSet3Click(TObject*) {
    SendGroupSetting(3);
}

void TFrameBoardSet::bnFactoryClick(TObject*) {
    if (Application->MessageBox("Are you sure to use Default value?", "Comfirm", MB_YESNO) !=
        IDYES) {
        return;
    }
    if (BdData == nullptr) {
        ShowMessage("Board BdData = NULL at bnFactoryClick");
        return;
    }
    // The flag lets LoadFromBoard overwrite the controls while editing, for as long as
    // FactorySetting runs. It is cleared afterwards, but editing stays enabled.
    BeginForcedLoad();
    BdData->FactorySetting(kFactoryModuleType);
    ForcedLoad = false;
}

void TFrameBoardSet::ExcludeDcDisconnect(int port) {
    if (port < 0 || port >= kPorts) {
        return;
    }
    const auto i = static_cast<std::size_t>(port);
    // Unchecking DC fires its own handler, which finds only AC checked and does nothing, so the
    // two handlers do not call each other in a loop.
    if (AcBox[i]->Checked() && DcBox[i]->Checked()) {
        DcBox[i]->SetChecked(false);
    }
}

void TFrameBoardSet::ExcludeAcDisconnect(int port) {
    if (port < 0 || port >= kPorts) {
        return;
    }
    const auto i = static_cast<std::size_t>(port);
    if (AcBox[i]->Checked() && DcBox[i]->Checked()) {
        AcBox[i]->SetChecked(false);
    }
}

void TFrameBoardSet::acdd1Click(TObject* Sender) {
    ExcludeDcDisconnect(PortOfSender(Sender));
}
void TFrameBoardSet::dcdd1Click(TObject* Sender) {
    ExcludeAcDisconnect(PortOfSender(Sender));
}
