// The scenes of the caption walk, shared by both builds: the main window with each page and
// every text the program sets at run time, and each dialog as the program opens it.
#pragma once

#include <QMessageBox>
#include <string>
#include <vector>

#include "CaptionWalk.h"
#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "LanMain.h"
#include "LanMainFixture.h"
#include "PasswordChg.h"
#include "Syslogin.h"
#include "SystemSet.h"
#include "TestSeams.h"
#include "fmClientStatus.h"

namespace formwalk {

// Names as the operator may type them (at most 8 characters), the longest first in each kind.
inline const std::vector<std::string> kTypedNames = {"", "STATION8", "ABCDEFGH", "Station8",
                                                     "88888888"};
// Names no 73-pixel button can hold: eight of the widest capital, and the longest that a
// station list line can carry. They are cut at their button and their edit.
inline const std::vector<std::string> kOverlongNames = {"WWWWWWWW", std::string(70, 'N')};
inline const char* const kLongestAddress = "255.255.255.255";
inline const char* const kLongestPort = "65535";
constexpr int kClassCodes = 10;  // 0..8 and one beyond the table

// Names each of `controls` by `name` and its number, from 1.
template <class Controls>
void NameEach(CaptionWalk& walk, const Controls& controls, const char* name) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        walk.Name(controls[i], name + std::to_string(i + 1));
    }
}

inline void NameControls(CaptionWalk& walk, TFormLanMain& w) {
    walk.Name(w.GroupBox1, "GroupBox1");
    walk.Name(w.Page1, "Page1");
    walk.Name(w.Label16, "Label16");
    walk.Name(w.Label5, "Label5");
    walk.Name(w.cmModule, "cmModule");
    NameEach(walk, w.bnLanSec, "bnLanSec");
    NameEach(walk, w.StationNumberLabel, "station number label ");
    TFrameClientStatus& list = *w.FrameClientStatus;
    walk.Name(&list, "FrameClientStatus");
    walk.Name(list.Label18, "Label18");
    walk.Name(list.Label17, "Label17");
    walk.Name(list.bnEdit, "bnEdit");
    walk.Name(list.bnView, "bnView");
    walk.Name(list.Button1, "Button1 (Chang Browse)");
    NameEach(walk, list.NameEd, "edStName");
    NameEach(walk, list.AddressEd, "edAddress");
    NameEach(walk, list.PortEd, "edPort");
    NameEach(walk, list.CallIEBtn, "bnCallIE");
    TFramePortScr& port = *w.TfmPortScr;
    walk.Name(&port, "TfmPortScr");
    walk.Name(port.Label4, "Label4");
    walk.Name(port.Label54, "Label54");
    walk.Name(port.LabelSysPower, "Sys. Power label");
    walk.Name(port.PowerPanel, "PowerPanel");
    walk.Name(port.PortPanel1, "PortPanel1");
    walk.Name(port.PortPanel2, "PortPanel2");
    walk.Name(port.PortPanel3, "PortPanel3");
    NameEach(walk, port.ModuleBox, "Module ");
    NameEach(walk, port.ClassLbl, "ClassStatus");
    NameEach(walk, port.DetectLbl, "DetectStatus");
    TFrameBoardSet& board = *w.TfmBoardSet;
    walk.Name(&board, "TfmBoardSet");
    walk.Name(board.Label1, "Label1");
    walk.Name(board.bnSetEnable, "bnSetEnable");
    walk.Name(board.bnFactory, "bnFactory");
    walk.Name(board.PortMode1, "PortMode1");
    walk.Name(board.PortMode2, "PortMode2");
    walk.Name(board.PortMode3, "PortMode3");
}

inline void ShowNames(TFormLanMain& w, const std::string& name) {
    for (std::size_t i = 0; i < w.bnLanSec.size(); ++i) {
        w.FrameClientStatus->NameEd[i]->SetText(name);
        w.FrameClientStatus->AddressEd[i]->SetText(kLongestAddress);
        w.FrameClientStatus->PortEd[i]->SetText(kLongestPort);
        w.bnLanSec[i]->SetCaption(name);
    }
}

