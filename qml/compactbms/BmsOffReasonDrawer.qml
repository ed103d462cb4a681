import QtQuick
import qml

// The drawer of a BMS device page that lists why the BMS turned an output
// off, or itself.
AlertNotificationDrawer {
    // The device page, over whose right side the drawer opens.
    property var page: null

    z: 1
    anchors.right: parent ? parent.right : undefined
    width: page ? page._drawerWidth : 0
    height: parent ? parent.height : 0
    visible: page !== null && page.connected && page._items !== null && numOfAlarms > 0
    showNumberOfAlers: true
    popOnNotificationAdded: true
    clearOnClose: false
    showTime: false
    useSystemToolbarHeight: false
}
