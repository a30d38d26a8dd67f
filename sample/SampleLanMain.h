// The sample build's main window: the release window with the sample build's variant points.
#pragma once

#include "LanMain.h"

// Interval 100 ms at start, a window 4 pixels taller, the "Test" menu shown, "Disconnect All"
// enabled at start, no locking of the station list, its own version text, request lines
// without the station prefix and 8 tries, a module type change that shows the station again,
// and the settings dialog with the command TR timer of 300 ms.
LanMainVariant SampleLanMainVariant();

// What the application object creates as the sample build's main window.
class TFormSampleLanMain : public TFormLanMain {
  public:
    explicit TFormSampleLanMain(TObject* Owner);
};
