// File dialogs. Their default options ask nothing: no overwrite prompt, no check that the
// file exists; the open dialog accepts a name that does not exist.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "Classes.h"

// A filter "label|pattern[;pattern][|label|pattern...]" as the file dialog lists it:
// "label (pattern [pattern])" per entry; a label without a pattern is dropped.
std::vector<AnsiString> NameFilters(const AnsiString& filter);

class TFileDialog : public TObject {
  public:
    AnsiString FileName;    // in: proposed name; out: the chosen file
    AnsiString InitialDir;  // the folder it opens in
    AnsiString Filter;      // "label|pattern[|label|pattern...]", as "Data files|*.dat"
    AnsiString DefaultExt;  // added to a chosen name without extension, as "dat"
    AnsiString Title;       // empty: the default title

    // Runs modally (a nested loop), owned and placed as a message box is; true when the operator
    // chose a file.
    bool Execute();

  protected:
    explicit TFileDialog(bool save) : save_(save) {}

  private:
    bool save_;
};

class TOpenDialog : public TFileDialog {
  public:
    TOpenDialog() : TFileDialog(false) {}
};

class TSaveDialog : public TFileDialog {
  public:
    TSaveDialog() : TFileDialog(true) {}
};
