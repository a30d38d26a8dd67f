// The port status page: live LEDs, PoE class and detection texts of the 24 ports, the power
// module pictures and the system power LED of the station being shown.
#pragma once

#include <array>

#include "Generalfun.h"
#include "StationFacts.h"
#include "StationViews.h"
#include "Vcl.h"

struct PORTSCRINFO;

class TFramePortScr : public TFrame, public PortStatusView {
  public:
    static constexpr int kPowerImages = 9;
    static constexpr int kTextTableSize = 9;
    // The texts of class and detection codes; a code outside the table shows the last entry.
    static const std::array<const char*, kTextTableSize> ClassTextTable;
    static const std::array<const char*, kTextTableSize> DetectTextTable;

    // Built with the tab sheet that holds it; unbound, laid out for module type 1.
    explicit TFramePortScr(QWidget* parent);
    ~TFramePortScr() override;

    // Controls of the form description that the main window and tests reach.
    TLabel* Label4 = nullptr;   // the title
    TLabel* Label54 = nullptr;  // caption under Module 3's second power picture
    TLabel* LabelSysPower = nullptr;
    TImage* SysPowerLedImage = nullptr;
    TPanel* PowerPanel = nullptr;
    std::array<TGroupBox*, 3> ModuleBox{};  // "Module 1" .. "Module 3"
    TImage* PowerImage1 = nullptr;
    TImage* PowerImage2 = nullptr;
    TImage* PowerImage3 = nullptr;
    TImage* PowerImage4 = nullptr;
    TImage* PowerImage5 = nullptr;
    TImage* PowerImage6 = nullptr;
    TImage* PowerImage7 = nullptr;
    TImage* PowerImage8 = nullptr;
    TImage* PowerImage9 = nullptr;
    TPanel* PortPanel1 = nullptr;
    TPanel* PortPanel2 = nullptr;
    TPanel* PortPanel3 = nullptr;
    TImageList ImageList1{32, 32};

    // The controls by index (power index, port index 0..23).
    std::array<TImage*, kPowerImages> PowerImg{};
    std::array<TImage*, kPorts> PortLedImg{};
    std::array<TLabel*, kPorts> ClassLbl{};
    std::array<TLabel*, kPorts> DetectLbl{};

    // The code last drawn into each element; an element is redrawn only when its code changes.
    std::array<int, kPowerImages> PowerLedCache{};
    std::array<int, kPorts> PortLedCache{};
    std::array<int, kPorts> ClassCache{};   // as received, not clamped
    std::array<int, kPorts> DetectCache{};  // as received, not clamped

    csBoardData* BdData = nullptr;  // not owned
    // Where the texts of internal misuse go; the main window sets its build's routine.
    ErrorLogRoutine ErrorLog = &NoErrorLog;
    int ModuleType = 1;  // 1..3

    // PortStatusView
    // All pictures grey, all texts "Unknown", then unbound; layout and module type stay.
    void ClearDisplay() override;
    // Binds the board data and draws it (Refresh).
    void SetBoardData(csBoardData* boardData) override;
    // Clamps to 1..3, greys every LED, redraws the power pictures of a bound board data and
    // shows the port panels of the type.
    void SetModuleType(int moduleType) override;
    // Redraws what changed; unbound: the message box "Port BdData = NULL".
    void Refresh() override;

    void ResetPowerLeds(int picture);
    void ResetPortLeds(int picture);
    void SetAllClassText(int index);
    void SetAllDetectText(int index);
    // The power pictures that the module type counts; a null record goes to ErrorLog.
    void DispPowerLED(const PORTSCRINFO* info);
    // Draws mode 0..2 into the system power LED every time; other modes go to ErrorLog.
    void SystemPowerLED(int mode);
    void UpdatePortLeds(const int* codes);
    // A port outside 0..23 or a picture above 3 is ignored; the cache is left alone.
    void SetPortLed(int port, unsigned picture);
    void UpdatePortTexts(const int* classCodes, const int* detectCodes);
    void SetClassText(int port, int code);
    void SetDetectText(int port, int code);

  private:
    void BuildForm();
    void BindPowerImages();
    void DrawPicture(TImage* image, int picture);

    TBitmap scratch_;
};