// The station list page with every name, enabled and disabled station buttons, one down.
inline void WalkStationList(CaptionWalk& walk, TFormLanMain& w) {
    w.Page1->SetActivePageIndex(w.pgTcpip->PageIndex());
    for (const std::string& name : kTypedNames) {
        ShowNames(w, name);
        w.bnLanSec[0]->SetEnabled(true);
        w.bnLanSec[0]->SetDown(true);
        walk.Check(w, "station list, name \"" + name + "\"");
    }
    for (std::size_t i = 0; i < w.bnLanSec.size(); ++i) {
        walk.AllowCut(w.bnLanSec[i]);
        walk.AllowCut(w.FrameClientStatus->NameEd[i]);
    }
    for (const std::string& name : kOverlongNames) {
        ShowNames(w, name);
        walk.Check(w, "station list, name of " + std::to_string(name.size()) + " characters");
    }
    walk.ForgetCuts();
    ShowNames(w, "");
}

// The port status page for each module type, with each class and detection text in turn.
inline void WalkPortPage(CaptionWalk& walk, TFormLanMain& w) {
    TFramePortScr& port = *w.TfmPortScr;
    w.Page1->SetActivePageIndex(w.pgPortScr->PageIndex());
    walk.Check(w, "port page, form captions");
    const int undefinedClass0 = 5;
    for (int type = 1; type <= 3; ++type) {
        port.SetModuleType(type);
        for (int code = 0; code < kClassCodes; ++code) {
            for (int p = 0; p < kPorts; ++p) {
                port.SetClassText(p, code);
                port.SetDetectText(p, code);
                if (code == undefinedClass0) {
                    walk.AllowCut(port.ClassLbl[static_cast<std::size_t>(p)]);
                }
            }
            walk.Check(w, "port page, module type " + std::to_string(type) + ", code " +
                              std::to_string(code));
            walk.ForgetCuts();
        }
    }
}

inline void WalkBoardPage(CaptionWalk& walk, TFormLanMain& w) {
    TFrameBoardSet& board = *w.TfmBoardSet;
    w.Page1->SetActivePageIndex(w.pgBoardSet->PageIndex());
    for (int type = 1; type <= 3; ++type) {
        board.SetModuleType(type);
        walk.Check(w, "board page, module type " + std::to_string(type) + ", Set Enable");
        board.EnableEdit();
        walk.Check(w, "board page, module type " + std::to_string(type) + ", Set Disable");
    }
}

inline void WalkModuleTypes(CaptionWalk& walk, TFormLanMain& w) {
    for (int item = 0; item < w.cmModule->count(); ++item) {
        w.cmModule->SetItemIndex(item);
        walk.Check(w, "module type box, item " + std::to_string(item));
    }
}

// The main window as it opens, locked.
inline void WalkLockedWindow(CaptionWalk& walk, TFormLanMain& w) {
    NameControls(walk, w);
    w.Show();
    walk.Check(w, "locked");
}

// The main window after the login, with the station functions on so that every page shows.
inline void WalkPages(CaptionWalk& walk, TFormLanMain& w) {
    w.ShowStationFunctions(true);
    WalkStationList(walk, w);
    WalkPortPage(walk, w);
    WalkBoardPage(walk, w);
    WalkModuleTypes(walk, w);
}

// Walks the next modal form that the program opens.
inline void QueueWalk(CaptionWalk& walk, const std::string& scene) {
    TestSeams::QueueModalAction([&walk, scene](TForm& form) { walk.Check(form, scene); });
}

inline void WalkDialogs(CaptionWalk& walk, TFormLanMain& w) {
    QueueWalk(walk, "login dialog");
    w.Login1Click(&w);
    QueueWalk(walk, "password dialog");
    w.ModifyPSW1Click(&w);
}

// A message box as the program shows one: its text must show whole.
inline void WalkMessage(CaptionWalk& walk, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, "Corvane", QString::fromStdString(text), QMessageBox::Ok);
    box.show();
    walk.Check(box, "message \"" + text + "\"");
}

}  // namespace formwalk

// The caption walk that both builds' main windows share.
class FormWalkFixture : public LanMainFixture {
  protected:
    // Walks `w` as it opens, locked; logs in and walks every page and the dialogs of its
    // menus; then the message that names the build's `version`.
    void WalkMainWindow(CaptionWalk& walk, TFormLanMain& w, const std::string& version) {
        formwalk::WalkLockedWindow(walk, w);
        QueueLogin(kPassword);
        w.Login1Click(&w);
        formwalk::WalkPages(walk, w);
        formwalk::WalkDialogs(walk, w);
        formwalk::WalkMessage(walk, version);
    }
};
