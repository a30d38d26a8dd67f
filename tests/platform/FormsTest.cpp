/*
 * Tests how TForm dialogs behave when run modally, shown, placed and destroyed. Modal runs come in
 * two kinds: scripted ones, where TestSeams::QueueModalAction hands the opened form to a callback,
 * and real loops under a RealModals object, where WhenModalOpens callbacks send real clicks and
 * closes. Each test gets a fresh DialogForm without an owner, and the fixture's unique_ptr deletes
 * it at teardown. The checks cover the order of modal result, click handler, OnClose and return
 * value, and the blocking of other windows while a modal form is open. They also cover nesting,
 * default buttons, client geometry, centring, dialog parenting and deletion by an owner.
 */
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Forms.h"
#include "Menus.h"
#include "RealModals.h"
#include "TestSeams.h"
#include "Wait.h"

namespace {

// A small dialog: an edit, an "OK" button with a modal result and a plain "Apply" button.
class DialogForm : public TForm {
  public:
    // All three controls are children of Client(), so their bounds are measured from the client
    // area. Only OK carries a modal result; clicking Apply leaves a modal form open.
    explicit DialogForm(TObject* owner) : TForm(owner) {
        SetClientSize(200, 120);
        Value = new TEdit(Client());
        Value->SetBounds(10, 10, 80, 21);
        Ok = new TButton(Client(), "OK");
        Ok->SetBounds(10, 60, 75, 25);
        Ok->ModalResult = mrOk;
        Apply = new TButton(Client(), "Apply");
        Apply->SetBounds(100, 60, 75, 25);
    }
    TEdit* Value;
    TButton* Ok;
    TButton* Apply;
};

class FormsTest : public ::testing::Test {
  protected:
    // The dialog has no owner, so the fixture alone owns it; the last test deletes it early
    // through reset().
    std::unique_ptr<DialogForm> dialog = std::make_unique<DialogForm>(nullptr);
};

TEST_F(FormsTest, ModalResultIsSetBeforeTheHandlerAndReturnedAfterIt) {
    std::vector<std::string> order;
    dialog->Ok->OnClick = [&](TObject*) {
        order.push_back("handler sees result " + std::to_string(dialog->ModalResult()));
        order.push_back(dialog->isVisible() ? "open during handler" : "closed during handler");
    };
    dialog->OnClose = [&](TObject*, TCloseAction&) { order.push_back("closed"); };
    // The queued action runs once ShowModal has opened the form and receives that form as a TForm.
    // The cast relies on the form being this DialogForm.
    TestSeams::QueueModalAction([](TForm& form) { static_cast<DialogForm&>(form).Ok->Click(); });
    const int result = dialog->ShowModal();
    order.push_back("returned " + std::to_string(result));
    // The order means the modal result (mrOk, shown as 1) is set before OnClick runs. The form
    // stays open through the handler, OnClose follows it, and only then does ShowModal return the
    // same value.
    EXPECT_EQ(order, (std::vector<std::string>{"handler sees result 1", "open during handler",
                                               "closed", "returned 1"}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Modal());
}

TEST_F(FormsTest, RealModalLoopClosesAfterTheHandlerOfTheModalButton) {
    RealModals real;
    bool openInHandler = false;
    // The handler records whether the form was still both visible and modal when the real click
    // arrived.
    dialog->Ok->OnClick = [&](TObject*) { openInHandler = dialog->isVisible() && dialog->Modal(); };
    WhenModalOpens([&](QWidget& modal) {
        EXPECT_EQ(&modal, dialog.get());
        QTest::mouseClick(dialog->Ok, Qt::LeftButton);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(openInHandler);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FormsTest, RealModalLoopKeepsHandlingEventsAndTheCallerGoesOnAfterIt) {
    RealModals real;
    std::vector<std::string> order;
    WhenModalOpens([&](QWidget&) {
        order.push_back("event while open");
        dialog->Value->SetText("typed");
        QTest::mouseClick(dialog->Apply, Qt::LeftButton);  // no modal result: stays open
        EXPECT_TRUE(dialog->isVisible());
        // Closing without any modal result set makes ShowModal return mrCancel, as the next checks
        // expect.
        dialog->Close();
    });
    dialog->Apply->OnClick = [&](TObject*) { order.push_back("apply"); };
    const int result = dialog->ShowModal();
    order.push_back("after ShowModal");
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(dialog->Value->Text(), "typed");
    EXPECT_EQ(order, (std::vector<std::string>{"event while open", "apply", "after ShowModal"}));
}

TEST_F(FormsTest, CloseBoxOfAModalFormGivesCancelUnlessOnCloseRefuses) {
    RealModals real;
    int closes = 0;
    // The first OnClose refuses with caNone and queues a second close. The second call leaves the
    // action alone, so the form closes and ShowModal gives mrCancel after two OnClose calls.
    dialog->OnClose = [&](TObject*, TCloseAction& action) {
        if (++closes == 1) {
            action = caNone;
            // Queued from inside the refused close, this callback finds the dialog still shown
            // with no modal result and closes it again.
            WhenModalOpens([&](QWidget&) {
                EXPECT_TRUE(dialog->isVisible()) << "OnClose kept it open";
                EXPECT_EQ(dialog->ModalResult(), mrNone);
                dialog->close();
            });
        }
    };
    WhenModalOpens([&](QWidget&) { dialog->close(); });  // the window's close box
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(closes, 2);
}

// With no queued action, a scripted ShowModal closes at once as the close box would, returning
// mrCancel and calling OnClose exactly once.
TEST_F(FormsTest, ScriptedModalWithoutActionClosesAsByTheCloseBox) {
    int closes = 0;
    dialog->OnClose = [&](TObject*, TCloseAction& action) {
        ++closes;
        action = caFree;  // treated as caHide: the creator deletes the form
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(dialog->isVisible());
    // caFree did not delete the form, so it can be run modally a second time.
    EXPECT_EQ(dialog->ShowModal(), mrCancel) << "the form lives on and can run again";
}

TEST_F(FormsTest, ScriptedActionRunsWhileTheFormIsOpenAndBlocksOtherWindows) {
    TForm owner(nullptr);
    auto* ownerButton = new TButton(owner.Client(), "Login");
    auto* menu = new TMainMenu;
    auto* file = new TMenuItem("File");
    auto* login = new TMenuItem("Login");
    file->Add(login);
    menu->Add(file);
    owner.SetMenu(menu);
    // Both the owner's button and its menu item must be reachable beforehand, so that their
    // blocking during the modal run is meaningful.
    ASSERT_TRUE(ownerButton->Reachable());
    ASSERT_TRUE(login->Reachable());
    bool seen = false;
    TestSeams::QueueModalAction([&](TForm& form) {
        seen = true;
        EXPECT_EQ(&form, dialog.get());
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Modal());
        EXPECT_TRUE(dialog->Ok->Reachable());
        EXPECT_FALSE(ownerButton->Reachable());
        EXPECT_FALSE(login->Reachable());
    });
    dialog->ShowModal();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ownerButton->Reachable());
    EXPECT_TRUE(login->Reachable());
}

TEST_F(FormsTest, ModalFormsNest) {
    DialogForm inner(nullptr);
    std::vector<int> results;
    // Trace: the outer action queues the inner action, then runs inner modally. The inner action
    // clicks inner's OK, so mrOk is pushed first. The outer action then ends with no click, so the
    // outer ShowModal closes as by the close box and pushes mrCancel.
    TestSeams::QueueModalAction([&](TForm&) {
        TestSeams::QueueModalAction([&](TForm& form) {
            EXPECT_FALSE(dialog->Ok->Reachable()) << "the inner form blocks the outer one";
            EXPECT_TRUE(dialog->isVisible());
            static_cast<DialogForm&>(form).Ok->Click();
        });
        results.push_back(inner.ShowModal());
        EXPECT_TRUE(dialog->Ok->Reachable());
    });
    results.push_back(dialog->ShowModal());
    EXPECT_EQ(results, (std::vector<int>{mrOk, mrCancel}));
}

TEST_F(FormsTest, EnterPressesTheDefaultButtonAndAFocusedButtonItself) {
    int okPresses = 0;
    int applyPresses = 0;
    // Removing OK's modal result keeps the dialog open, so both Enter presses land on a shown
    // form.
    dialog->Ok->ModalResult = mrNone;
    dialog->Ok->SetDefault(true);
    dialog->Ok->OnClick = [&](TObject*) { ++okPresses; };
    dialog->Apply->OnClick = [&](TObject*) { ++applyPresses; };
    dialog->Show();
    dialog->Value->setFocus();
    // Enter in the edit presses the default button; Enter on the focused Apply presses Apply alone
    // and leaves OK's count at 1.
    QTest::keyClick(dialog->Value, Qt::Key_Return);
    EXPECT_EQ(okPresses, 1);
    dialog->Apply->setFocus();
    QTest::keyClick(dialog->Apply, Qt::Key_Return);
    EXPECT_EQ(applyPresses, 1);
    EXPECT_EQ(okPresses, 1);
}

TEST_F(FormsTest, ClientAreaLiesBelowTheMenuBar) {
    auto* menu = new TMainMenu;
    menu->Add(new TMenuItem("File"));
    dialog->SetMenu(menu);
    // The client size excludes the menu bar, and control positions stay relative to the client
    // area.
    dialog->SetClientSize(903, 609);
    dialog->Show();
    EXPECT_EQ(dialog->Client()->size(), QSize(903, 609));
    EXPECT_GE(dialog->Client()->y(), dialog->menuBar()->height());
    auto* control = new TLabel(dialog->Client(), "Status:");
    control->SetPosition(678, 120);
    EXPECT_EQ(control->Left(), 678);
    EXPECT_EQ(control->Top(), 120);
}

TEST_F(FormsTest, CentredFormIsShownInTheMiddleOfItsScreen) {
    dialog->SetClientSize(257, 153);
    dialog->CenterOnScreen();
    dialog->Show();
    const QRect area = dialog->screen()->availableGeometry();
    const QRect frame = dialog->frameGeometry();
    // Two pixels of slack allow for rounding of the centre and of the frame size.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 2);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 2);
}

// A modal form is a dialog window (the kind that a window system keeps above its owner) of the
// window it opens over, in the middle of that window's frame and of its own size: the window of
// its owner, else the main window; the modal form on top when it opens from inside one.
TEST_F(FormsTest, AModalFormIsADialogWindowOfTheWindowItOpensOver) {
    TForm* main = nullptr;
    // The main form comes from Application->CreateForm and is destroyed by DestroyForms at the
    // end.
    Application->CreateForm(main);
    main->SetClientSize(600, 400);
    main->Show();
    main->move(30, 40);
    TForm owner(nullptr);
    owner.SetClientSize(500, 300);
    owner.Show();
    owner.move(400, 300);
    struct Seen {
        Qt::WindowType type = Qt::Widget;
        QWindow* transient = nullptr;
        QPoint offset;
        QSize client;
    };
    // look queues an action that records the opened form's window type, transient parent, centre
    // offset from `over` and client size. It keeps references, so `seen` and `over` must outlive
    // the ShowModal call that follows.
    const auto look = [](Seen& seen, QWidget& over) {
        TestSeams::QueueModalAction([&seen, &over](TForm& form) {
            seen = {form.windowType(), form.windowHandle()->transientParent(),
                    form.frameGeometry().center() - over.frameGeometry().center(),
                    form.Client()->size()};
        });
    };
    const auto expectOf = [](const Seen& seen, QWidget& over) {
        EXPECT_EQ(seen.type, Qt::Dialog);
        EXPECT_EQ(seen.transient, over.windowHandle());
        EXPECT_LE(seen.offset.manhattanLength(), 2);
        // 200x120 is the size set in DialogForm's constructor: a modal form keeps its own size
        // wherever it opens.
        EXPECT_EQ(seen.client, QSize(200, 120));
    };

    Seen ofOwner;
    DialogForm owned(&owner);
    look(ofOwner, owner);
    owned.ShowModal();
    expectOf(ofOwner, owner);

    Seen ofMain;
    look(ofMain, *main);
    dialog->ShowModal();
    expectOf(ofMain, *main);

    Seen ofOuter;
    DialogForm inner(nullptr);
    // Opening inner from within the dialog's own modal run checks that it goes over the dialog on
    // top rather than over the main form.
    TestSeams::QueueModalAction([&](TForm& outer) {
        look(ofOuter, outer);
        inner.ShowModal();
    });
    dialog->ShowModal();
    expectOf(ofOuter, *dialog);
    Application->DestroyForms();
}

TEST_F(FormsTest, OwnedFormIsAWindowOfItsOwnDestroyedWithItsOwner) {
    // A form given an owner is still a top-level window; QPointer becomes null once Qt deletes it,
    // here when reset() destroys its owner.
    auto* owned = new DialogForm(dialog.get());
    EXPECT_TRUE(owned->isWindow());
    QPointer<QWidget> watch(owned);
    dialog.reset();
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
