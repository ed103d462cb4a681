import QtQuick
import qml

Onboarding {
    OnboardingSwipePage {
        title: qsTr("Demo feature")
        content: qsTr("TamseloConnect provides examples of supported products. You can explore the features and settings available as if a device was connected.")
    }
    OnboardingSwipePage {
        title: qsTr("Demo mode can be used for:")
        content: qsTr("Explore the library's examples and discover the full capability of your product.")
    }
    OnboardingSwipePage {
        title: qsTr("Demo mode can be used for:")
        content: qsTr("Create a specific product setup, save it and then send it to a customer so that they have those settings on their device.")
    }
}
