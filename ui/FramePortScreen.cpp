/*
 * Shows a station's live PoE status from the PORTSCRINFO record of a bound csBoardData. Each of
 * the 24 ports gets an LED picture, a class text and a detection text, and the page also shows the
 * power module pictures and the system power LED. Refresh fetches the record and hands its arrays
 * to the Update and Disp methods. Those compare each code with a cache of what was last drawn and
 * redraw only the elements that changed. The Reset and SetAll methods overwrite both controls and
 * caches, so the next refresh redraws whatever differs from the reset value.
 */
#include "FramePortScreen.h"

#include <algorithm>

#include "Boarddata.h"
#include "StationFacts.h"
#include "pictures/Pictures.h"

namespace {

// Buffer size handed to FormatText for the error log texts.
constexpr std::size_t kErrorTextBytes = 80;
constexpr unsigned kLastLedPicture = 3;
// Only the low two bits of a port LED code select its picture, so UpdatePortLeds always passes
// 0..3. Example: code 6 draws picture 2.
constexpr int kPortLedMask = 3;

const char* TableText(const std::array<const char*, TFramePortScr::kTextTableSize>& table,
                      int code) {
    const int last = TFramePortScr::kTextTableSize - 1;
    // A negative or too large code falls to the last entry, "unavailable": code -1 and code 12
    // both give index 8.
    return table[static_cast<std::size_t>(code < 0 || code > last ? last : code)];
}

}  // namespace

const std::array<const char*, TFramePortScr::kTextTableSize> TFramePortScr::ClassTextTable = {
    "Unknown",           "Class 1", "Class 2",      "Class 3",    "Class 4",
    "Undefined Class 0", "Class 0", "Over Current", "unavailable"};

const std::array<const char*, TFramePortScr::kTextTableSize> TFramePortScr::DetectTextTable = {
    "Unknown", "Short Circuit", "Reserved", "RLOW",       "Detect Good",
    "RHIGH",   "Open Circuit",  "Reserved", "unavailable"};

TFramePortScr::TFramePortScr(QWidget* parent) : TFrame(parent) {
    BuildForm();
    FillPictureList(ImageList1);
    // This call must follow BuildForm, which creates the PowerImage controls it collects, and must
    // precede ResetPowerLeds, which draws into them.
    BindPowerImages();
    ResetPowerLeds(kPictureGrey);
    ResetPortLeds(kPictureGrey);
    ModuleType = 1;
    BdData = nullptr;
}

TFramePortScr::~TFramePortScr() = default;

void TFramePortScr::BindPowerImages() {
    PowerImg = {PowerImage1, PowerImage2, PowerImage3, PowerImage4, PowerImage5,
                PowerImage6, PowerImage7, PowerImage8, PowerImage9};
}

void TFramePortScr::DrawPicture(TImage* image, int picture) {
    ImageList1.GetBitmap(picture, &scratch_);
    image->SetPicture(scratch_);
}

void TFramePortScr::ResetPowerLeds(int picture) {
    for (std::size_t i = 0; i < PowerImg.size(); ++i) {
        DrawPicture(PowerImg[i], picture);
        // With the cache set to the drawn picture, the next DispPowerLED redraws each counted
        // picture whose code differs from it.
        PowerLedCache[i] = picture;
    }
    // The system LED has no cache; SystemPowerLED draws it on every call.
    DrawPicture(SysPowerLedImage, picture);
}

void TFramePortScr::ResetPortLeds(int picture) {
    for (std::size_t i = 0; i < PortLedImg.size(); ++i) {
        DrawPicture(PortLedImg[i], picture);
        PortLedCache[i] = picture;
    }
}

void TFramePortScr::SetAllClassText(int index) {
    for (std::size_t i = 0; i < ClassLbl.size(); ++i) {
        ClassLbl[i]->SetCaption(TableText(ClassTextTable, index));
        // The cache becomes 0 whatever index was shown, so the next UpdatePortTexts redraws each
        // port whose code is not 0.
        ClassCache[i] = 0;
    }
}

void TFramePortScr::SetAllDetectText(int index) {
    for (std::size_t i = 0; i < DetectLbl.size(); ++i) {
        DetectLbl[i]->SetCaption(TableText(DetectTextTable, index));
        DetectCache[i] = 0;
    }
}

void TFramePortScr::ClearDisplay() {
    ResetPowerLeds(kPictureGrey);
    ResetPortLeds(kPictureGrey);
    SetAllClassText(0);
    SetAllDetectText(0);
    // Once unbound, a later Refresh shows the message box until SetBoardData binds again.
    BdData = nullptr;
}

