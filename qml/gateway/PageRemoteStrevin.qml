import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A cellular gateway known only as an installation of the portal: it has no
// broker and no console, so the page embeds the portal's own pages of the
// installation, its dashboard and, once that has loaded, its data.
VPage {
    id: root

    property string installationId: ""
    property string installationName: ""
    property int productId: 0
    readonly property bool pageIsActive: StackView.status === StackView.Active
    readonly property bool overlayActive: appWindow
                                          ? appWindow.isOverlayActive === true : false
    property bool wbDashboardLoaded: false
    // The portal controller; overridable so that a scripted one can stand in.
    property var portal: MqttController
    readonly property var tabs: [{
            "title": qsTr("System"),
            "page": dashboardPane
        }, {
            "title": qsTr("Data"),
            "page": dataPane
        }]

    function portalAddress(path) {
        const full = path.indexOf("/") === 0 ? path : "/" + path
        // Read so that the address follows a change of the portal's host.
        const host = portal ? portal.qpnWebHost : ""
        return portal && host !== undefined ? String(portal.qpnWebUrl(full, true)) : ""
    }

    readonly property string dashboardUrl: installationId === ""
                                           ? "" : portalAddress("/installation/" + installationId
                                                                + "/tc-embed/dashboard")
    readonly property string dataUrl: installationId === "" || !wbDashboardLoaded
                                      ? "" : portalAddress("/installation/" + installationId
                                                           + "/tc-embed/data")

    title: installationName
    Material.background: VStyle.backgroundPrimaryColor

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabBar
            objectName: "tabBar"
            Layout.fillWidth: true
            // Its tabs share its width: it must not ask for theirs.
            implicitWidth: 0
            currentIndex: swipe.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: "white"

            Repeater {
                model: root.tabs
                DeviceTabButton {
                    required property var modelData
                    required property int index
                    text: modelData.title
                    onClicked: {
                        swipe.forceActiveFocus()
                        tabBar.currentIndex = index
                        swipe.currentIndex = index
                    }
                }
            }
        }

        SwipeView {
            id: swipe
            objectName: "swipe"
            Layout.fillWidth: true
            Layout.fillHeight: true
            interactive: !VStyle.isDesktop && !VStyle.useLargeScreenLayout
            clip: true

            Loader {
                id: dashboardPane
                active: root.pageIsActive
                sourceComponent: WebViewQpn {
                    objectName: "webViewStrevinDashboard"
                    url: root.dashboardUrl
                    hold: root.overlayActive
                    isActive: swipe.currentIndex === 0
                    show: root.pageIsActive
                    onWebViewLoadCompletedChanged: {
                        if (webViewLoadCompleted)
                            root.wbDashboardLoaded = true
                    }
                }
                // Kept once made, so both views stay loaded under pushed
                // pages; on Android a view follows the page.
                onLoaded: {
                    if (!VStyle.isAndroid)
                        active = true
                }
            }
            Loader {
                id: dataPane
                active: root.pageIsActive
                sourceComponent: WebViewQpn {
                    objectName: "webViewStrevinData"
                    url: root.dataUrl
                    dataPage: true
                    hold: root.overlayActive
                    isActive: swipe.currentIndex === 1
                    show: root.pageIsActive && root.wbDashboardLoaded
                }
                onLoaded: {
                    if (!VStyle.isAndroid)
                        active = true
                }
            }
        }
    }
}
