import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Either the last N days or a range of days on the calendar. The dialog
// keeps its choice between openings; the page reads `asPastNDays`, or
// `startDate` and `endDate`, on `accepted`.
VDialog {
    id: root

    property alias description: descriptionLabel.text
    property bool enableSelectPastDays: true
    property bool enableSelectDates: true
    property bool enableSelectDateRange: true
    property int maxPastNDays: 30
    property int defaultPastNDays: Math.min(maxPastNDays, 15)
    property int asPastNDays: enableSelectDates ? defaultPastNDays : 0
    property alias fromDate: datePicker.fromDate
    property alias toDate: datePicker.toDate
    readonly property bool onlyPastDays: enableSelectPastDays && !enableSelectDates
    readonly property bool onlyDates: enableSelectDates && !enableSelectPastDays
    property alias selectedDate: datePicker.selectedDate
    property alias startDate: datePicker.startDate
    property alias endDate: datePicker.endDate
    readonly property alias datePicker: datePicker
    readonly property alias pastDaysSpinBox: pastDaysSpinBox
    readonly property alias pastDaysRadioButton: pastDaysRadioButton
    readonly property alias dateRangeRadioButton: dateRangeRadioButton

    function checkOkButton() {
        enableOkButton(asPastNDays > 0 || Utils.isValidDate(selectedDate)
                       || (Utils.isValidDate(startDate) && Utils.isValidDate(endDate)))
    }

    function _spinBoxActive() {
        return pastDaysSpinBox.visible && pastDaysSpinBox.enabled
    }

    title: qsTr("Select dates")
    width: Math.min(320, 0.9 * VStyle.windowWidth)
    standardButtons: Dialog.Ok | Dialog.Cancel
    description: qsTr("Select the number of past days or a date range from the calendar.")
    // The number of days counts once taken: Return and OK take it, and a
    // number beyond the days kept takes neither.
    entries: [pastDaysSpinBox.textInput]

    onAboutToShow: checkOkButton()
    onAsPastNDaysChanged: checkOkButton()
    onSelectedDateChanged: checkOkButton()
    onStartDateChanged: checkOkButton()
    onEndDateChanged: checkOkButton()
    onRejected: datePicker.restoreInitValue()

    Component.onCompleted: {
        pastDaysSpinBox.realValue = defaultPastNDays
        pastDaysSpinBox.onShowSetup()
        checkOkButton()
    }

    ButtonGroup {
        id: choiceGroup
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 0

        ScrollView {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            Layout.preferredHeight: Math.min(descriptionLabel.implicitHeight,
                                             Math.max(0, VStyle.windowHeight
                                                      - (pastDaysLabel.visible ? pastDaysLabel.height : 0)
                                                      - (pastDaysRadioButton.visible ? pastDaysRadioButton.height : 0)
                                                      - (pastDaysSpinBox.visible ? pastDaysSpinBox.height : 0)
                                                      - (dateRangeLabel.visible ? dateRangeLabel.height : 0)
                                                      - (dateRangeRadioButton.visible ? dateRangeRadioButton.height : 0)
                                                      - (datePicker.visible ? datePicker.height : 0)))
            clip: true

            VLabel {
                id: descriptionLabel
                width: root.availableWidth
                textFormat: Text.RichText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.pixelSize: VStyle.isDesktop ? 15 : 16
            }
        }

        VLabel {
            id: pastDaysLabel
            Layout.fillWidth: true
            text: qsTr("Select past days")
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: VStyle.isDesktop ? 15 : 16
            visible: root.onlyPastDays
        }

        RadioButton {
            id: pastDaysRadioButton
            objectName: "pastDaysRadioButton"
            text: qsTr("Select past days")
            ButtonGroup.group: choiceGroup
            visible: root.enableSelectPastDays && !root.onlyPastDays
            checked: root.enableSelectPastDays && !root.enableSelectDates && !root.enableSelectDateRange
            onCheckedChanged: {
                if (checked) {
                    root.asPastNDays = root.defaultPastNDays
                    pastDaysSpinBox.realValue = root.defaultPastNDays
                } else {
                    root.asPastNDays = 0
                }
            }
            // Chosen by click or Space: the count takes the keys, its text
            // selected, so the number typed at once is the count asked for.
            onClicked: {
                if (checked)
                    root.giveKeysTo(pastDaysSpinBox.textInput)
            }
        }

        VSpinBox {
            id: pastDaysSpinBox
            objectName: "pastDaysSpinBox"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
            editable: true
            realFrom: 1
            realTo: root.maxPastNDays
            unit: qsTr(" days")
            visible: pastDaysLabel.visible || (pastDaysRadioButton.visible && pastDaysRadioButton.checked)
            enabled: pastDaysLabel.visible || pastDaysRadioButton.checked
            onRealValueChanged: {
                if (root._spinBoxActive()) {
                    root.asPastNDays = realValue
                    root.checkOkButton()
                }
            }
        }

        RefusalLine {
            objectName: "pastDaysRefusal"
            Layout.fillWidth: true
            field: pastDaysSpinBox
        }

        VLabel {
            id: dateRangeLabel
            Layout.fillWidth: true
            text: qsTr("Select date range")
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: VStyle.isDesktop ? 15 : 16
            visible: root.onlyDates
        }

        RadioButton {
            id: dateRangeRadioButton
            objectName: "dateRangeRadioButton"
            text: qsTr("Select date range")
            ButtonGroup.group: choiceGroup
            visible: root.enableSelectDates && !root.onlyDates
            checked: root.enableSelectDates || root.enableSelectDateRange
            onCheckedChanged: {
                if (checked)
                    root.asPastNDays = 0
            }
        }

        VDatePicker {
            id: datePicker
            objectName: "datePicker"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 220
            enableDateRangeSelection: true
            visible: dateRangeLabel.visible || (dateRangeRadioButton.visible && dateRangeRadioButton.checked)
        }
    }
}
