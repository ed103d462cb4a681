import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The Distributors tab: the state of each distributor on the BMS's bus and,
// for every distributor that reports one, the names and states of its fuses.
// It only reads; the alerts of lost distributors and blown fuses come from
// the item set. Fuses 1 to 4 of distributors A to D fall back on the older
// word of blown bits while they report no state of their own.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property bool alertActive: false

    readonly property var _group: items ? items.distributor_settings_and_live_data : null
    readonly property var _letters: ["A", "B", "C", "D", "E", "F", "G", "H"]

    // A value of 0 and a missing value are alike: -1.
    function _positive(item) {
        var v = item && item.value !== undefined && item.value !== null ? Number(item.value) : 0
        return v === 0 || isNaN(v) ? -1 : v
    }
    function distributorStatus(letter) {
        return _group ? _positive(_group["distributor" + letter + "Status"]) : -1
    }
    function fuseStatus(letter, n) {
        return _group ? _positive(_group["fuseStatus" + letter + n]) : -1
    }
    function fuseName(letter, n) {
        var item = _group ? _group["fuseName" + letter + n] : null
        return item && item.value !== undefined && item.value !== null ? String(item.value) : ""
    }
    function fuseShown(letter, n) {
        return (n <= 4 && fuseName(letter, n) !== "") || fuseStatus(letter, n) > 1
    }
    function fuseText(letter, n) {
        var distributor = distributorStatus(letter)
        if (distributor === 2)
            return qsTr("No bus power")
        if (distributor === 3)
            return "--"
        if (fuseStatus(letter, n) > 1)
            return _group["fuseStatus" + letter + n].text
        var d = _letters.indexOf(letter)
        if (d > 3 || n > 4)
            return "--"
        var word = _group && _group.fuseStatus.value !== undefined && _group.fuseStatus.value !== null
                ? Number(_group.fuseStatus.value) : 0
        return (word & (1 << (4 * d + n - 1))) !== 0 ? qsTr("Blown") : qsTr("Ok")
    }

    padding: 0
    Material.background: VStyle.devicePaneColor
    Material.elevation: 0

    Flickable {
        id: flickable
        objectName: "distributorsFlickable"
        anchors.fill: parent
        clip: true
        contentHeight: column.height + (root.alertActive ? 60 : 10)
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {
            visible: flickable.contentHeight > flickable.height
            policy: VStyle.isDesktop && flickable.contentHeight > flickable.height ? ScrollBar.AlwaysOn
                                                                                  : ScrollBar.AsNeeded
            interactive: !VStyle.isDesktop || hovered || pressed
        }

        ColumnLayout {
            id: column
            width: flickable.width
            spacing: 16

            LiveDataSectionGrid {
                objectName: "distributorStatusSection"
                description: qsTr("Tavok Distributor Status")
                columns: 2
                Layout.fillWidth: true

                Repeater {
                    model: root._letters
                    delegate: IconValueGridItem {
                        required property string modelData
                        objectName: "distributorCell" + modelData
                        description: qsTr("Distributor %1").arg(modelData)
                        text: root._group ? root._group["distributor" + modelData + "Status"].text : ""
                        visible: root._group !== null
                                 && (root._letters.indexOf(modelData) < 4 || root.distributorStatus(modelData) > 0)
                    }
                }
            }

            Repeater {
                model: root._letters
                delegate: LiveDataSectionGrid {
                    id: fuseSection
                    required property string modelData
                    readonly property string letter: modelData
                    objectName: "fuseSection" + letter
                    description: qsTr("Distributor %1 Fuses").arg(letter)
                    columns: 2
                    Layout.fillWidth: true
                    visible: root._group !== null && root.distributorStatus(letter) > 0

                    Repeater {
                        model: 8
                        delegate: IconValueGridItem {
                            required property int index
                            readonly property int number: index + 1
                            objectName: "fuseCell" + fuseSection.letter + number
                            description: root.fuseName(fuseSection.letter, number) !== ""
                                         ? root.fuseName(fuseSection.letter, number)
                                         : qsTr("Fuse %1").arg(fuseSection.letter + number)
                            text: root._group ? root.fuseText(fuseSection.letter, number) : ""
                            visible: root.fuseShown(fuseSection.letter, number)
                        }
                    }
                }
            }
        }
    }
}
