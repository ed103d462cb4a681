.pragma library
// What a platform name decides for web views, kept apart from the items so
// that every platform's answer can be checked on any machine.

// A destroyed native web view is never freed on Apple platforms: views
// there are parked and lent again instead of destroyed.
function reuseViews(os) {
    return os === "osx" || os === "ios"
}

// Where the platform view is drawn into the scene, its own grab captures
// it; elsewhere the native view has to be captured by the platform helper.
function captureByGrab(os) {
    return os === "windows" || os === "linux"
}

// Native views on Apple platforms draw above the scene whatever their
// visibility says: a view that must stay alive out of sight is moved out of
// the window there, and merely made invisible elsewhere.
function parksOffWindow(os) {
    return os === "osx" || os === "ios"
}

// How far a view kept alive out of sight is moved to the left.
const parkingOffset = -20000