void TFramePortScr::SetBoardData(csBoardData* boardData) {
    BdData = boardData;
    Refresh();
}

void TFramePortScr::SetModuleType(int moduleType) {
    ModuleType = std::clamp(moduleType, kMinModuleType, kMaxModuleType);
    ResetPowerLeds(kPictureGrey);
    ResetPortLeds(kPictureGrey);
    if (BdData != nullptr) {
        const PORTSCRINFO* info = BdData->GetPortScrInfo();
        // Port LEDs are only greyed here; the next Refresh redraws each one whose code differs
        // from grey.
        DispPowerLED(info);
        SystemPowerLED(info->SysPowerMode);
    }
    PortPanel1->SetVisible(true);
    PortPanel2->SetVisible(ModuleType >= 2);
    PortPanel3->SetVisible(ModuleType >= 3);
}

void TFramePortScr::Refresh() {
    if (BdData == nullptr) {
        // The box may open inside a reply's refresh; its nested loop keeps ticks and replies
        // running, which may call the page again, and the page stays unbound meanwhile.
        ShowMessage("Port BdData = NULL");
        return;
    }
    const PORTSCRINFO* info = BdData->GetPortScrInfo();
    UpdatePortLeds(info->PortLed);
    UpdatePortTexts(info->PortClass, info->PortDetect);
    DispPowerLED(info);
    SystemPowerLED(info->SysPowerMode);
}

void TFramePortScr::DispPowerLED(const PORTSCRINFO* info) {
    if (info == nullptr) {
        ErrorLog(FormatText(kErrorTextBytes, "Error: DispPowerLED() PwLED=%p",
                            static_cast<const void*>(info))
                     .c_str());
        return;
    }
    // Only the indexes that CountedPowerLeds yields for the module type are drawn; the others keep
    // their last picture, which is grey after SetModuleType.
    for (const int index : CountedPowerLeds(ModuleType)) {
        const auto i = static_cast<std::size_t>(index);
        const int code = info->PowerLed[i];
        if (code != PowerLedCache[i]) {
            DrawPicture(PowerImg[i], code);
            PowerLedCache[i] = code;
        }
    }
}

void TFramePortScr::SystemPowerLED(int mode) {
    // The mode is used directly as a picture index, so only kPowerAbsent..kPowerFault are drawn.
    if (mode < kPowerAbsent || mode > kPowerFault) {
        ErrorLog(FormatText(kErrorTextBytes, "Error: SystemPowerLED() Mode=%d", mode).c_str());
        return;
    }
    DrawPicture(SysPowerLedImage, mode);
}

void TFramePortScr::UpdatePortLeds(const int* codes) {
    for (int port = 0; port < kPorts; ++port) {
        const int code = codes[port] & kPortLedMask;
        const auto i = static_cast<std::size_t>(port);
        if (code != PortLedCache[i]) {
            SetPortLed(port, static_cast<unsigned>(code));
            PortLedCache[i] = code;
        }
    }
}

void TFramePortScr::SetPortLed(int port, unsigned picture) {
    if (port < 0 || port >= kPorts || picture > kLastLedPicture) {
        return;
    }
    DrawPicture(PortLedImg[static_cast<std::size_t>(port)], static_cast<int>(picture));
}

void TFramePortScr::UpdatePortTexts(const int* classCodes, const int* detectCodes) {
    for (int port = 0; port < kPorts; ++port) {
        const auto i = static_cast<std::size_t>(port);
        // Raw codes are compared and cached, so a change between two out-of-range codes redraws
        // the same "unavailable" text.
        if (classCodes[port] != ClassCache[i]) {
            SetClassText(port, classCodes[port]);
            ClassCache[i] = classCodes[port];
        }
        if (detectCodes[port] != DetectCache[i]) {
            SetDetectText(port, detectCodes[port]);
            DetectCache[i] = detectCodes[port];
        }
    }
}

void TFramePortScr::SetClassText(int port, int code) {
    if (port >= 0 && port < kPorts) {
        ClassLbl[static_cast<std::size_t>(port)]->SetCaption(TableText(ClassTextTable, code));
    }
}

void TFramePortScr::SetDetectText(int port, int code) {
    if (port >= 0 && port < kPorts) {
        DetectLbl[static_cast<std::size_t>(port)]->SetCaption(TableText(DetectTextTable, code));
    }
}
