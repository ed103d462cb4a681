import QtQuick
import qml

Onboarding {
    OnboardingSwipePage {
        title: qsTr("Settings files manager")
        content: qsTr("Already saved settings are stored in a settings file and can be shared with other products through the 'Settings file manager'.")
    }
}
