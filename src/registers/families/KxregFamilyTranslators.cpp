/*
 * Joins the translators declared in the family headers into one lookup table, so a register
 * definition can name its translator as text. A static array pairs each name with two plain
 * function pointers, translation() turns a pair into a KxregTranslation, and buildTable() files
 * the results in a hash. kxregFamilyTranslators() keeps that hash in a function-local static, so
 * the work happens on the first call and later calls only hand out a reference.
 */
#include "registers/families/KxregFamilyTranslators.h"

#include "registers/families/KxregBatteryTranslators.h"
#include "registers/families/KxregDistributionTranslators.h"
#include "registers/families/KxregHistoryTranslators.h"
#include "registers/families/KxregIdentityTranslators.h"
#include "registers/families/KxregNetworkTranslators.h"

namespace {

using Decode = QList<QVariant> (*)(const uchar*, ushort);
using Encode = QByteArray (*)(const QList<QVariant>&);

// Every decoder reads only inside [data, data + length); a null pointer
// carries no bytes whatever length comes with it.
KxregTranslation translation(Decode decode, Encode encode)
{
    // A direction without a function is left as default construction made it, which is what marks
    // it as not offered.
    KxregTranslation result;
    // The lambda itself would count as a callable even around a null decode and would then jump
    // through a null pointer. Encode-only names such as orlin_network_agent_response rely on this
    // test.
    if (decode)
        result.fromKxreg = [decode](const uchar* data, ushort length) {
            // With the length forced to 0, a decoder's own length check also covers null data:
            // historyDay called with null and 34 sees 0 and answers "not available" without
            // touching the pointer.
            return decode(data, data ? length : 0);
        };
    // An encoder receives no raw pointer, so it needs no wrapper.
    if (encode)
        result.toKxreg = encode;
    return result;
}

// Inserting a name twice replaces the earlier entry without any message, so each name in the array
// has to be unique. Lookup is case-sensitive, which matters for bitsPairArray and
// temperature_K_min_max.
QHash<QString, KxregTranslation> buildTable()
{
    using namespace KxregFamily;
    // One row of the array: the key, then the decoder, then the encoder, with nullptr for a
    // direction the name does not have. The two pointer types differ, so functions swapped by
    // mistake do not compile.
    struct Entry
    {
        const char* name;
        Decode decode;
        Encode encode;
    };
    // Several names may share one function: the raw block pair byteArrayFromBytes and
    // byteArrayToBytes serves several trend names. Similar names can still mean different layouts:
    // yes_no reads one bit per item, yes_no_not_available two.
    static const Entry entries[] = {
        // Identity, units, flags and lists.
        {"productid", translateProductId, nullptr},
        {"product_revision", translateProductRevision, nullptr},
        {"app_version", translateAppVersion, nullptr},
        {"udf_version", translateUdfVersion, nullptr},
        {"update_available", updateAvailable, nullptr},
        {"kelvin_to_celsius", kelvinToCelsius, celsiusToKelvin},
        {"ttg_to_seconds", ttgToSeconds, nullptr},
        {"ip_address", translateIpAddress, nullptr},
        {"device_rtc", deviceRtcFromKxReg, deviceRtcToKxReg},
        {"streetlight_event", streetLightFromBytes, streetLightToBytes},
        {"charger_voltage_range", translateChargerVoltageRange, nullptr},
        {"nslog", nslog, nullptr},
        {"yes_no", yesNo, nullptr},
        {"yes_no_not_available", yesNoNotAvailable, yesNoNotAvailableToKxReg},
        {"warnings_alarms", warningsAlarmsFromKxreg, warningsAlarmsToKxreg},
        {"alarm_reason", alarmReason, nullptr},
        {"pv_enabled", pvEnabledFromKxreg, pvEnabledToKxreg},
        {"bitsPairArray", bitsPairFromKxreg, bitsPairToKxreg},
        {"ble_transmitting_kxregs", translateBleTransmitingKxregs, nullptr},
        {"ble_receiving_kxregs", translateBleReceivingKxregs, nullptr},
        {"ble_devices_in_range", translateBleDevicesInRange, nullptr},
        // History and trends.
        {"history_day", historyDay, nullptr},
        {"history_mppt_day", history_mppt_day, nullptr},
        {"history_total", historyOverall, nullptr},
        {"history_cycle", historyCycle, nullptr},
        {"history_cumulative", historyCumulative, nullptr},
        {"long_history_config", longHistoryConfig, nullptr},
        {"long_history_status", longHistoryStatus, nullptr},
        {"long_history_push", longHistoryPush, longHistoryPushSendDayId},
        {"trend_config", trendConfig, nullptr},
        {"trends_timerefs", trendReferences, nullptr},
        {"trends_push", trendData, byteArrayToBytes},
        {"trends_push_time_tuple", byteArrayFromBytes, byteArrayToBytes},
        {"trends_push_reboot", byteArrayFromBytes, byteArrayToBytes},
        {"active_time_tuple", byteArrayFromBytes, byteArrayToBytes},
        {"trend_kxregs", byteArrayFromBytes, nullptr},
        // Batteries, cells and distributors.
        {"battery_configuration", translateBatteryConfiguration, nullptr},
        {"battery_cell_voltage", translateBatteryCellVoltage, nullptr},
        {"battery_capacity_n", translateBatteryCapacityN, nullptr},
        {"battery_voltage_n", translateBatteryVoltageN, nullptr},
        {"battery_current_n", translateBatteryCurrentN, nullptr},
        {"battery_temperature_n", translateBatteryTemperatureN, nullptr},
        {"battery_serial_n", translateBatterySerialN, nullptr},
        {"battery_fw_version_n", translateBatteryFwVersionN, nullptr},
        {"battery_status_n", translateBatteryStatusN, nullptr},
        {"battery_cell_voltage_n", translateBatteryCellVoltageN, nullptr},
        {"battery_cell_status_n", translateBatteryCellStatusN, nullptr},
        {"min_max_cell_id", translateMinMaxCellId, nullptr},
        {"voltage_min_max", translateVoltageMinMax, nullptr},
        {"temperature_K_min_max", translateTemperatureKelvinMinMax, nullptr},
        {"last_errors", translateLastErrors, nullptr},
        {"pramel_balancer_update_progress", translatePramelBalancerUpdateProgress, nullptr},
        {"distributor_status", distributorStatus, nullptr},
        {"distributor_fuse_status", distributorFuseStatus, nullptr},
        // Gateway network settings.
        {"orlin_network_version", fromNetworkVersion, nullptr},
        {"orlin_network_wifi_services", fromWifiServices, nullptr},
        {"orlin_network_ethernet_service", fromEthernetService, nullptr},
        {"orlin_network_service_properties", fromServiceProperties, nullptr},
        {"orlin_network_agent_response", nullptr, toAgentResponse},
        {"orlin_network_set_service_properties", nullptr, toSetServiceProperties},
        // DC distribution box channels.
        {"lestrane_output_status", lestraneOutputStatus, lestraneOutputStatusToKxreg},
        {"lestrane_output_cfg_mode", lestraneOutputCfgMode, lestraneOutputCfgModeToKxreg},
        {"lestrane_output_cfg_limits", lestraneOutputCfgLimits, lestraneOutputCfgLimitsToKxreg},
        {"lestrane_output_ui_config", lestraneOutputUiConfig, lestraneOutputUiConfigToKxreg},
        {"lestrane_input_status", lestraneInputStatus, nullptr},
        {"lestrane_input_cfg_mode", lestraneInputCfgMode, lestraneInputCfgModeToKxreg},
        {"lestrane_input_ui_config", lestraneInputUiConfig, lestraneInputUiConfigToKxreg},
    };

    QHash<QString, KxregTranslation> table;
    // The row count is known, so the hash gets its room once instead of growing while it is
    // filled.
    table.reserve(int(std::size(entries)));
    for (const Entry& entry : entries)
        table.insert(QString::fromLatin1(entry.name), translation(entry.decode, entry.encode));
    return table;
}

} // namespace

// The reference stays valid for as long as static objects live. Because the hash is const, looking
// up an unknown name cannot add an entry to it.
const QHash<QString, KxregTranslation>& kxregFamilyTranslators()
{
    // The language lets one thread run this initialization while others arriving at the same time
    // wait for it to finish.
    static const QHash<QString, KxregTranslation> table = buildTable();
    return table;
}
