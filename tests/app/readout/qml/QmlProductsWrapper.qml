import QtQml

// Stand-in for the product script: details of the few products the tests use.
QtObject {
    function getProductDetails(pid) {
        switch (Number(pid)) {
        case 0xA001:
            return { icon: "/theme/ic_mppt.svg", broadcastDataComponent: "BroadcastDataScripted.qml",
                     model: "Solar Charger", family: "Chargers" }
        case 0xA003:
            return { icon: "/theme/ic_broken.svg", broadcastDataComponent: "BroadcastDataMissing.qml",
                     model: "Broken" }
        case 0xA005:
            return { icon: "/theme/ic_bare.svg", broadcastDataComponent: "BroadcastDataBare.qml",
                     model: "Bare" }
        }
        return {}
    }
}
