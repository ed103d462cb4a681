import QtQuick
import qml

Onboarding {
    id: root

    // Overridable so that the Windows variant can be checked elsewhere.
    property bool windowsVariant: VStyle.isWindows

    // Windows has no Bluetooth connection, so no pairing page.
    Component.onCompleted: {
        if (windowsVariant)
            swipeView.removeItem(swipeView.itemAt(2))
    }

    OnboardingSwipePage {
        title: qsTr("Device list")
        content: qsTr("Through this you can see all Tamselo products you can connect to.")
    }
    OnboardingSwipePage {
        title: qsTr("Connect a device")
        content: root.windowsVariant
                 ? qsTr("To connect a device, use USB cable")
                 : qsTr("Connect to a device using either USB or Bluetooth. Note that for bluetooth to work; your Mac needs to support Bluetooth 4.0 or newer.")
    }
    OnboardingSwipePage {
        title: qsTr("Pairing request")
        content: qsTr("The first time you attempt to connect to a Bluetooth product, you will be ask to pair with it. Check the label on the product side for the Default PIN Code. If you can't find it or it doesn't work, try 472915 (four seven two nine one five).")
    }
}
