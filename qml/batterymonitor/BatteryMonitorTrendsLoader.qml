import QtQuick
import QtQuick.Controls
import qml

// The Trends tab of a battery monitor or shunt. It is built as soon as the
// items may load, in the background while its tab is not current, so that
// the graphs sample from the connection on. Until the trends part of the
// program exists the tab says so.
Loader {
    id: root

    property var page: null
    property bool wanted: false
    property bool current: false
    // The family's graphs page, which the trends part of the program brings.
    property string fileName: "PageGraphsBatteryMonitor.qml"
    readonly property string url: ProductsHelper.pageUrl(fileName)

    active: page !== null && page.itemsLoadAllowed && page.items !== null && wanted
    asynchronous: !current
    sourceComponent: url !== "" ? graphs : notYet

    Component {
        id: graphs
        // The items go in as the page is made: the graph view lists its
        // series when it completes, from labels that read the items.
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
