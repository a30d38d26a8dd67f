// The board setting page: the mode and the AC and DC Disconnect options of the 24 ports of
// the station being shown, edited one group of eight ports at a time.
#pragma once

#include <array>

#include "StationFacts.h"
#include "StationViews.h"
#include "Vcl.h"

class TFrameBoardSet : public TFrame, public BoardSettingView {
  public:
    // Built with the tab sheet that holds it: module type 3, not editing, no mode selected,
    // every box unchecked, unbound.
    explicit TFrameBoardSet(QWidget* parent);
    ~TFrameBoardSet() override;

    // Controls of the form description.
    TLabel* Label1 = nullptr;  // the title
    TPanel* PortMode1 = nullptr;
    TPanel* PortMode2 = nullptr;
    TPanel* PortMode3 = nullptr;
    TButton* bnSet1 = nullptr;
    TButton* bnSet2 = nullptr;
    TButton* bnSet3 = nullptr;
    TButton* bnSetEnable = nullptr;
    TButton* bnFactory = nullptr;
    // opmode1..24, acdd1..24, dcdd1..24 by port index; the boxes carry Tag = port number.
    std::array<TRadioGroup*, kPorts> ModeGroup{};
    std::array<TCheckBox*, kPorts> AcBox{};
    std::array<TCheckBox*, kPorts> DcBox{};

    csBoardData* BdData = nullptr;        // not owned; kept by ResetControls
    int ModuleType = kModuleType24Ports;  // as last given, unclamped
    bool Editing = false;
    // While set, loads overwrite the controls also while editing. Set by BeginForcedLoad;
    // the caller clears it after its load.
    bool ForcedLoad = false;

    // BoardSettingView
    void SetBoardData(csBoardData* boardData) override;  // binds, then LoadFromBoard
    // Lays the page out for 1 (1 or less), 2 or 3 (3 or more) groups; ends editing.
    void SetModuleType(int moduleType) override;
    // Shows the bound board data's configuration, unless editing without a forced load.
    void LoadFromBoard() override;

    void EnableEdit();   // panels enabled, caption "Set Disable"
    void DisableEdit();  // panels disabled, caption "Set Enable"
    void BeginForcedLoad();
    // All 24 ports as shown: item index (-1 for none), AC and DC as 0 or 1.
    void CollectAll(int modes[kPorts], int ac[kPorts], int dc[kPorts]) const;
    // Every port Shut Down with both boxes clear, not editing; the binding stays.
    void ResetControls();
    // Hands group 1..3 to the board data; returns its result (-1 when nothing is bound).
    int SendGroupSetting(int group);
    // With both boxes of the port checked, clears the other one.
    void ExcludeDcDisconnect(int port);
    void ExcludeAcDisconnect(int port);

    // Handlers of the form description.
    void bnSetEnableClick(TObject* Sender);
    void bnFactoryClick(TObject* Sender);
    void bnSet1Click(TObject* Sender);
    void bnSet2Click(TObject* Sender);
    void bnSet3Click(TObject* Sender);
    void acdd1Click(TObject* Sender);  // every AC box
    void dcdd1Click(TObject* Sender);  // every DC box

  private:
    void BuildForm();
    void BuildGroup(int group);
    void ShowGroup(TPanel* panel);
    void SetPanelsEditing(bool on);
};
