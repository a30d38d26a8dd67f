/*
 * Drives TTimer on the virtual clock that TestSeams provides: AdvanceTime moves the clock and runs
 * each tick that falls due within the move, so every test can name exact tick times. The fixture
 * counts time from its own construction, and AdvanceTo moves to an absolute time within the test.
 * The tests cover the defaults, how enabling and setting the interval start or keep a countdown,
 * and handlers that switch their timer off, change its interval, destroy timers, create timers,
 * throw, or wait in a modal form while other timers go on ticking.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Exception.h"
#include "Forms.h"
#include "TestSeams.h"
#include "Timer.h"

namespace {

// Times are counted from the start of each test; the virtual clock never goes back.
class TimerTest : public ::testing::Test {
  protected:
    // `start_` is taken when the fixture is built, so each test starts near zero whatever earlier
    // tests did to the clock.
    std::uint64_t Elapsed() const { return TestSeams::Now() - start_; }

    // Advances the clock to `at` ms after the start of the test.
    void AdvanceTo(std::uint64_t at) {
        // An ASSERT in a void helper only returns from AdvanceTo, so a step back in time fails the
        // test without moving the clock.
        ASSERT_GE(at, Elapsed());
        TestSeams::AdvanceTime(static_cast<unsigned>(at - Elapsed()));
    }

    // A handler that notes the time of each tick in `ticks`.
    TNotifyEvent Recorder(std::vector<std::uint64_t>& ticks) {
        // Captures `ticks` by reference, so the vector must outlive the timer that holds this
        // handler.
        return [this, &ticks](TObject*) { ticks.push_back(Elapsed()); };
    }

  private:
    std::uint64_t start_ = TestSeams::Now();
};

enum class Op { Enable, Disable, Interval };

// `at` is in ms from the sequence's own base; `interval` is read only for Op::Interval.
struct Step {
    std::uint64_t at;
    Op op;
    unsigned interval = 0;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    // `until` is the time reached after the last step; `ticks` are the expected times relative to
    // the base.
    std::uint64_t until;
    std::vector<std::uint64_t> ticks;
};

TEST_F(TimerTest, EnableAndIntervalSequencesGiveTheirTickTimes) {
    // Traced: with 1000 ms armed at 0, a new interval of 500 at 700 restarts the countdown, giving
    // 1200 and 1700; off at 400 and on at 600 gives 1600 and 2600; an interval of 0 at 200 stops
    // the ticks until 250 at 1500 gives 1750 and 2000; the 450 tick in the last sequence shows
    // that a tick due exactly at the target time runs.
    const std::vector<Sequence> sequences = {
        {"a new timer runs 1000 ms countdowns once enabled",
         {{0, Op::Enable}},
         3500,
         {1000, 2000, 3000}},
        {"a timer never enabled never ticks", {{0, Op::Interval, 100}}, 1000, {}},
        {"enabling a running timer keeps its countdown",
         {{0, Op::Enable}, {500, Op::Enable}, {900, Op::Enable}},
         2500,
         {1000, 2000}},
        {"off and on again starts a new countdown",
         {{0, Op::Enable}, {400, Op::Disable}, {600, Op::Enable}},
         2700,
         {1600, 2600}},
        {"switched off it stays silent", {{0, Op::Enable}, {1500, Op::Disable}}, 5000, {1000}},
        {"the interval it already has keeps the countdown",
         {{0, Op::Enable}, {700, Op::Interval, 1000}},
         2100,
         {1000, 2000}},
        {"another interval while it runs starts a new countdown",
         {{0, Op::Enable}, {700, Op::Interval, 500}},
         1800,
         {1200, 1700}},
        {"an interval set while off applies when it is switched on",
         {{0, Op::Interval, 300}, {100, Op::Enable}},
         1000,
         {400, 700, 1000}},
        {"an interval set while off does not tick by itself",
         {{0, Op::Enable}, {200, Op::Disable}, {300, Op::Interval, 50}},
         2000,
         {}},
        {"an interval of 0 stops the ticks until another interval",
         {{0, Op::Enable}, {200, Op::Interval, 0}, {1500, Op::Interval, 250}},
         2000,
         {1750, 2000}},
        {"a tick on the target time is run",
         {{0, Op::Interval, 150}, {0, Op::Enable}},
         450,
         {150, 300, 450}},
    };
    // All sequences share one clock, so each uses `base` as its zero and gets its own timer,
    // destroyed at the end of the iteration so it cannot tick into the next.
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        const std::uint64_t base = Elapsed();
        std::vector<std::uint64_t> ticks;
        TTimer timer;
        timer.OnTimer = [&](TObject*) { ticks.push_back(Elapsed() - base); };
        for (const Step& step : sequence.steps) {
            // Steps with the same `at`, as in the last sequence, advance by zero.
            AdvanceTo(base + step.at);
            switch (step.op) {
                case Op::Enable:
                    timer.SetEnabled(true);
                    break;
                case Op::Disable:
                    timer.SetEnabled(false);
                    break;
                case Op::Interval:
                    timer.SetInterval(step.interval);
                    break;
            }
        }
        AdvanceTo(base + sequence.until);
        EXPECT_EQ(ticks, sequence.ticks);
    }
}

TEST_F(TimerTest, NewTimerIsOffWithOneSecond) {
    TTimer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
}

// The watchdog: armed once, it switches itself off in its handler and ticks only once.
TEST_F(TimerTest, OneShotWatchdogTicksOnceWhenItSwitchesItselfOff) {
    std::vector<std::uint64_t> ticks;
    TTimer watchdog;
    watchdog.OnTimer = [&](TObject* sender) {
        ticks.push_back(Elapsed());
        // The sender is the ticking timer itself, so the cast is to TTimer.
        static_cast<TTimer*>(sender)->SetEnabled(false);
    };
    watchdog.SetInterval(30000);
    watchdog.SetEnabled(true);
    // One ms before the countdown ends, so there is no tick yet.
    AdvanceTo(29999);
    EXPECT_TRUE(ticks.empty());
    AdvanceTo(120000);
    EXPECT_EQ(ticks, std::vector<std::uint64_t>{30000});
    EXPECT_FALSE(watchdog.Enabled());

    // Armed again it runs a fresh 30-second countdown.
    watchdog.SetEnabled(true);
    // Armed again at 120000, it falls due at 150000.
    AdvanceTo(200000);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{30000, 150000}));
}

// The poll timer: its first countdown is one second, then each tick sets the short interval.
TEST_F(TimerTest, IntervalSetInsideTheHandlerAppliesToTheNextCountdown) {
    std::vector<std::uint64_t> ticks;
    TTimer poll;
    poll.OnTimer = [&](TObject*) {
        ticks.push_back(Elapsed());
        // The first countdown uses the default 1000 ms; after that the 150 ms set inside the
        // handler gives 1150, 1300 and 1450, and 1460 stops short of 1600.
        poll.SetInterval(150);
    };
    poll.SetEnabled(true);
    AdvanceTo(1460);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 1150, 1300, 1450}));
}

TEST_F(TimerTest, TicksRunInOrderOfDueTimeThenOfArming) {
    std::vector<std::string> order;
    TTimer slow;
    TTimer fast;
    slow.SetInterval(300);
    fast.SetInterval(200);
    slow.OnTimer = [&](TObject*) { order.push_back("slow@" + std::to_string(Elapsed())); };
    fast.OnTimer = [&](TObject*) { order.push_back("fast@" + std::to_string(Elapsed())); };
    slow.SetEnabled(true);
    fast.SetEnabled(true);
    // slow ticks at 300 and 600 and fast at 200, 400 and 600; at 600 slow comes first because its
    // countdown was armed at 300, before fast's at 400.
    AdvanceTo(600);  // one advance covers every tick
    // At 600 both fall due: slow's countdown was armed at 300, fast's at 400.
    EXPECT_EQ(order, (std::vector<std::string>{"fast@200", "slow@300", "fast@400", "slow@600",
                                               "fast@600"}));
}

TEST_F(TimerTest, HandlerMayDestroyItsOwnTimerOrAnotherThatIsDue) {
    std::vector<std::string> ticks;
    auto self = std::make_unique<TTimer>();
    auto victim = std::make_unique<TTimer>();
    self->SetInterval(100);
    victim->SetInterval(100);
    self->OnTimer = [&](TObject*) {
        ticks.push_back("self");
        // victim is due at 100 as well but was armed after self, so self runs first and destroys
        // it before its tick; self then destroys its own timer inside its handler.
        victim.reset();  // due at the same moment, armed later
        self.reset();
    };
    victim->OnTimer = [&](TObject*) { ticks.push_back("victim"); };
    self->SetEnabled(true);
    victim->SetEnabled(true);
    AdvanceTo(1000);
    EXPECT_EQ(ticks, std::vector<std::string>{"self"});
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(victim, nullptr);
}

TEST_F(TimerTest, TimerMadeInsideATickRunsOnTheSameAdvance) {
    std::vector<std::uint64_t> childTicks;
    std::unique_ptr<TTimer> child;
    TTimer parent;
    parent.SetInterval(100);
    parent.OnTimer = [&](TObject*) {
        // The parent stops after its tick at 100; the child, armed at 100 with 50 ms, ticks at
        // 150, 200 and 250 within the same advance to 260.
        parent.SetEnabled(false);
        child = std::make_unique<TTimer>();
        child->SetInterval(50);
        child->OnTimer = Recorder(childTicks);
        child->SetEnabled(true);
    };
    parent.SetEnabled(true);
    AdvanceTo(260);
    EXPECT_EQ(childTicks, (std::vector<std::uint64_t>{150, 200, 250}));
}

TEST_F(TimerTest, ExceptionOfAHandlerIsShownAndTheTimerGoesOn) {
    int ticks = 0;
    TTimer timer;
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        // Ticks at 100, 200 and 300 each throw, and each shows a box; the expected text has a full
        // stop added.
        throw Exception("Tick failed");
    };
    timer.SetEnabled(true);
    AdvanceTo(300);
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(TestSeams::MessageBoxes().size(), 3u);
    EXPECT_EQ(TestSeams::MessageBoxes()[0].Text, "Tick failed.");
}

// A handler that waits in a modal form: the scripted operator lets time pass, and the other
// timers tick inside that modal loop; the clock then goes on from where the modal left it.
TEST_F(TimerTest, TicksGoOnInsideAModalLoopWhenTheScriptAdvancesTheClock) {
    std::vector<std::uint64_t> pollTicks;
    TTimer poll;
    poll.SetInterval(150);
    poll.OnTimer = Recorder(pollTicks);
    std::vector<std::uint64_t> modalTicks;
    TTimer opener;
    opener.SetInterval(200);
    opener.OnTimer = [&](TObject*) {
        opener.SetEnabled(false);
        modalTicks.push_back(Elapsed());
        // Queued for the next ShowModal: it moves the clock 400 ms inside the dialog and then
        // closes it with mrOk.
        TestSeams::QueueModalAction([&](TForm& form) {
            TestSeams::AdvanceTime(400);
            modalTicks.push_back(Elapsed());
            form.SetModalResult(mrOk);
        });
        TForm dialog(nullptr);
        dialog.ShowModal();
        modalTicks.push_back(Elapsed());
    };
    poll.SetEnabled(true);
    opener.SetEnabled(true);
    // The opener ticks at 200 and its modal takes the clock to 600, so poll's ticks at 300, 450
    // and 600 run inside the modal loop.
    AdvanceTo(500);
    EXPECT_EQ(modalTicks, (std::vector<std::uint64_t>{200, 600, 600}));
    EXPECT_EQ(pollTicks, (std::vector<std::uint64_t>{150, 300, 450, 600}));
    // The clock stays at 600, past the 500 asked for, since it never goes back.
    EXPECT_EQ(Elapsed(), 600u);
    AdvanceTo(750);
    // The next poll countdown runs from 600, so it ticks at 750.
    EXPECT_EQ(pollTicks.back(), 750u);
}

}  // namespace
