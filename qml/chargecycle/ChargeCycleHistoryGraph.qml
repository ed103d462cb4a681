import QtQuick
import QtQuick.Controls
import qml

// The charge cycles of a charger side by side, the active one first, on one
// scale of charge that only grows; the scale labels and the row headings
// stand in the left margin the host leaves free, level with the columns'
// bars and rows.
Item {
    id: root

    property string bindPrefix: ""
    property var items: null
    property real maxCharge: 0
    property string startVoltLabel: qsTr("V<sub>start</sub>")

    readonly property int cycleCount: {
        var cycles = items ? items.history.historyAvailableCycles : null
        return cycles && cycles.valid ? Math.max(Number(cycles.value), 0) + 1 : 0
    }
    readonly property alias list: cycleList
    readonly property real barTop: 50
    readonly property real barHeight: Math.max(0.2 * height, height - 255)
    // Wide enough for the longest status and battery type of the family in
    // the language on screen ("fuente de alimentación", "benutzerdefiniert"
    // run far past the English), which a user must read whole.
    readonly property real columnWidth: {
        var widest = 0
        var texts = _rowTexts
        for (var i = 0; i < texts.length; ++i)
            widest = Math.max(widest, Math.ceil(rowMetrics.advanceWidth(texts[i])))
        return Math.max(95, widest + 24)
    }
    // The headings' room left of the columns; the host leaves this much free.
    readonly property real captionWidth: Math.max(60, Math.ceil(statusCaption.implicitWidth),
                                                  Math.ceil(elapsedCaption.implicitWidth),
                                                  Math.ceil(chargeCaption.implicitWidth),
                                                  Math.ceil(maintainCaption.implicitWidth),
                                                  Math.ceil(typeCaption.implicitWidth),
                                                  Math.ceil(startVoltCaption.implicitWidth),
                                                  Math.ceil(endVoltCaption.implicitWidth),
                                                  Math.ceil(errorCaption.implicitWidth))
    readonly property real captionMargin: captionWidth + 11
    // Every status and battery type a column of this family can show, read
    // again when the language changes.
    readonly property var _rowTexts: {
        if (!items)
            return []
        var texts = []
        var language = Translations.translationEvent
        for (var reason = 0; reason <= 8; ++reason)
            texts.push(items.getTerminationReason(reason) + language)
        var types = [0, 1, 2, 3, 4, 0xFE, 0xFF]
        for (var t = 0; t < types.length; ++t)
            texts.push(items.getBatteryType(types[t]) + language)
        return texts
    }
    readonly property bool multipleOutputs: {
        var live = items ? items.live_data : null
        var outputs = live ? live.nrOfOutputs : null
        return outputs ? outputs.valid && Number(outputs.value) > 1 : false
    }

    function _raise(value) {
        if (value > maxCharge)
            maxCharge = value
    }

    component Caption: VLabel {
        x: -root.captionMargin
        width: root.captionWidth
        height: 16
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        lineHeight: 16
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
        font.pixelSize: 12
        opacity: 0.7
        color: VStyle.titleTextColor
    }
    component Line: Rectangle {
        width: cycleList.width
        height: 1
        color: "#ffffff"
        opacity: 0.2
    }

    Caption {
        objectName: "scaleMax"
        y: root.barTop - height / 2
        text: Utils.scaleChargeUnitFromAh(root.maxCharge)
    }
    Caption {
        objectName: "scaleHalf"
        y: root.barTop + 1 + root.barHeight / 2 - height / 2
        text: Utils.scaleChargeUnitFromAh(root.maxCharge / 2)
    }
    Line {
        objectName: "topLine"
        y: root.barTop
    }
    Line {
        objectName: "middleLine"
        y: root.barTop + 1 + root.barHeight / 2
    }
    Rectangle {
        objectName: "baseLine"
        y: root.barTop + root.barHeight
        width: cycleList.width
        height: 2
        color: "#ffffff"
    }
    Rectangle {
        width: 1
        height: parent.height
        color: "#ffffff"
        opacity: 0.2
    }

    IconFont {
        objectName: "infoIcon"
        x: -11 - width
        y: root.barTop + root.barHeight + 2
        visible: root.multipleOutputs
        name: "info_outline"
        size: 22
        color: VStyle.titleTextColor
        HoverHandler {
            id: infoHover
        }
        ToolTip.visible: infoHover.hovered
        ToolTip.text: qsTr("History data is for the total of all outputs.") + "\n"
                      + qsTr("Start and end voltages are based on the lowest voltage of all outputs.")
    }

    Column {
        id: cycleCaptions
        y: root.barTop + 26 + root.barHeight
        spacing: 1
        Caption { id: statusCaption; text: qsTr("Status") }
        Caption { id: elapsedCaption; text: qsTr("Elapsed") }
        Caption { id: chargeCaption; text: qsTr("Charge") }
        Caption { id: maintainCaption; text: qsTr("Maintain") }
    }

    Line {
        id: batteryLine
        objectName: "batteryLine"
        y: cycleCaptions.y + cycleCaptions.height + 7
    }
    Row {
        x: 8
        y: batteryLine.y + 5
        height: 14
        spacing: 3
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/theme/symbol_bolt.svg"
            sourceSize.height: 12
            height: 12
            fillMode: Image.PreserveAspectFit
        }
        VLabel {
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 14
            lineHeight: 14
            lineHeightMode: Text.FixedHeight
            opacity: 0.7
            color: VStyle.titleTextColor
            text: qsTr("Battery")
        }
    }
    Column {
        y: batteryLine.y + 23
        spacing: 1
        Caption { id: typeCaption; text: qsTr("Type") }
        Caption {
            id: startVoltCaption
            objectName: "startVoltCaption"
            textFormat: Text.RichText
            text: root.startVoltLabel
        }
        Caption {
            id: endVoltCaption
            textFormat: Text.RichText
            text: qsTr("V<sub>end</sub>")
        }
    }

    Line {
        id: errorLine
        objectName: "errorLine"
        y: batteryLine.y + 74
    }
    Caption {
        id: errorCaption
        objectName: "errorCaption"
        y: errorLine.y + 5
        text: qsTr("Error")
    }

    ListView {
        id: cycleList
        objectName: "cycleList"
        anchors.fill: parent
        leftMargin: 0.5
        orientation: ListView.Horizontal
        clip: true
        model: root.cycleCount
        cacheBuffer: root.columnWidth * root.cycleCount
        ScrollBar.horizontal: ScrollBar {
            objectName: "scrollBar"
            visible: VStyle.isDesktop
            interactive: VStyle.isDesktop && (hovered || pressed)
            policy: hoverArea.containsMouse ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        delegate: DelegateChargeCycleHistory {
            required property int index
            cycle: index
            width: root.columnWidth
            height: cycleList.height
            items: root.items
            maxCharge: root.maxCharge
            onTotalChargeChanged: root._raise(totalCharge)
            Component.onCompleted: root._raise(totalCharge)
        }
    }

    FontMetrics {
        id: rowMetrics
        font: statusCaption.font
    }

    MouseArea {
        id: hoverArea
        z: -1
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
