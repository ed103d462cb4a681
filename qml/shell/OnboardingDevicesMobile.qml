import QtQuick
import qml

Onboarding {
    OnboardingSwipePage {
        title: qsTr("Device list")
        content: qsTr("Lists all Tamselo products you can connect to.")
    }
    OnboardingSwipePage {
        title: qsTr("Connect a device")
        content: qsTr("Pull down the screen to initiate a scan")

        // Drawn above the popup, over the list where the pull starts; only
        // phones show it (the large layout clips the pages).
        Item {
            height: 140
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                y: -320
                height: 140
                fillMode: Image.PreserveAspectFit
                sourceSize.height: 140
                source: "qrc:/theme/pull_down.svg"
            }
        }
    }
    OnboardingSwipePage {
        title: qsTr("Pairing request")
        content: qsTr("The first time you attempt to connect to a Bluetooth product, you will be ask to pair with it. Check the label on the product side for the Default PIN Code. If you can't find it or it doesn't work, try 472915 (four seven two nine one five).")
    }
}
