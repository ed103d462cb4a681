import QtQuick
import QtQuick.Controls
import qml

// The Trends page of a solar charger, built in the background once the live
// data are in (at once for a demo), so that its sampling runs from the
// connection on, or later where the page holds the background build off;
// made at once when its tab becomes current. Until the trends part of the
// program exists the tab says so.
Loader {
    id: root

    property var page: null
    property bool wanted: false
    property bool current: false
    // Whether it may be made in the background yet, once the live data are
    // in; when its tab is shown it is made regardless, and once made it is
    // kept.
    property bool backgroundAllowed: true
    property bool _made: false
    // Other families with the same trend sampling name their own page.
    property string fileName: "PageGraphsSolarCharger.qml"
    readonly property string url: page ? page._optional(fileName) : ""

    active: page !== null && page.itemsLoadAllowed && page.items !== null && wanted
            && ((page.items.liveDataReady && (backgroundAllowed || current || _made))
                || page.isDemoProduct)
    onActiveChanged: {
        if (active)
            _made = true
    }
    asynchronous: !current
    sourceComponent: url !== "" ? graphs : notYet

    Component {
        id: graphs
        // The items go in as the page is made: the graph view lists its
        // series when it completes, from labels that read the items, so it
        // is made at once: made in slices it listed a single tracker's
        // series for a charger with several, a name that then went empty.
        Loader {
            Component.onCompleted: setSource(root.url, { "items": root.page.items })
            onLoaded: {
                item.items = Qt.binding(() => root.page.items)
                item.connected = Qt.binding(() => root.page.connected)
            }
        }
    }

    Component {
        id: notYet
        // On the pane colour of its own: in the single-pane layout the tab
        // stands on the page's light background, where the title colour
        // would not show.
        Rectangle {
            color: VStyle.devicePaneColor
            Label {
                objectName: "trendsNotAvailable"
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: VStyle.titleTextColor
                opacity: 0.7
                text: qsTr("Trends are not available in this version.")
            }
        }
    }
}
