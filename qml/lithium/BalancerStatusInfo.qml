import QtQml
import qml

// The cell-balance status of a lithium battery or bank: its short text and
// the explainer the pages post to a drawer, with the voltage at which the
// battery can tell imbalance scaled to its cells.
QtObject {
    function text(value) {
        switch (value) {
        case 0:
            return qsTr("Unknown")
        case 1:
            return qsTr("Balanced")
        case 2:
            return qsTr("Balancing")
        case 3:
            return qsTr("Imbalance")
        }
        return "--"
    }

    function _link() {
        return "<a href='" + Utils.shortLink("tc_pramel_balancing") + "'>"
                + qsTr("More information about cell status and balancing.") + "</a>"
    }

    // The drawer entry for a status of 0 to 3, null for any other; `scale`
    // is the battery's cells per four (1 for a 12 V battery).
    function notification(value, scale) {
        var descriptions = [
                    qsTr("Charge the battery to let it determine possible cell imbalance. More precisely, the cell imbalance status will be detected as soon as the battery voltage is above %1V.<br><br>The cell balance status resets to unknown in case the battery hasn't been charged for the past month.").arg(
                        Math.round(13.8 * scale * 100) / 100),
                    qsTr("This is the optimal battery status. All battery cells are balanced and will be charged/discharged evenly."),
                    qsTr("The battery is currently balancing its internal cells.The cell status will show “Balanced” when completed.<br><br>")
                    + _link(),
                    qsTr("The cells must be rebalanced. To do that, fully charge the batteries.<br><br>The imbalanced status indicates that the last charge cycle was not sufficient to balance the cells.<br><br>First of all, it’s good to know that imbalance does not damage the cells or reduce it’s life time. The imbalance only manifests itself as a temporary battery capacity reduction.<br><br>In case of severe imbalance, it might be necessary to restart the charger manually several times.<br><br>Balancing stops once the charge moves on to float.<br><br>")
                    + _link()]
        var icons = ["ic_alarm_cell_balance_unknown.svg", "ic_alarm_cell_balanced.svg", "ic_alarm_cell_balancing.svg",
                     "ic_alarm_cell_imbalance.svg"]
        if (value !== 0 && value !== 1 && value !== 2 && value !== 3)
            return null
        return {
            "id": "balancerStatus",
            "name": text(value),
            "description": descriptions[value],
            "advice": qsTr("Tip: as a rule of thumb, make sure to complete a full charge cycle at least once a month. Twice a month for systems where the battery is cycled on a daily basis. A charge cycle is complete when the charge reaches the Float state."),
            "icon": "qrc:/theme/" + icons[value]
        }
    }
}
