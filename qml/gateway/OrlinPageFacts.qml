import QtQml

// What the NQ gateway page knows of its gateway beyond the items: the
// address of its console, and whether the signed-in portal account holds the
// installation of a gateway reached on the local network. Over Bluetooth a
// gateway never has a matched installation, and a portal gateway has neither
// a device portal id nor a match (its installation comes from the portal).
QtObject {
    id: root

    // The page's data-item object; null while it loads.
    property var items: null
    // The portal controller; overridable so that a scripted one can stand in.
    property var portal: MqttController

    readonly property var remoteConsoleIp: items && items.live_data.remoteConsoleHost.valid
                                           ? items.live_data.remoteConsoleHost.value : ""
    readonly property bool remoteConsoleIpValid: remoteConsoleIp !== ""
    readonly property string devicePortalId: {
        if (!items || items.isQpnGateway || !items.live_data.qpnId.valid)
            return ""
        const id = items.live_data.qpnId.value
        return id === "" || id === 0 || id === null || id === undefined ? "" : String(id)
    }
    readonly property string portalIdSite: {
        if (devicePortalId === "" || !portal || portal.isSignedIntoQpn !== true)
            return ""
        // Read so that the match is made again when the list arrives.
        const installations = portal.installations
        return String(portal.getIdSiteForPortalId(devicePortalId))
    }
    readonly property bool isLanConnection: items ? !items.isQpnGateway && !items.isBluetoothConnection
                                                  : false
    readonly property string matchedIdSite: isLanConnection ? portalIdSite : ""
    readonly property bool hasQpnInstallation: matchedIdSite !== ""
}
