import QtQuick
import qml

// The start slide: several units were found that must be configured to work
// together.
SlideKxbusSystemConfigInfo {
    picture: "qrc:/theme/kxbus_system_wizard_new_system.svg"
    title: qsTr("New ZI.Var system")
    firstText: qsTr("More than one Inverter/Charger has been detected and the system configuration is required to make them work together.")
    secondText: qsTr("This is expected when setting up a new installation. Press continue to start configuring the ZI.Var system.")
}
