import QtQuick

// Why a BMS does not allow charging or discharging, or keeps an output off:
// the fifteen reasons of an off-reason word, each with its texts and icon,
// put into a drawer of the page on request, one entry per reason shown. One
// instance explains one off-reason item; the page enables the reasons that
// item can carry and may give a reason texts of its own. Bits from 0x8000 up
// belong to no reason and are never shown.
Item {
    id: root

    property int offReasonRawValue: 0x0000
    property bool isChargeOffReason: true
    // Not translated on its own: it is part of texts translated as a whole.
    readonly property string chargingDischargingString: isChargeOffReason ? "charging" : "discharging"
    readonly property int offReasonMask: (r1Enabled ? r1Value : 0) | (r2Enabled ? r2Value : 0) | (r3Enabled ? r3Value : 0) | (r4Enabled ? r4Value : 0) | (r5Enabled ? r5Value : 0) | (r6Enabled ? r6Value : 0) | (r7Enabled ? r7Value : 0) | (r8Enabled ? r8Value : 0) | (r9Enabled ? r9Value : 0) | (r10Enabled ? r10Value : 0) | (r11Enabled ? r11Value : 0) | (r12Enabled ? r12Value : 0) | (r13Enabled ? r13Value : 0) | (r14Enabled ? r14Value : 0) | (r15Enabled ? r15Value : 0)
    readonly property int offReasonValue: offReasonRawValue & offReasonMask

    property bool r1Enabled: false
    property int r1Value: 0x0001
    property string r1Name: qsTr("#1: Disabled by battery")
    property string r1Description: isChargeOffReason
                                   ? qsTranslate("ChargeDischargeOffReasons", "Battery prevents charging.This may occur if there is no communication with the battery (yet) or if the battery configuration is invalid.")
                                   : qsTranslate("ChargeDischargeOffReasons", "Battery prevents discharging.This may occur if there is no communication with the battery (yet) or if the battery configuration is invalid.")
    property string r1Advice: qsTr("Check the alarm notifications to see if action is required.")
    property string r1Icon: "qrc:/theme/ic_alarm_hardware_fail.svg"
    property bool r2Enabled: false
    property int r2Value: 0x0002
    property string r2Name: qsTr("#2: Low input voltage")
    property string r2Description: ""
    property string r2Advice: ""
    property string r2Icon: "qrc:/theme/ic_alarm_bat_volt_high.svg"
    property bool r3Enabled: false
    property int r3Value: 0x0004
    property string r3Name: qsTr("#3: High temperature")
    property string r3Description: qsTr("The temperature is too high. This is a part of the battery protection mechanism and it is not necessarily indicating a problem.")
    property string r3Advice: qsTr("Check ambient temperature and/or check if the fans are running")
    property string r3Icon: "qrc:/theme/ic_alarm_over_temp.svg"
    property bool r4Enabled: false
    property int r4Value: 0x0008
    property string r4Name: qsTr("#4: Remote H/L switch open")
    property string r4Description: qsTr("Disabled via Remote on/off input.")
    property string r4Advice: qsTr("Based on 'battery settings' check if the H/L wires are tied together, are connected to VCC and GND, respectively, or, if they are connected properly to the BMS. In this case no action is required by the user.")
    property string r4Icon: "qrc:/theme/ic_alarm_remote_on_off.svg"
    property bool r5Enabled: false
    property int r5Value: 0x0010
    property string r5Name: qsTr("#5: Internal reason")
    property string r5Description: qsTr("The device is in alarm state and it is preventing normal operation.")
    property string r5Advice: qsTr("Check the alarm notifications and take the convenient actions to clear it.")
    property string r5Icon: "qrc:/theme/ic_alarm_hardware_fail.svg"
    property bool r6Enabled: false
    property int r6Value: 0x0020
    property string r6Name: qsTr("#6: Overloaded")
    property string r6Description: ""
    property string r6Advice: ""
    property string r6Icon: "qrc:/theme/ic_alarm_out_of_credit.svg"
    property bool r7Enabled: false
    property int r7Value: 0x0040
    property string r7Name: qsTr("#7: High battery voltage")
    property string r7Description: ""
    property string r7Advice: ""
    property string r7Icon: "qrc:/theme/ic_alarm_bat_volt_high.svg"
    property bool r8Enabled: false
    property int r8Value: 0x0080
    property string r8Name: qsTr("#8: Disabled by the user")
    property string r8Description: qsTr("Remotely switched off by NQ device or TamseloConnect")
    property string r8Advice: qsTr("Check that the 'On/Off' settings are configured as desired.")
    property string r8Icon: "qrc:/theme/ic_alarm_user_settings.svg"
    property bool r9Enabled: false
    property int r9Value: 0x0100
    property string r9Name: qsTr("#9: Low temperature")
    property string r9Description: qsTr("The temperature is too low. This is a part of the battery protection mechanism and it is not necessarily indicating a problem.")
    property string r9Advice: ""
    property string r9Icon: "qrc:/theme/ic_alarm_under_temp.svg"
    property bool r10Enabled: false
    property int r10Value: 0x0200
    property string r10Name: qsTr("#10: High voltage")
    property string r10Description: qsTr("Voltage level of one or more cells is too high.")
    property string r10Advice: ""
    property string r10Icon: "qrc:/theme/ic_alarm_over_voltage.svg"
    property bool r11Enabled: false
    property int r11Value: 0x0400
    property string r11Name: qsTr("#11: Low voltage")
    property string r11Description: qsTr("Voltage level of one or more cells is too low.")
    property string r11Advice: ""
    property string r11Icon: "qrc:/theme/ic_alarm_cell_under_voltage.svg"
    property bool r12Enabled: false
    property int r12Value: 0x0800
    property string r12Name: qsTr("#12: High current")
    property string r12Description: isChargeOffReason ? qsTranslate("ChargeDischargeOffReasons", "Charge current is too high")
                                                      : qsTranslate("ChargeDischargeOffReasons", "Discharge current is too high")
    property string r12Advice: ""
    property string r12Icon: "qrc:/theme/ic_alarm_overload.svg"
    property bool r13Enabled: false
    property int r13Value: 0x1000
    property string r13Name: qsTr("#13: Low SoC")
    property string r13Description: ""
    property string r13Advice: ""
    property string r13Icon: "qrc:/theme/ic_alarm_low_soc.svg"
    property bool r14Enabled: false
    property int r14Value: 0x2000
    property string r14Name: qsTr("#14: Measuments fault")
    property string r14Description: ""
    property string r14Advice: ""
    property string r14Icon: "qrc:/theme/ic_alarm_circle.svg"
    property bool r15Enabled: false
    property int r15Value: 0x4000
    property string r15Name: qsTr("#15: Long charging protection")
    property string r15Description: ""
    property string r15Advice: ""
    property string r15Icon: "qrc:/theme/ic_alarm_circle.svg"

    // Rebuilt from scratch on every call, in ascending bit order.
    function showOffReasonPopupAlarm(popup) {
        var value = offReasonValue
        if (!popup)
            return
        popup.removeAllNotifications()
        for (var bit = 0; bit < 15; ++bit) {
            var flag = 1 << bit
            if ((value & flag) === 0)
                continue
            var n = bit + 1
            popup.alarmCreated({
                                   "id": "r" + flag,
                                   "name": root["r" + n + "Name"],
                                   "description": root["r" + n + "Description"],
                                   "advice": root["r" + n + "Advice"],
                                   "icon": root["r" + n + "Icon"]
                               })
        }
    }
}
