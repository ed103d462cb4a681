import QtQuick
import qml

// A reason drawer of the inverter/charger pages: it counts its entries, pops
// open when the page fills it and keeps them when the user closes it, so its
// collapsed bar stays until the next fill.
AlertNotificationDrawer {
    // The side panel's width in the two-pane layout; the drawer is never
    // narrower than 360 there.
    property real sidePanelWidth: 0

    z: 1
    anchors.right: parent ? parent.right : undefined
    height: parent ? parent.height : 0
    width: VStyle.useLargeScreenLayout ? Math.max(360, sidePanelWidth) : (parent ? parent.width : 0)
    showNumberOfAlers: true
    popOnNotificationAdded: true
    clearOnClose: false
    useSystemToolbarHeight: false
}
