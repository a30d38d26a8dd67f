// Seams of the layer that only tests use: virtual time, scripted modal answers, recorded
// program starts and injected socket faults. The programs never call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "AnsiString.h"

class TForm;

namespace TestSeams {

// Puts every TTimer on a manual clock that starts at 0 ms. Call before any timer exists.
void UseVirtualTime();
bool VirtualTime();
std::uint64_t Now();
// Moves the clock forward; the ticks that fall due run in order of their due time, on the
// calling thread, each like a tick from the event loop.
void AdvanceTime(unsigned ms);

// Message boxes, file dialogs and modal forms stop blocking: each takes the next queued answer.
void UseScriptedModals();

struct MessageBoxRecord {
    AnsiString Text;
    AnsiString Caption;
    int Flags = 0;
};
// The next box answers this (IDOK, IDYES, IDNO ...). Without a queued answer a box answers
// IDOK, or IDNO when it asks yes or no.
void QueueMessageBoxAnswer(int answer);
// Every box shown so far, oldest first.
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

// The next file dialog returns this name, or is cancelled for std::nullopt (also when nothing
// is queued). The dialog's InitialDir, Filter and DefaultExt are recorded.
void QueueFileDialogAnswer(std::optional<AnsiString> fileName);
struct FileDialogRecord {
    bool Save = false;
    AnsiString InitialDir;
    AnsiString Filter;
    AnsiString DefaultExt;
    AnsiString FileName;  // as proposed when the dialog opened
};
const std::vector<FileDialogRecord>& FileDialogs();
// Runs while the next file dialog is open, before it gives its answer: what happens to the
// program while the operator is still choosing (a station dropping, say).
void QueueFileDialogAction(std::function<void()> whileOpen);

// Runs while the next modal form is shown, to type into it and press its buttons. ShowModal
// returns when the action has closed the form; a form the action leaves open is closed as by
// its close box. Without a queued action a modal form closes at once as by its close box.
void QueueModalAction(std::function<void(TForm& form)> action);

// StartProgram records instead of starting anything.
struct ProgramStartRecord {
    AnsiString Program;
    std::vector<AnsiString> Arguments;
};
void RecordProgramStarts();
const std::vector<ProgramStartRecord>& ProgramStarts();

// The next SendBuf or ReceiveBuf of any socket fails as a send or receive failure that is not
// a would-block (the socket's error event, then its close, inside the call).
void FailNextSend();
void FailNextReceive();
// The sends of every socket that reached the system (or failed by FailNextSend) since the
// last Reset: counted inside SendBuf, so a test that reads it right after an action knows
// whether the action sent, without waiting for the other end.
std::size_t SendCount();

// Clears every queue and record; keeps the modes.
void Reset();

}  // namespace TestSeams
