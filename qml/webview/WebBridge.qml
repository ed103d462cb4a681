import QtQuick
import qml

// Hands the platform's share bridge to a portal page after each load; on
// the desktop the platform helper does nothing with it.
QtObject {
    property Item webView: null

    readonly property Connections _loads: Connections {
        target: webView
        function onLoadingChanged(loadRequest) {
            if (loadRequest.status === PooledWebView.LoadSucceededStatus)
                PlatformHelper.attachWebBridge(String(loadRequest.url))
        }
    }
}
