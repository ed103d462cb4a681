import QtQuick
import qml

Onboarding {
    OnboardingSwipePage {
        title: qsTr("NQ log converter")
        content: qsTr("Import and convert the database log file from a NQ device (eg Pravik) to a Microsoft Excel XLSX file.")
    }
}
