// The modal, file dialog and program start seams of TestSeams.h.
#include <deque>

#include "Forms.h"
#include "ModalSeamsDetail.h"
#include "SocketFaults.h"

namespace {

// One instance is shared by the tests' TestSeams calls and the layer's TestSeamsDetail calls.
// Answers, actions and records keep their order: each queue gives out its oldest entry first.
struct ModalSeams {
    bool scripted = false;
    bool recordStarts = false;
    std::deque<int> boxAnswers;
    std::vector<TestSeams::MessageBoxRecord> boxes;
    std::deque<std::optional<AnsiString>> fileAnswers;
    std::vector<TestSeams::FileDialogRecord> fileDialogs;
    std::deque<std::function<void()>> fileDialogActions;
    std::deque<std::function<void(TForm&)>> modalActions;
    std::vector<TestSeams::ProgramStartRecord> starts;
};

ModalSeams seams;

}  // namespace

namespace TestSeams {

// The flag stays set until SetScriptedModals clears it. Reset leaves it, and recordStarts, as they
// are.
void UseScriptedModals() {
    seams.scripted = true;
}

void QueueMessageBoxAnswer(int answer) {
    seams.boxAnswers.push_back(answer);
}

const std::vector<MessageBoxRecord>& MessageBoxes() {
    return seams.boxes;
}

void ClearMessageBoxes() {
    seams.boxes.clear();
}

void QueueFileDialogAnswer(std::optional<AnsiString> fileName) {
    seams.fileAnswers.push_back(std::move(fileName));
}

const std::vector<FileDialogRecord>& FileDialogs() {
    return seams.fileDialogs;
}

void QueueFileDialogAction(std::function<void()> whileOpen) {
    seams.fileDialogActions.push_back(std::move(whileOpen));
}

void QueueModalAction(std::function<void(TForm& form)> action) {
    seams.modalActions.push_back(std::move(action));
}

void RecordProgramStarts() {
    seams.recordStarts = true;
}

const std::vector<ProgramStartRecord>& ProgramStarts() {
    return seams.starts;
}

// Queued answers, queued actions and records are cleared, and so are the socket faults and send
// count. The scripted and recording flags are not touched.
void Reset() {
    seams.boxAnswers.clear();
    seams.boxes.clear();
    seams.fileAnswers.clear();
    seams.fileDialogs.clear();
    seams.fileDialogActions.clear();
    seams.modalActions.clear();
    seams.starts.clear();
    TestSeamsDetail::ResetSocketFaults();
}

}  // namespace TestSeams

namespace TestSeamsDetail {

bool ScriptedModals() {
    return seams.scripted;
}

void SetScriptedModals(bool on) {
    seams.scripted = on;
}

// The box is recorded before it is answered, so it is recorded even when no answer is queued.
// Without a queued answer, a box whose button bits equal MB_YESNO gets IDNO, and any other gets
// IDOK.
int AnswerMessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    seams.boxes.push_back({text, caption, flags});
    if (!seams.boxAnswers.empty()) {
        const int answer = seams.boxAnswers.front();
        seams.boxAnswers.pop_front();
        return answer;
    }
    return (flags & kMessageBoxButtonsMask) == MB_YESNO ? IDNO : IDOK;
}

std::optional<AnsiString> AnswerFileDialog(const TestSeams::FileDialogRecord& dialog) {
    seams.fileDialogs.push_back(dialog);
    if (!seams.fileDialogActions.empty()) {
        // The action is taken off the queue before it runs. A nested file dialog inside it
        // therefore takes the next action, not this one.
        const auto action = std::move(seams.fileDialogActions.front());
        seams.fileDialogActions.pop_front();
        action();
    }
    // The answer is read after the action runs, so an answer the action queues serves this dialog.
    // With none queued, the dialog counts as cancelled.
    if (seams.fileAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = std::move(seams.fileAnswers.front());
    seams.fileAnswers.pop_front();
    return answer;
}

std::function<void(TForm& form)> TakeModalAction() {
    if (seams.modalActions.empty()) {
        return {};
    }
    auto action = std::move(seams.modalActions.front());
    seams.modalActions.pop_front();
    return action;
}

bool RecordingProgramStarts() {
    return seams.recordStarts;
}

void SetRecordProgramStarts(bool on) {
    seams.recordStarts = on;
}

void RecordProgramStart(const AnsiString& program, const std::vector<AnsiString>& arguments) {
    seams.starts.push_back({program, arguments});
}

}  // namespace TestSeamsDetail
