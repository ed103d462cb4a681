import QtQuick
import QtQuick.Controls
import qml

// The portal's yearly summary in a sheet, for the user's own year or for one
// installation. Portal pages ask for it by their title ("tc:open-<site>");
// a page that draws a native view above the scene first swaps it for an
// image, so the sheet waits a moment before it slides in. The web view lives
// only while the sheet is up, and is hidden before it goes.
BottomSheet {
    id: root

    property string path: "/wrapped"
    // The portal controller; overridable so that a scripted one can stand in.
    property var portal: MqttController
    readonly property url url: portal && portal.qpnWebHost !== "" ? portal.qpnWebUrl(path + "?embed=tc", true)
                                                                  : ""
    property bool _webShown: false
    readonly property var _appWindow: appWindow
    readonly property alias holdDelay: holdDelay
    readonly property alias webLoader: webLoader

    function openForSite(idSite) {
        path = "/wrapped" + (idSite !== "" ? "/" + idSite : "")
        open()
    }

    function openForTitle(title) {
        const match = /^tc:open(?:-(\d+|null))?$/.exec(String(title))
        if (!match || holdDelay.running)
            return
        const idSite = match[1] === undefined || match[1] === "null" ? "" : match[1]
        if (visible) {
            openForSite(idSite)
            return
        }
        holdDelay.idSite = idSite
        if (_appWindow)
            _appWindow.overlayPreparing = true
        holdDelay.start()
    }

    detents: [availableSheetHeight > 0 ? 1 - (VStyle.safeAreaTop + 8) / availableSheetHeight : 0.95]
    selectedDetentIndex: 0

    onAboutToShow: {
        destroyDelay.stop()
        webLoader.active = true
        _webShown = true
    }
    onClosed: {
        _webShown = false
        destroyDelay.restart()
    }

    Timer {
        id: holdDelay
        property string idSite: ""
        interval: 200
        onTriggered: {
            root.openForSite(idSite)
            if (root._appWindow)
                root._appWindow.overlayPreparing = false
        }
    }

    Timer {
        id: destroyDelay
        interval: 100
        onTriggered: webLoader.active = false
    }

    Loader {
        id: webLoader
        active: false
        width: root._webShown ? parent.width : 0
        height: root._webShown ? parent.height : 0
        sourceComponent: WebViewQpn {
            id: webView
            objectName: "webViewWrapped"
            url: root.url
            isActive: true
            show: root._webShown
            skeletonEnabled: false

            onTitleChanged: {
                if (title === "tc:close" && webViewLoadCompleted)
                    root.close()
            }

            WebBridge {
                webView: {
                    for (let i = 0; i < webView.children.length; ++i) {
                        if (webView.children[i].objectName === webView.objectName + "wb")
                            return webView.children[i]
                    }
                    return null
                }
            }
        }
    }
}
