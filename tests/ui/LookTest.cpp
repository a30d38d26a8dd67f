// How the release build's windows look: every caption shows whole in every form, page and
// dialog, with every text the program sets at run time; the password characters; the window
// centred with its menu bar; the port panels within their page; captions level with their
// neighbours.
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <memory>

#include "FormWalk.h"

namespace {

// The tests use only the helpers of FormWalkFixture and add no setup of their own.
class LookTest : public FormWalkFixture {};

// Where a label's first line of text stands, in its parent's pixels.
QRect TextRect(const QLabel& label) {
    // The width is the advance of the whole text and the height that of one line. The rect is
    // aligned within contentsRect by the label's alignment and moved by the label's position, so
    // its top and centre can be compared with those of neighbouring controls.
    const QFontMetrics metrics(label.font());
    const QSize size(metrics.horizontalAdvance(label.text()), metrics.height());
    return QStyle::alignedRect(Qt::LeftToRight, label.alignment(), size, label.contentsRect())
        .translated(label.pos());
}

// Searches only the direct children and returns the first label with exactly this text, or
// nullptr; callers assert that a label was found.
QLabel* LabelWithText(const QWidget& parent, const QString& text) {
    for (QLabel* label : parent.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

TEST_F(LookTest, EveryCaptionShowsWholeInEveryFormAndDialog) {
    // One station is listed so that the texts depending on it are filled. Faults are collected
    // over all forms and reported together rather than stopping at the first.
    WriteStationList({{"Station1", "127.0.0.1", "47101"}});
    TFormLanMain& w = Open();
    CaptionWalk walk;
    WalkMainWindow(walk, w, "PoE on TCP/IP, Release Ver1.0 !");
    int interval = 150;
    TFormSystemSet settings(&w, &interval);
    settings.Show();
    walk.Check(settings, "system settings dialog");
    EXPECT_TRUE(walk.Faults().empty()) << walk.Faults().size() << " faults:\n" << walk.Report();
}

// Each dialog is opened through the main window's handler. The queued action reads displayText,
// the drawn text, rather than the stored text.
TEST_F(LookTest, PasswordEditsShowEachCharacterAsAStar) {
    TFormLanMain& w = Open();
    std::string login;
    TestSeams::QueueModalAction([&](TForm& form) {
        auto& dialog = dynamic_cast<TFormLogin&>(form);
        dialog.PSW->SetText("secret");
        login = dialog.PSW->displayText().toStdString();
    });
    w.Login1Click(&w);
    EXPECT_EQ(login, "******");

    std::vector<std::string> shown;
    TestSeams::QueueModalAction([&](TForm& form) {
        auto& dialog = dynamic_cast<TFormPassword&>(form);
        for (TEdit* edit : {dialog.psw1, dialog.psw2, dialog.psw3}) {
            shown.push_back(edit->displayText().toStdString());
        }
    });
    w.ModifyPSW1Click(&w);
    // The fixture's file holds "opera" in its first record only, so the editor shows five stars
    // and two empty fields.
    EXPECT_EQ(shown, (std::vector<std::string>{"*****", "", ""})) << "the stored \"opera\"";
}

TEST_F(LookTest, DialogsBelongToTheMainWindow) {
    TFormLanMain& w = Open();
    w.Show();
    std::string login;
    // The check leaves its string empty when the dialog opened next belongs to the main window;
    // otherwise the string describes the fault.
    formwalk::QueueBelongingCheck(login, w);
    w.Login1Click(&w);
    EXPECT_EQ(login, "") << "Login Menu";
    std::string password;
    formwalk::QueueBelongingCheck(password, w);
    w.ModifyPSW1Click(&w);
    EXPECT_EQ(password, "") << "Password Edition";
}

// The window, the tab page, the tab of the page shown and every control that the forms give the
// face colour show one and the same colour; a read-only edit shows it within its sunken frame.
TEST_F(LookTest, OneFaceColourForWindowPagesAndControls) {
    TFormLanMain& w = Open();
    w.Show();
    // The operator logs in first so that the TCP/IP page and its station list are shown before the
    // window is grabbed.
    QueueLogin(kPassword);
    w.Login1Click(&w);
    TFrameClientStatus& list = *w.FrameClientStatus;
    // The window is grabbed once; at() maps each control's point into window pixels and reads that
    // pixel's colour.
    const QImage shown = w.grab().toImage();
    const auto at = [&](const QWidget* control, QPoint point) {
        return QColor(shown.pixel(control->mapTo(&w, point))).name().toStdString();
    };
    // The face colour is sampled in the client area and must be #efefef; every other sample is
    // compared with it.
    const std::string face = at(w.Client(), QPoint(660, 2));
    EXPECT_EQ(face, "#efefef") << "the window";
    QLabel* station = LabelWithText(list, "Station:");
    ASSERT_NE(station, nullptr);
    const QTabBar* tabs = w.Page1->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    const QRect tab = tabs->tabRect(tabs->currentIndex());
    // Each label is sampled at the top of its right-hand column, and the read-only edit 6 pixels
    // in from its right edge, inside its sunken frame.
    const struct {
        const char* name;
        const QWidget* control;
        QPoint point;
    } faced[] = {
        {"tab page", w.pgTcpip, QPoint(600, 300)},
        {"tab page under the list", w.pgTcpip, QPoint(10, 4)},
        {"tab of the page shown, where it joins the page", tabs, tab.bottomLeft() + QPoint(8, 0)},
        {"Module:", w.Label16, QPoint(w.Label16->width() - 1, 0)},
        {"Station:", station, QPoint(station->width() - 1, 0)},
        {"read-only name edit", list.NameEd[0], QPoint(list.NameEd[0]->width() - 6, 10)},
    };
    for (const auto& control : faced) {
        EXPECT_EQ(at(control.control, control.point), face) << control.name;
    }
}

TEST_F(LookTest, MainWindowIsCentredWithItsMenuBar) {
    TFormLanMain& w = Open();
    w.Show();
    const QRect area = w.screen()->availableGeometry();
    const QRect whole = w.frameGeometry();
    // The window's height must be exactly the menu bar plus the client area. Its frame centre may
    // stand at most one pixel from the centre of the screen's available area, to allow for
    // rounding.
    EXPECT_EQ(w.height(), w.menuBar()->height() + w.Client()->height());
    EXPECT_LE(std::abs(whole.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(whole.center().y() - area.center().y()), 1)
        << "window " << whole.y() << ".." << whole.bottom() << ", screen " << area.y() << ".."
        << area.bottom();
}

// The frames stand at the top left of their pages, the station list 8 pixels down; what each
// frame holds shows whole on its page.
TEST_F(LookTest, PagesHoldTheirFramesWhole) {
    TFormLanMain& w = Open();
    w.Show();
    // The station functions are shown so that the port and board pages can be made active and laid
    // out.
    w.ShowStationFunctions(true);
    const struct {
        TTabSheet* page;
        QWidget* frame;
        QPoint place;
    } pages[] = {{w.pgTcpip, w.FrameClientStatus, {0, 8}},
                 {w.pgPortScr, w.TfmPortScr, {0, 0}},
                 {w.pgBoardSet, w.TfmBoardSet, {0, 0}}};
    for (const auto& shown : pages) {
        w.Page1->SetActivePageIndex(shown.page->PageIndex());
        SCOPED_TRACE(shown.page->Caption());
        EXPECT_EQ(shown.frame->pos(), shown.place);
        // childrenRect is in the frame's coordinates; moving it by the frame's position gives the
        // area of the controls in page coordinates.
        const QRect held = shown.frame->childrenRect().translated(shown.frame->pos());
        EXPECT_TRUE(shown.page->rect().contains(held))
            << "page " << shown.page->width() << "x" << shown.page->height() << ", controls to "
            << held.right() << "," << held.bottom();
    }
    // The station list frame has a fixed size of 584 by 461 pixels.
    EXPECT_EQ(w.FrameClientStatus->size(), QSize(584, 461));
    for (TPanel* panel :
         {w.TfmPortScr->PortPanel1, w.TfmPortScr->PortPanel2, w.TfmPortScr->PortPanel3}) {
        EXPECT_TRUE(w.TfmPortScr->rect().contains(panel->geometry()));
    }
}

TEST_F(LookTest, PowerCaptionsStandLevel) {
    TFormLanMain& w = Open();
    std::vector<int> tops;
    // Only non-empty captions count. Nine are expected across the module boxes, and all must share
    // one text top.
    for (TGroupBox* box : w.TfmPortScr->ModuleBox) {
        for (QLabel* caption : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!caption->text().isEmpty()) {
                tops.push_back(TextRect(*caption).top());
            }
        }
    }
    ASSERT_EQ(tops.size(), 9u);
    EXPECT_EQ(std::count(tops.begin(), tops.end(), tops.front()), 9) << "Module 3 \"FAN\" too";
}

TEST_F(LookTest, ModeRowLabelsStandLevelWithTheirItems) {
    TFormLanMain& w = Open();
    TFrameBoardSet& board = *w.TfmBoardSet;
    const char* const rows[] = {"Shut Down", "Auto", "Force"};
    const TPanel* panels[] = {board.PortMode1, board.PortMode2, board.PortMode3};
    for (std::size_t group = 0; group < 3; ++group) {
        // Each mode panel's first radio group is at index group * 8 in ModeGroup. The middle of an
        // item is the group's y plus the centre of that item's rect within the group.
        TRadioGroup* first = board.ModeGroup[group * 8];
        for (int item = 0; item < 3; ++item) {
            SCOPED_TRACE(std::string(rows[item]) + " of group " + std::to_string(group + 1));
            const QLabel* label = LabelWithText(*panels[group], rows[item]);
            ASSERT_NE(label, nullptr);
            const int itemMiddle = first->y() + first->ItemRect(item).center().y();
            // The label's text centre may differ from the item's middle by at most one pixel.
            EXPECT_LE(std::abs(TextRect(*label).center().y() - itemMiddle), 1);
        }
    }
}

}  // namespace
