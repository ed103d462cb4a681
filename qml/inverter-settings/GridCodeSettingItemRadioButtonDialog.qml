import QtQuick
import qml

// A choice of the grid code: the choices and their texts from the grid-code
// definitions of the device's current grid code, in the order of their
// numbers whatever order the definitions keep them in.
SettingItemRadioButtonDialog {
    id: root

    property bool haveValidData: false
    readonly property bool isValid: item !== null && item.valid && haveValidData
    property string tableDescription: ""
    readonly property GridCodeRowLink link: GridCodeRowLink {
        row: root
        realDefaults: false
    }

    function fillValues() {
        var choices = link.property("values") || {}
        var numbers = Object.keys(choices).map(Number).filter(n => !isNaN(n))
        numbers.sort((a, b) => a - b)
        choiceList.clear()
        for (var i = 0; i < numbers.length; ++i) {
            var key = Object.keys(choices).find(k => Number(k) === numbers[i])
            choiceList.append({
                                  "value": numbers[i],
                                  "text": String(choices[key]),
                                  "description": ""
                              })
        }
    }

    function loadKxRegDataFromJson() {
        tableDescription = link.property("description")
        dialogDescription = tableDescription
        if (haveValidData)
            fillValues()
    }

    function extraActionsOnLoadKxRegDataFromJson() {
    }

    name: tableDescription
    show: isValid
    visible: show
    enabled: link.page !== null && link.page.isPasswordSet
    values: ListModel {
        id: choiceList
    }

    Component.onCompleted: link.reload()
}
