import QtQuick
import qml

Onboarding {
    isGeneral: true

    OnboardingSwipePage {
        title: qsTr("Device list")
        content: qsTr("Through this page you can see all the nearby Tamselo products you can connect to.")
    }
    OnboardingSwipePage {
        title: qsTr("Demo library")
        content: qsTr("Explore features and simulate devices. <br/> Also, use this to create configuration files and share them with your customers.")
    }
    OnboardingSwipePage {
        title: qsTr("Settings files manager")
        content: qsTr("The Settings file manager allows you to manage your stored settings: share, review or remove the files.")
    }
}
