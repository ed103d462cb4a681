#include "firmware/updaters/XupState.h"

const char* XupState::stateText(quint8 state)
{
    switch (state) {
    case NotUpdating:
        return "Not updating";
    case LocatingProduct:
        return "Locating product";
    case GettingVersionInfo:
        return "Getting product version info";
    case LookingForInstances:
        return "Looking for instance(s) to update";
    case UpdatingInstances:
        return "Updating instance(s)";
    case VerifyingVersion:
        return "Verify new version";
    case UpdateNotNeeded:
        return "Update not needed: Contains already latest version(s)";
    case UpdateSuccessful:
        return "Update successful";
    case UpdateFailed:
        return "Update failed";
    case Invalid:
        return "Invalid";
    default:
        return "Unknown";
    }
}
