// What the layer's modal parts ask of the test seams (TestSeams.h); not for the programs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "TestSeams.h"

namespace TestSeamsDetail {

bool ScriptedModals();
// Lets a test run the real modal loops for once (real dialogs, real nested loops).
void SetScriptedModals(bool on);

// Records the box and gives its answer: the queued one, else IDOK, or IDNO for yes or no.
int AnswerMessageBox(const AnsiString& text, const AnsiString& caption, int flags);
// Records the dialog and gives its queued name; nullopt for a cancelled dialog.
std::optional<AnsiString> AnswerFileDialog(const TestSeams::FileDialogRecord& dialog);
// The queued action for the next modal form; empty when none is queued.
std::function<void(TForm& form)> TakeModalAction();

bool RecordingProgramStarts();
// Lets a test start a real program for once.
void SetRecordProgramStarts(bool on);
void RecordProgramStart(const AnsiString& program, const std::vector<AnsiString>& arguments);

}  // namespace TestSeamsDetail
