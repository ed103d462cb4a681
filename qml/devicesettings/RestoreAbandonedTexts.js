.pragma library

// Why an interrupted settings restore will not write its rest, for the
// device page's dialog and for a batch row alike. The texts keep the device
// page's translation context, which they were translated under.

// `reason` as the settings manager's restoreAbandoned gives it: 0 another
// device answered at the address, 1 another settings task was running when
// the device came back, 2 the settings page was closed, 4 another settings
// file was loaded for the device, else the device left the list.
function cause(reason) {
    var why = reason === 0 ? qsTranslate("ToolBarActionsSettingsMain", "Another device answered in its place; nothing is written to it.")
            : reason === 1 ? qsTranslate("ToolBarActionsSettingsMain", "The device came back while another settings task was running.")
            : reason === 2 ? qsTranslate("ToolBarActionsSettingsMain", "Its settings page was closed.")
            : reason === 4 ? qsTranslate("ToolBarActionsSettingsMain", "Another settings file was loaded for the device.")
            : qsTranslate("ToolBarActionsSettingsMain", "The device is no longer listed.")
    return qsTranslate("ToolBarActionsSettingsMain", "The settings restore cannot go on:") + " " + why
}
