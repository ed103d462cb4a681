import QtQml

// Why a unit is off: its /DeviceOffReason bit field explained, one reason per
// bit. A page enables the reasons that its product can report and may reword
// any of them; only enabled reasons are ever shown, whatever the unit sends.
QtObject {
    id: root

    // The bit field as reported; the page gives 0 while the item has no value.
    property int offReasonRawValue: 0
    readonly property int offReasonMask: (r1Enabled ? r1Value : 0) | (r2Enabled ? r2Value : 0) | (r3Enabled ? r3Value : 0) | (r4Enabled ? r4Value : 0)
        | (r5Enabled ? r5Value : 0) | (r6Enabled ? r6Value : 0) | (r7Enabled ? r7Value : 0) | (r8Enabled ? r8Value : 0)
        | (r9Enabled ? r9Value : 0) | (r10Enabled ? r10Value : 0) | (r11Enabled ? r11Value : 0) | (r12Enabled ? r12Value : 0)
        | (r13Enabled ? r13Value : 0) | (r14Enabled ? r14Value : 0) | (r15Enabled ? r15Value : 0) | (r16Enabled ? r16Value : 0)
        | (r17Enabled ? r17Value : 0) | (r18Enabled ? r18Value : 0) | (r19Enabled ? r19Value : 0) | (r20Enabled ? r20Value : 0)
    readonly property int offReasonValue: offReasonRawValue & offReasonMask

    property bool r1Enabled: false
    readonly property int r1Value: 0x1
    property string r1Name: qsTr("#1: No PV input power and low battery voltage")
    property string r1Description: qsTr("The inverter and the solar charger are off due to there is not enough power, neither from the PV nor the batteries.")
    property string r1Advice: qsTr("After batteries recover a properly SOC or voltage, the inverter will turn on.<br>The PV voltage needs to be a minimum of 120V to start up, and also 80V to continue operation. Check the manual for possible causes of this problem.<br>AC loads can be powered by using the passthrough mode.")
    property string r1Icon: "qrc:/theme/ic_alarm_low_voltage.svg"

    property bool r2Enabled: false
    readonly property int r2Value: 0x2
    property string r2Name: qsTr("#2: Power switched off")
    property string r2Description: qsTr("The device is disabled due to the physical hardware ON/OFF switch is off.")
    property string r2Advice: qsTr("Turn the Power switch to on.")
    property string r2Icon: "qrc:/theme/ic_alarm_user_settings.svg"

    property bool r3Enabled: false
    readonly property int r3Value: 0x4
    property string r3Name: qsTr("#3: Disabled by the user")
    property string r3Description: qsTr("Remotely switched off by NQ device or TamseloConnect")
    property string r3Advice: qsTr("Check that the 'On/Off' settings are configured as desired.")
    property string r3Icon: "qrc:/theme/ic_alarm_user_settings.svg"

    property bool r4Enabled: false
    readonly property int r4Value: 0x8
    property string r4Name: qsTr("#4: Remote H/L switch open")
    property string r4Description: qsTr("The device is disabled via Remote on/off input.")
    property string r4Advice: qsTr("Based on 'battery settings' check if the H/L wires are tied together, are connected to VCC and GND, respectively, or, if they are connected properly to the BMS. In this case no action is required by the user.")
    property string r4Icon: "qrc:/theme/ic_alarm_remote_on_off.svg"

    property bool r5Enabled: false
    readonly property int r5Value: 0x10
    property string r5Name: qsTr("#5: Internal reason")
    property string r5Description: qsTr("The device is in alarm state and it is preventing normal operation.")
    property string r5Advice: qsTr("Check the alarm notifications and take the convenient actions to clear it.")
    property string r5Icon: "qrc:/theme/ic_alarm_hardware_fail.svg"

    property bool r6Enabled: false
    readonly property int r6Value: 0x20
    property string r6Name: qsTr("#6: Paygo out of credit")
    property string r6Description: ""
    property string r6Advice: ""
    property string r6Icon: "qrc:/theme/ic_alarm_out_of_credit.svg"

    property bool r7Enabled: false
    readonly property int r7Value: 0x40
    property string r7Name: qsTr("#7: BMS switched off")
    property string r7Description: qsTr("For systems with Lithium batteries and a BMS, this is common and usually means that the BMS has disabled the charger because the batteries are fully charged, or, the inverter, due to the batteries are empty.")
    property string r7Advice: qsTr("In any case, the charging/inverting will automatically resume when battery conditions are met.")
    property string r7Icon: "qrc:/theme/ic_alarm_bms_connection_lost.svg"

    property bool r8Enabled: false
    readonly property int r8Value: 0x80
    property string r8Name: qsTr("#8: Engine shutdown detected")
    property string r8Description: qsTr("Engine shutdown detected by the device according to the configured settings.")
    property string r8Advice: qsTr("Is this an unexpected behaviour? Then check if the engine shutdown settings are correctly configured according to your alternator.")
    property string r8Icon: "qrc:/theme/ic_alarm_circle.svg"

    property bool r9Enabled: false
    readonly property int r9Value: 0x100
    property string r9Name: qsTr("#9: Analyzing input voltage")
    property string r9Description: ""
    property string r9Advice: ""
    property string r9Icon: "qrc:/theme/ic_alarm_circle.svg"

    property bool r10Enabled: false
    readonly property int r10Value: 0x200
    property string r10Name: qsTr("#10: Low battery temperature")
    property string r10Description: qsTr("The charging has been stopped because the battery temperature is too low. This is a part of the battery protection mechanism and it is not necessarily indicating a problem.")
    property string r10Advice: qsTr("Lithium batteries can be damaged by charging them at low temperatures. If you think that this protection shouldn't have been triggered, contact your installer to adjust the related setting.")
    property string r10Icon: "qrc:/theme/ic_alarm_under_temp.svg"

    property bool r11Enabled: false
    readonly property int r11Value: 0x400
    property string r11Name: qsTr("#11: No PV input power")
    property string r11Description: qsTr("Solar charging is off because there is no or not enough PV power. <br>This is expected during night time and does not indicate a problem.")
    property string r11Advice: qsTr("Ensure that the PV switch has been switched on.<br>During day time this might indicate a problem with your solar installation, contact your installer for a solution.")
    property string r11Icon: "qrc:/theme/ic_alarm_pv_over_voltage.svg"

    property bool r12Enabled: false
    readonly property int r12Value: 0x800
    property string r12Name: qsTr("#12: Low battery voltage")
    property string r12Description: qsTr("The inverter shut down due to the DC input voltage has dropped below the low battery shutdown level.")
    property string r12Advice: qsTr("The inverter will restart if the voltage rise above the low battery restart level. Check if settings are properly set, or, for more actions, check the manual or ask for support.")
    property string r12Icon: "qrc:/theme/ic_alarm_bat_volt_high.svg"

    property bool r13Enabled: false
    readonly property int r13Value: 0x1000
    property string r13Name: qsTr("#13: No AC input voltage")
    property string r13Description: qsTr("No voltage at the AC input is detected.")
    property string r13Advice: qsTr("Check if the AC input wires are properly connected or if there is voltage at them.")
    property string r13Icon: "qrc:/theme/ic_alarm_low_voltage.svg"

    property bool r14Enabled: false
    readonly property int r14Value: 0x2000
    property string r14Name: qsTr("#14: Bad parallel synchronization")
    property string r14Description: qsTr("A slave inverter is out of sync.")
    property string r14Advice: qsTr("This error will be solved automatically. No user action is required.")
    property string r14Icon: "qrc:/theme/ic_alarm_comunication_warning.svg"

    property bool r15Enabled: false
    readonly property int r15Value: 0x4000
    property string r15Name: qsTr("#15: Not enough inverters for synchronised operation")
    property string r15Description: qsTr("The device is off due it is configured as part of a multi phase system and at least one unit is off. So, this one is off.")
    property string r15Advice: qsTr("Is this an unexpected behaviour? Then, contact your installer to adjust the related settings.")
    property string r15Icon: "qrc:/theme/ic_alarm_comunication_warning.svg"

    property bool r16Enabled: false
    readonly property int r16Value: 0x8000
    property string r16Name: qsTr("#16: An alarm is present")
    property string r16Description: qsTr("The device is off due to an alarm present.")
    property string r16Advice: qsTr("Check the alarms notifications and take the convenient actions to clear it.")
    property string r16Icon: "qrc:/theme/ic_alarm_circle.svg"

    property bool r17Enabled: false
    readonly property int r17Value: 0x10000
    property string r17Name: qsTr("#17: Solar charger disabled")
    property string r17Description: qsTr("The solar charger is disabled by configuration. Charging from the grid is still possible.")
    property string r17Advice: qsTr("Check if the 'Solar' settings are configured as desired.")
    property string r17Icon: "qrc:/theme/ic_alarm_user_settings.svg"

    property bool r18Enabled: false
    readonly property int r18Value: 0x20000
    property string r18Name: qsTr("#18: Switched off by aux input")
    property string r18Description: qsTr("The device is off due to the aux input is inactive.")
    property string r18Advice: qsTr("Check if the 'Aux input' settings are configured as desired.")
    property string r18Icon: "qrc:/theme/ic_alarm_user_settings.svg"

    property bool r19Enabled: false
    readonly property int r19Value: 0x40000
    property string r19Name: qsTr("#19: No battery communication")
    property string r19Description: qsTr("The device cannot communicate with the battery.")
    property string r19Advice: qsTr("Verify the battery communication cable and connections.")
    property string r19Icon: "qrc:/theme/ic_alarm_comunication_warning.svg"

    property bool r20Enabled: false
    readonly property int r20Value: 0x80000
    property string r20Name: qsTr("#20: Solar safety switch open")
    property string r20Description: qsTr("Solar charging is off because the solar safety switch is open.")
    property string r20Advice: qsTr("Check the solar safety switch on the front panel of the device.")
    property string r20Icon: "qrc:/theme/ic_alarm_user_settings.svg"

    // Reasons by bit position, read by name so a page's rewording is what
    // the user sees.
    function getOffReasonDetails(individualOffReason) {
        var value = Number(individualOffReason)
        var record = { "id": "r" + value }
        for (var n = 1; n <= 20; ++n) {
            if (root["r" + n + "Value"] === value) {
                record.name = root["r" + n + "Name"]
                record.description = root["r" + n + "Description"]
                record.advice = root["r" + n + "Advice"]
                record.icon = root["r" + n + "Icon"]
                return record
            }
        }
        var hex = (value >>> 0).toString(16)
        while (hex.length < 4)
            hex = "0" + hex
        record.name = "0x" + hex
        record.description = qsTr("Unknown off reason")
        record.advice = qsTr("Ask for support providing the code shown.")
        record.icon = "qrc:/theme/ic_alarm_ask_for_support.svg"
        return record
    }

    // A snapshot: the drawer is emptied and refilled on every call, so it
    // never shows a reason that was cleared since the last one.
    function showOffReasonPopupAlarm(popup) {
        var value = offReasonValue
        popup.removeAllNotifications()
        for (var bit = 0; bit < 32; ++bit) {
            var mask = (1 << bit) >>> 0
            if ((value >>> 0) & mask)
                popup.alarmCreated(getOffReasonDetails(mask))
        }
    }
}
