import QtQuick
import qml

Onboarding {
    isGeneral: true

    OnboardingSwipePage {
        title: qsTr("Device list")
        content: qsTr("Lists all Tamselo products you can connect to.")
    }
    OnboardingSwipePage {
        title: qsTr("Demo library")
        content: qsTr("Explore features and simulate devices. <br/> Also, use this to create configuration files and share them with your customers.")
    }
    OnboardingSwipePage {
        title: qsTr("NQ log converter")
        content: qsTr("Import and convert the database log file from a NQ device (eg Pravik) to a Microsoft Excel XLSX file.")
    }
    OnboardingSwipePage {
        title: qsTr("Open settings file")
        content: qsTr("The Settings file manager allows you to load product configuration files to a connected device.")
    }
}
