import QtQml
import qml

// The alerts of the rezur OVA with current limiter (0xA3E0): the rezur OVA's
// tables, with its under-voltage warning graded an alarm and the read-out
// codes 116 and 119 shown as the older records 30 and 31.
AlarmsAndErrorsRezurOva {
    productName: "Zezur ORO DA"
    underVoltageWarningLevel: AlarmsAndErrors.EventLevel.Alarm
    chargerErrorCodes: ({ "116": 30, "119": 31, "120": 33 })
}
