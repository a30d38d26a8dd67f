// The sample build's main window: the release window with the sample build's variant points.
#pragma once

#include "LanMain.h"

// Interval 100 ms at start, a window 4 pixels taller, the "Test" menu shown, "Disconnect All"
// enabled at start, no locking of the station list, its own version text, 8 tries of "Get
// Board Info", a module type change that shows the station again, the settings dialog with
// the command TR timer of 300 ms, and the sample build's station side.
LanMainVariant SampleLanMainVariant();
