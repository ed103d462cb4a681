import QtQuick
import qml

// A number of the grid code: label, limits, step, unit and decimals from the
// grid-code definitions of the device's current grid code, shown only when
// that code defines it, editable only once the grid page allows changes.
SettingItemSpinBox {
    id: root

    property bool haveValidData: false
    readonly property bool isValid: item !== null && item.valid && haveValidData
    property string tableDescription: ""
    property string remark: ""
    readonly property string remarkCaption: remark === "" ? ""
                                                          : "<br><caption align=\"right\">" + Utils.escapeHtml(remark)
                                                            + "</caption>"
    readonly property GridCodeRowLink link: GridCodeRowLink {
        row: root
    }

    function loadKxRegDataFromJson() {
        realFrom = link.property("min")
        realTo = link.property("max")
        realStepSize = link.property("stepSize")
        unit = link.property("unit")
        decimals = link.property("decimals")
        remark = link.property("remark")
        tableDescription = link.property("description")
    }

    function extraActionsOnLoadKxRegDataFromJson() {
    }

    name: tableDescription
    show: isValid
    visible: show
    enabled: link.page !== null && link.page.isPasswordSet
    dialogDescriptionTextFormat: Text.RichText
    dialogDescription: "<b>" + qsTr("Min: ") + "</b>" + Number(realFrom).toFixed(decimals) + " " + unit
                       + "<br><br><b>" + qsTr("Max: ") + "</b>" + Number(realTo).toFixed(decimals) + " " + unit
                       + remarkCaption

    Component.onCompleted: link.reload()
}
