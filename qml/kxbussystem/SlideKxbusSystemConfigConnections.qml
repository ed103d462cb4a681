import QtQuick
import qml

// How to cable and power the units before the wizard connects to the bus.
SlideKxbusSystemConfigInfo {
    picture: "qrc:/theme/kxbus_system_wizard_1.svg"
    title: qsTr("Prepare your system")
    firstTextFormat: Text.RichText
    firstTextAlignment: Text.AlignLeft
    firstText: qsTr("<ul style='margin-left: -35px'>"
                    + "<li style='margin-bottom: 8px'>Connect all units and the JD3 interface in daisy chain using RJ45 Cat5 cables.</li>"
                    + "<li style='margin-bottom: 8px'>Switch on all the units.</li></ul>")
    secondText: qsTr("Once the setup is completed, all assistants will be removed from the units.")
    sideMargins: 8
}
