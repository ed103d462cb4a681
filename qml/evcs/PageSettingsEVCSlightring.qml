import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// How the charging station's light ring looks in each state it signals:
// one scene per state (the station's list, never added to), each with its
// animation, colour, period and brightness, and a trial on the station.
// Every change writes the whole scene list at once.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSlightring"

    property string bindPrefix: ""
    readonly property var _lr: items && items.lightring ? items.lightring : null
    readonly property var lightringscenes: _lr && _lr.scenes.valid && Array.isArray(_lr.scenes.value)
                                           ? _lr.scenes.value : []
    property var lrscenes: []
    // Typed, so that the compiled program hands it to the row's item.
    readonly property ZUdiItem _brightnessLimit: _lr ? _lr.brightnessLimit : noItem
    onLightringscenesChanged: lrscenes = _copy(lightringscenes)
    Component.onCompleted: lrscenes = _copy(lightringscenes)

    readonly property var modeNames: [qsTr("Static"), qsTr("Blink"), qsTr("Breath"), qsTr("Color wipe"),
        qsTr("Color wipe inverse"), qsTr("Color wipe reverse"), qsTr("Color wipe reverse inverse"),
        qsTr("Color wipe random"), qsTr("Random color"), qsTr("Single dynamic"), qsTr("Multi dynamic"),
        qsTr("Rainbow"), qsTr("Rainbow cycle"), qsTr("Scan"), qsTr("Dual scan"), qsTr("Fade"),
        qsTr("Theater chase"), qsTr("Theater chase rainbow"), qsTr("Running lights"), qsTr("Twinkle"),
        qsTr("Twinkle random"), qsTr("Twinkle fade"), qsTr("Twinkle fade random"), qsTr("Sparkle"),
        qsTr("Flash sparkle"), qsTr("Hyper sparkle"), qsTr("Strobe"), qsTr("Strobe rainbow"),
        qsTr("Multi strobe"), qsTr("Blink rainbow"), qsTr("Chase White"), qsTr("Chase color"),
        qsTr("Chase random"), qsTr("Chase rainbow"), qsTr("Chase flash"), qsTr("Chase flash random"),
        qsTr("Chase rainbow white"), qsTr("Chase blackout"), qsTr("Chase blackout Rainbow"),
        qsTr("Color sweep random"), qsTr("Running color"), qsTr("Running red blue"), qsTr("Running random"),
        qsTr("Sweep"), qsTr("Comet"), qsTr("Fireworks"), qsTr("Fireworks random"), qsTr("Merry Christmas"),
        qsTr("Fire flicker"), qsTr("Fire flicker (soft)"), qsTr("Fire flicker (intense)"),
        qsTr("Circus Combustus"), qsTr("Halloween"), qsTr("Bicolor chase"), qsTr("Tricolor chase"), qsTr("ICU")]

    title: qsTr("Light Ring settings")

    function _copy(list) {
        return list.map(function (scene) {
            return Array.isArray(scene) ? scene.slice() : scene
        })
    }

    function sceneTypeText(type) {
        switch (Number(type)) {
        case 0:
            return qsTr("Disconnected")
        case 1:
            return qsTr("Connected")
        case 2:
            return qsTr("Waiting for start")
        case 3:
            return qsTr("Waiting for Tag")
        case 4:
            return qsTr("Waiting for Sun")
        case 5:
            return qsTr("Low SoC")
        case 6:
            return qsTr("Charging Manual")
        case 7:
            return qsTr("Charging Auto")
        case 8:
            return qsTr("Charged")
        case 9:
            return qsTr("Error")
        case 10:
            return qsTr("Limit")
        default:
            return ""
        }
    }

    // Sets one element of one scene in the working copy and writes the list.
    function setSceneElement(position, element, value) {
        if (position < 0 || position >= lrscenes.length || !Array.isArray(lrscenes[position]))
            return
        lrscenes[position][element] = value
        _lr.scenes.setValue(_copy(lrscenes))
    }

    function tryScene(position) {
        var s = lrscenes[position]
        var colour = Array.isArray(s[4]) ? s[4].slice() : s[4]
        _lr.tryIt.setValue([1, s[1], s[2], s[3], colour])
    }

    ListModel {
        id: modeModel
        Component.onCompleted: {
            for (var i = 0; i < root.modeNames.length; ++i)
                append({ "text": root.modeNames[i], "value": i })
        }
    }

    ZUdiItem {
        id: noItem
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "brightnessLimitRow"
            name: qsTr("Brightness limit")
            item: root._brightnessLimit
            visible: item.valid
            from: 0
            to: 100
            stepSize: 1
            unit: "%"
        }
    }

    Repeater {
        objectName: "sceneRepeater"
        model: root.lrscenes
        delegate: ItemsGroup {
            id: group
            required property var modelData
            required property int index
            readonly property var scene: Array.isArray(modelData) ? modelData : []
            objectName: "scene" + index
            width: parent ? parent.width : 0
            headerText: root.sceneTypeText(scene[0]) + ":"

            SettingItemRadioButtonDialog {
                objectName: "modeRow"
                name: qsTr("Mode")
                buttonMinWidth: 160
                values: modeModel
                item: ZUdiItem {
                    value: Number(group.scene[1])
                }
                function onAcceptedAction() {
                    if (currentIndex < 0)
                        return
                    root.setSceneElement(group.index, 1, values.get(currentIndex).value)
                }
            }
            SettingItem {
                id: colorRow
                objectName: "colorRow"
                name: qsTr("Color")
                acceptMouseEvents: false
                readonly property var rgb: Array.isArray(group.scene[4]) ? group.scene[4] : [0, 0, 0]
                RoundButton {
                    objectName: "colorButton"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 20
                    background: Rectangle {
                        radius: 20
                        border.width: 1
                        border.color: VStyle.dividerLineColor
                        color: Qt.rgba(Number(colorRow.rgb[0]) / 255, Number(colorRow.rgb[1]) / 255,
                                       Number(colorRow.rgb[2]) / 255, 1)
                    }
                    onClicked: {
                        colorDialog.position = group.index
                        var c = colorRow.rgb
                        colorDialog.currentColor = Qt.rgba(Number(c[0]) / 255, Number(c[1]) / 255, Number(c[2]) / 255, 1)
                        colorDialog.open()
                    }
                }
            }
            SettingItemSpinBox {
                objectName: "periodRow"
                name: qsTr("Period")
                from: 0
                to: 65535
                stepSize: 1
                unit: "ms"
                item: ZUdiItem {
                    value: Number(group.scene[2])
                }
                function setValueConversion(v) {
                    root.setSceneElement(group.index, 2, Math.round(v))
                    return item.value
                }
            }
            SettingItemSpinBox {
                objectName: "brightnessRow"
                name: qsTr("Brightness")
                from: 0
                to: 100
                stepSize: 1
                unit: "%"
                item: ZUdiItem {
                    value: Number(group.scene[3])
                }
                function setValueConversion(v) {
                    root.setSceneElement(group.index, 3, Math.round(v))
                    return item.value
                }
            }
            SettingItem {
                objectName: "tryRow"
                name: qsTr("Try this scene")
                acceptMouseEvents: false
                VButton {
                    objectName: "tryButton"
                    text: qsTr("Try")
                    Layout.minimumWidth: 80
                    onClicked: root.tryScene(group.index)
                }
            }
        }
    }

    VColorDialog {
        id: colorDialog
        objectName: "colorDialog"
        property int position: -1
        title: qsTr("Please choose a color")
        onAccepted: {
            var c = currentColor
            root.setSceneElement(position, 4, [Math.floor(c.r * 255 + 0.5), Math.floor(c.g * 255 + 0.5),
                                               Math.floor(c.b * 255 + 0.5)])
        }
    }
}
