/*
 * Builds the sample build's main-window variant by value: a default LanMainVariant with the sample
 * points set, including the settings-dialog factory and the station-side variant.
 */
#include "SampleLanMain.h"

#include "SampleLink.h"
#include "SampleSystemSet.h"

LanMainVariant SampleLanMainVariant() {
    LanMainVariant variant;
    variant.StartStationChangeIntervalMs = 100;
    variant.ClientHeight = 613;
    variant.TestMenuShown = true;
    variant.DisconnectAllDisabledAtStart = false;
    variant.LocksStationList = false;
    variant.VersionText = "PoE on TCP/IP, Sample Release Ver0.1 !";
    variant.GetBoardTries = 8;
    variant.ModuleChangeShowsStationAgain = true;
    variant.CommandTRTimeMs = 300;
    // Stored as a pointer, so the window builds the dialog itself.
    variant.MakeSystemSet = &MakeSampleSystemSet;
    variant.Link = SampleLinkVariant();
    return variant;
}
