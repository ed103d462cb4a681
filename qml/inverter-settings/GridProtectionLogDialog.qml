import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The NS protection log of the grid page: the events of the device's log
// slots with their times, read afresh while the dialog is open.
// Its title, which the grid settings page shows too, keeps that page's
// translation context, so the two are translated alike.
VDialog {
    id: dialog

    // The grid page, whose loadEventsLog() reads the slots.
    property Item page: null

    readonly property int maxHeight: Math.trunc(0.8 * VStyle.windowHeight)
    readonly property real maxContentHeight: maxHeight - implicitHeaderHeight - implicitFooterHeight
    readonly property real preferredContentHeight: eventsList.contentHeight
                                                   + (emptyLabel.visible ? emptyLabel.height + 16 : 0) + 16

    function loadEventsOnModel() {
        eventsModel.clear()
        if (dialog.page === null)
            return
        for (var i = 0; i < dialog.page.nsLogEventsList.length; ++i)
            eventsModel.append(dialog.page.nsLogEventsList[i])
    }

    objectName: "protectionLogDialog"
    title: qsTranslate("PageSettingsRodavaviDAGrid", "NS protection log")
    standardButtons: Dialog.Ok
    width: VStyle.useLargeScreenLayout ? Math.trunc(Math.min(VStyle.windowWidth - 40, 360)) : 320
    contentHeight: Math.min(preferredContentHeight, maxContentHeight)
    height: Math.min(maxHeight, contentHeight + implicitFooterHeight + implicitHeaderHeight + topPadding
                     + bottomPadding)
    onOpened: loadEventsOnModel()

    ListModel {
        id: eventsModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        VLabel {
            id: emptyLabel
            objectName: "nsLogEmptyLabel"
            text: qsTr("No events are currently logged.")
            wrapMode: Text.WordWrap
            visible: eventsModel.count === 0
            Layout.fillWidth: true
            Layout.bottomMargin: 16
        }
        ListView {
            id: eventsList
            objectName: "nsLogList"
            model: eventsModel
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            delegate: Item {
                width: eventsList.width
                height: nameLabel.height + 8

                VLabel {
                    id: timeLabel
                    width: 92
                    height: nameLabel.height
                    text: model.time
                    font.pixelSize: 14
                    font.styleName: "Regular"
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignTop
                }
                VLabel {
                    id: nameLabel
                    x: timeLabel.width + 32
                    width: parent.width - 32 - timeLabel.width
                    text: model.name
                    font.pixelSize: 14
                    font.styleName: "Regular"
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    opacity: 0.75
                    verticalAlignment: Text.AlignTop
                }
            }
        }
    }

    // Refreshed every 5 s while open, and never while closed: each load
    // asks the device for six values.
    Timer {
        id: nsLogTimer

        objectName: "nsLogTimer"
        interval: 5000
        repeat: true
        triggeredOnStart: true
        running: dialog.opened && dialog.page !== null
        onTriggered: {
            dialog.page.nsLogEventsList = dialog.page.loadEventsLog()
            if (dialog.opened)
                dialog.loadEventsOnModel()
        }
    }
}
