import QtQuick
import qml

// A grid-code number allowed from -1.0 to -range and from +range to +1.0
// (a power factor): the dialog runs over the whole span and a write moves a
// value from the forbidden middle to the nearer edge of it.
SettingItemSpinBox {
    id: root

    property bool haveValidData: false
    readonly property bool isValid: item !== null && item.valid && haveValidData
    property string tableDescription: ""
    property string remark: ""
    property real range: 0
    readonly property string remarkCaption: remark === "" ? ""
                                                          : "<br><caption align=\"right\">" + Utils.escapeHtml(remark)
                                                            + "</caption>"
    readonly property GridCodeRowLink link: GridCodeRowLink {
        row: root
    }

    function loadKxRegDataFromJson() {
        range = link.property("range")
        realFrom = -1.0
        realTo = 1.0
        realStepSize = link.property("stepSize")
        unit = link.property("unit")
        decimals = link.property("decimals")
        remark = link.property("remark")
        tableDescription = link.property("description")
    }

    function extraActionsOnLoadKxRegDataFromJson() {
    }

    // -1.0 and +1.0 are the same power factor; the device takes it as +1.0.
    function setValueConversion(val) {
        var v = Number(val)
        if (Math.abs(v) < range)
            v = v >= 0 ? range : -range
        if (v === -1.0)
            v = 1.0
        return v
    }

    function _n(v) {
        return Number(v).toFixed(decimals)
    }

    name: tableDescription
    show: isValid
    visible: show
    enabled: link.page !== null && link.page.isPasswordSet
    dialogDescriptionTextFormat: Text.RichText
    dialogDescription: "<caption align=\"left\">" + qsTr("Valid ranges") + "</caption>"
                       + "<table align=\"left\" width=200><tr><th align=\"left\">" + qsTr("From")
                       + "</th><td align=\"center\">" + _n(realFrom) + "</td><th align=\"center\">" + qsTr("To")
                       + "</th><td align=\"center\">" + _n(-range) + "</td></tr><tr><th align=\"left\">"
                       + qsTr("From") + "</th><td align=\"center\">" + _n(range) + "</td><th align=\"center\">"
                       + qsTr("To") + "</th><td align=\"center\">" + _n(realTo) + "</td></tr></table>"
                       + remarkCaption

    Component.onCompleted: link.reload()
}
