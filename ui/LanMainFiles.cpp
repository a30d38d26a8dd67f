// The window's side of the board data files and the module type file: the checks, the dialogs
// and the messages around the file functions.
#include "BoardFiles.h"
#include "Boarddata.h"
#include "Communication.h"
#include "FrameBoardSetting.h"
#include "LanMain.h"
#include "SaveFailure.h"
#include "StationParts.h"

namespace {

constexpr const char* kBoardFileFilter = "資料檔案|*.dat";
constexpr const char* kBoardFileExt = "dat";

// Tells the operator why a board data file was not read or not saved; false for Ok. A save
// that fails is not reported as saved: the file keeps what it held.
bool TellBoardFileFailure(BoardFileResult result) {
    switch (result) {
        case BoardFileResult::Ok:
            return false;
        case BoardFileResult::NotPoeData:
            ShowMessage("This file is not a PoE data file!!");
            return true;
        default:
            ShowMessage("File Open Failue!!");
            return true;
    }
}

}  // namespace

// Both file operations need a connected shown station before the dialog opens in the working
// folder. True when the operator chose a file.
bool TFormLanMain::RunBoardFileDialog(TFileDialog& dialog) {
    if (CurComm == nullptr) {
        return false;
    }
    if (CurComm->LanState != lsConnected) {
        ShowMessage("The station have to be connected!!");
        return false;
    }
    dialog.DefaultExt = kBoardFileExt;
    dialog.Filter = kBoardFileFilter;
    dialog.InitialDir = workDir_;
    return dialog.Execute();
}

// Loads into the station shown when the dialog closes: poll ticks and socket events go on
// while it is open, and the station may have lost its connection meanwhile.
void TFormLanMain::OpenBoardDataFile() {
    if (!RunBoardFileDialog(*OpenBoardFile)) {
        return;
    }
    if (!ShownStationConnected()) {
        ShowMessage("The station have to be connected!!");
        return;
    }
    AddStatusLine("File opened!!");
    BoardFileRecord record;
    if (TellBoardFileFailure(ReadBoardFile(OpenBoardFile->FileName, record))) {
        return;
    }
    TfmBoardSet->BeginForcedLoad();
    CurComm->PoeData->SetBoardConfig(record.PortMode, record.AcDisconnect, record.DcDisconnect);
    TfmBoardSet->ForcedLoad = false;
}

void TFormLanMain::SaveBoardDataFile() {
    if (!RunBoardFileDialog(*SaveBoardFile)) {
        return;
    }
    BoardFileRecord record;
    TfmBoardSet->CollectAll(record.PortMode, record.AcDisconnect, record.DcDisconnect);
    if (!TellBoardFileFailure(WriteBoardFile(SaveBoardFile->FileName, record))) {
        AddStatusLine("File saved!!");
    }
}

void TFormLanMain::LoadSysInfo() {
    ReadSysInfo(SysInfoPath(workDir_), ModuleType);
}

// Written on every close, changed or not; a file that cannot be written keeps its old contents
// and the operator is told.
void TFormLanMain::SaveSysInfo() {
    const AnsiString path = SysInfoPath(workDir_);
    TellIfNotSaved(path, WriteSysInfo(path, ModuleType));
}
