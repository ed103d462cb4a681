#pragma once

#include <QtCore/QtGlobal>

// Where an update from a .xup file stands, as the updater and its parts
// report it.
struct XupState
{
    enum UpdateState : quint8 {
        NotUpdating = 0,
        LocatingProduct = 1,
        GettingVersionInfo = 2,
        LookingForInstances = 3,
        UpdatingInstances = 4,
        VerifyingVersion = 5,
        UpdateNotNeeded = 6,
        UpdateSuccessful = 7,
        UpdateFailed = 8,
        Invalid = 255,
    };

    static const char* stateText(quint8 state);
};
