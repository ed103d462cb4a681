#!/usr/bin/env python3
"""placeholder-registers.py [--check]: writes docs/placeholder-registers.md,
the registers of ext/shared-definitions/json/kxregs.json whose id no device
document gives (their description starts "placeholder id"), each with its
name, the family that needs it and the items bound to it, so that a reader
sees which ids a real device may answer "unknown register" to.

With --check it writes nothing and fails when the checked-in list is not
what it would write, or when a placeholder register is bound by no item and
named by no code: such a register only shadows a real one.
"""

import json
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
REGS = os.path.join(ROOT, "ext", "shared-definitions", "json", "kxregs.json")
ITEMS = os.path.join(ROOT, "ext", "shared-definitions", "json", "item_list.json")
OUT = os.path.join(ROOT, "docs", "placeholder-registers.md")
# Where a register can be named besides the item list.
CODE = ["src", "qml", "tests", "tools", "scripts", "bench", "fuzz"]
PLACEHOLDER = re.compile(r"^placeholder id \(reserved block (0x[0-9A-F]+-0x[0-9A-F]+)\)(?::\s*(.*))?$")


def bound_items():
    """register name -> paths of the items that read it."""
    paths = {}
    with open(ITEMS, encoding="utf-8") as f:
        items = json.load(f)["items"]
    for item in items:
        ref = item.get("kxreg")
        # One register, a list of them, or a table from product id ranges.
        refs = ref.values() if isinstance(ref, dict) else ref if isinstance(ref, list) else [ref] if ref else []
        for name in refs:
            paths.setdefault(re.match(r"\w*", name).group(0), []).append(item["path"])
    return paths


def named_in_code(names):
    if not names:
        return set()
    found = subprocess.run(
        ["git", "-C", ROOT, "grep", "-h", "-o", "-w", "-E", "|".join(sorted(names)), "--"] + CODE,
        capture_output=True, text=True, check=False).stdout.split()
    return set(found)


# What a real device never shows while an item stands on a placeholder id,
# in a user's words: (what is not shown and why, the items). Every item that
# a page's condition waits for (gating_items) is said here, and the README's
# "What it does not do" carries these lines (README_BEGIN..README_END).
SAID = [
    ("A smart charger: its History tab, the battery test, its power-supply function and the "
     "\"Function\" row, the \"Charger enabled\" switch and its off mode, the low-current and night "
     "modes, remote sensing, the AC input current, and the settings that follow a BMS on the bus",
     ["/Capabilities/HasHistorySupport", "/Capabilities/HasBatteryTest", "/Capabilities/HasPsuFunction",
      "/Capabilities/NeedsBatteryToShutDown", "/Capabilities/HasNoDeviceOffMode",
      "/Capabilities/HasLowCurrentMode", "/Capabilities/HasNightMode", "/Capabilities/HasRemoteSenseSupport",
      "/Capabilities/HasAcInputCurrent", "/Settings/BmsPresent"]),
    ("The battery-voltage choice of a smart charger, a DC-DC charger, a solar charger and a Quendo "
     "converter, which lists only what the charger's range allows, and the DC-DC charger's input "
     "voltage range and emergency charge",
     ["/Charger/VoltageRangeMin", "/Charger/VoltageRangeMax", "/Dc/0/MinVoltage", "/Dc/0/MaxVoltage",
      "/Pv/InputVoltageRangeMin", "/Pv/InputVoltageRangeMax", "/EmergencyCharge/Control"]),
    ("A solar charger: the alarm relay and its Relay page, manual equalisation, the load output and "
     "its current and automatic energy selector mode, the relay's PV-voltage conditions, the PV "
     "isolation resistance and the display's backlight mode",
     ["/Capabilities/HasAlarmRelay1", "/Capabilities/HasManualEqualise", "/Capabilities/HasVirtualLoadOutput",
      "/Capabilities/HasLoadCurrent", "/Capabilities/HasLoadAesMode", "/Pv/MaxVoltage",
      "/Pv/IsolationResistance", "/Settings/Display/BacklightMode"]),
    ("The total PV power of a network of chargers (\"Network total power\") on a solar charger or a "
     "QF inverter/charger", ["/Link/Yield/Power"]),
    ("The stored trend history (the Trends overview) of every device that keeps one",
     ["/Capabilities/HasTrendsSupport"]),
    ("A QF or HS inverter/charger: the \"Pass through\" mode, storage mode, the MPPT boost "
     "converter's settings, the System page (a parallel or three-phase system), switching phases as "
     "a group and the shared settings of a system, the grid code (its choice, its specs, the "
     "grid-code password, the NS protection log) and feed-in of the grid code, the PV inverter on "
     "the grid, the AC input's disconnect reason, the solar charger's switch, the aux inputs' "
     "polarity, the battery's discharge limit and its ripple voltage, the energy meter's settings, "
     "the sustain voltages, and what follows the system's configuration",
     ["/Capabilities/HasAcPassthroughSupport", "/Capabilities/HasStorageMode",
      "/Capabilities/HasMPPTBoostConverter", "/Capabilities/HasSyncInverterIslandSupport",
      "/Capabilities/HasSwitchPhasesAsGroup", "/Capabilities/HasSettingsSynchronization",
      "/GridCode/Capabilities1", "/GridCode/Capabilities2", "/GridCode/SupportedFeatures/FeedIn",
      "/Ac/PvInverterAvailable", "/Ac/In/1/DisconnectionReason", "/Settings/Pv/EnableSolarCharger",
      "/Settings/AuxInput/0/Polarity", "/Settings/AuxInput/1/Polarity", "/Settings/MaxDischargeCurrent",
      "/Ac/ActiveIn/ActiveInput", "/Ac/In/1/L1/V", "/Dc/0/RippleVoltage", "/Settings/EnergyMeterEnable",
      "/Settings/SustainVolgateFirst24h", "/Settings/SustainVolgateAfter24h", "/Settings/System/Configuration"]),
    ("A standalone inverter: hibernate mode, the output's apparent power and the Japanese "
     "output-voltage mode",
     ["/Capabilities/HasHibernateMode", "/Capabilities/HasACOutApparentPower", "/Ac/Out/MaxVoltageSetpoint",
      "/Ac/Out/MinVoltageSetpoint"]),
    ("An energy meter: the EV-charger, heat-pump, water-pump and water-heater roles, split phase, "
     "its manual network settings and DHCP, the phase-rotation alarm and the current transformer's "
     "primary current",
     ["/Capabilities/EnergyMeter/HasEvChargerRole", "/Capabilities/EnergyMeter/HasHeatpumpRole",
      "/Capabilities/EnergyMeter/HasWaterPumpRole", "/Capabilities/EnergyMeter/HasWaterHeaterRole",
      "/Capabilities/EnergyMeter/HasSplitPhaseSupport", "/Settings/Network/Ipv4EditMode",
      "/Settings/Network/DhcpConfiguration", "/Settings/AlarmLevel/PhaseRotation",
      "/Settings/EnergyMeter/CT/PrimaryCurrent"]),
    ("A compact BMS: heating without a charger, heating always off, the external signal's alarm mode, "
     "what its flags tell, why charging is off and whether the battery heater is on",
     ["/Capabilities/HasHeatingWithoutChargerSupport", "/Capabilities/HasHeatingDisallowedSupport",
      "/Capabilities/HasAuxOutputMode3Support", "/Bms/Flags", "/ChargeOffReason", "/Io/BatteryHeaterEnabled"]),
    ("A Smart Guldren battery protector: the rows that follow its mode and a user-defined profile",
     ["/Settings/GrtMode", "/Settings/GrtProfile"]),
    ("A Strevin gateway: its digital inputs' names and states and its KX.Direct ports' names",
     ["/Strevin/DigitalInput1/CustomName", "/Strevin/DigitalInput1/State", "/Strevin/DigitalInput2/CustomName",
      "/Strevin/DigitalInput2/State", "/Strevin/KXDirect1/CustomName", "/Strevin/KXDirect2/CustomName"]),
    ("A modular BMS: the pre-alarm, the aux output following the remote, a 36 V system and a "
     "reversed current direction",
     ["/Capabilities/HasPreAlarm", "/Capabilities/HasAuxFollowRemoteSupport",
      "/Capabilities/Has36VSystemSupport", "/Capabilities/HasReversedCurrentSupport"]),
    ("A Morrin charger's battery settings as its rotary switch sets them",
     ["/Morrin/RotaryTypeUsed"]),
    ("An irradiance sensor's history from its newest day on", ["/LongHistory/Status/DayId"]),
    ("Instant readout: the offer to turn it on and its encryption dialog, and the Bluetooth "
     "switch's recovery time, on the product card", ["/BleAdvertisementMode", "/BleOffRecoveryTime"]),
    ("The device instance on the product card", ["/N2kDeviceInstance"]),
    ("Smart networking: the button and dialog, so a device in a network of others is not shown as one",
     ["/BleNetwork/NetworkId", "/BleNetwork/NetworkKey"]),
    ("Rows whose limits a device tells on these items offer guessed limits instead (the charge "
     "current, the power-supply voltage, equalisation, the input current, the AC input's voltages "
     "and the feed-in power)",
     ["/Charger/MaxCurrent", "/Settings/PowerSupplyModeVoltage/Minimum",
      "/Settings/PowerSupplyModeVoltage/Maximum", "/Settings/EqualisationCurrentPercentage/Maximum",
      "/Settings/EqualizeVoltage/Maximum", "/Settings/InputCurrentLimit/Maximum",
      "/Ac/In/MinVoltageSetpoint", "/Ac/In/MaxVoltageSetpoint", "/Ac/In/MaxFeedInPower"]),
]
WAITS_FOR = {path: text for text, paths in SAID for path in paths}

QML = os.path.join(ROOT, "qml")
README = os.path.join(ROOT, "README.md")
README_BEGIN = "<!-- placeholder-gates: written by scripts/placeholder-registers.py -->"
README_END = "<!-- end of placeholder-gates -->"
# An item declared in QML with the path it binds.
ITEM_DECLARATIONS = [
    re.compile(r'property\s+ZUdiItem\s+(\w+)\s*:\s*ZUdiItem\s*\{[^}]*?bind:[^"\n}]*"(/[^"]+)"'),
    re.compile(r'PathItem\s*\{[^}]*?\bid:\s*(\w+)[^}]*?\bpath:\s*"(/[^"]+)"'),
]
# Bindings that decide whether a page, a row, a tab or an entry is offered;
# a bool property is such a condition one step removed.
GATE_BINDINGS = {"visible", "enabled", "show", "active", "hideElement", "bool"}
# Bindings that bound what a row takes.
LIMIT_BINDINGS = {"realFrom", "realTo", "from", "to"}
# Bindings through which a page shows an item's own value.
SHOWN_BINDINGS = {"item", "text", "value", "checked", "currentIndex"}
BINDING = re.compile(r"^(\s*)(?:readonly\s+)?(?:property\s+bool\s+\w+|(\w+))\s*:\s*(.*)$")


def qml_texts():
    texts = {}
    for folder, _, files in os.walk(QML):
        for name in files:
            if name.endswith((".qml", ".js")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    texts[os.path.relpath(path, ROOT)] = f.read()
    return texts


def _bindings(text):
    """(line, indent, name, expression) of every binding, "bool" for a bool
    property; a binding inside another's expression is yielded too."""
    lines = text.split("\n")
    opening = lambda line: sum(line.count(c) for c in "({[") - sum(line.count(c) for c in ")}]")
    for i, line in enumerate(lines):
        match = BINDING.match(line)
        if not match:
            continue
        indent, expr = len(match.group(1)), [match.group(3)]
        depth = opening(match.group(3))
        for following in lines[i + 1:]:
            continued = following.strip() and len(following) - len(following.lstrip()) > indent \
                and not BINDING.match(following)
            if depth <= 0 and not continued:
                break
            depth += opening(following)
            expr.append(following)
        yield i, indent, match.group(2) or "bool", "\n".join(expr)


def gating_items(texts, placed):
    """The items on placeholder ids that the pages wait for: named in a
    condition and shown by no page themselves (a value the page shows reads
    "--" where the user sees it), and every capability. With them the items
    that only bound a row (its limits)."""
    names = {}
    for text in texts.values():
        for pattern in ITEM_DECLARATIONS:
            for name, path in pattern.findall(text):
                if path in placed:
                    names.setdefault(name, set()).add(path)

    def named(expr):
        found = {p for word in set(re.findall(r"\b\w+\b", expr)) for p in names.get(word, ())}
        return found | {p for p in re.findall(r'"(/[A-Za-z0-9/]+)"', expr) if p in placed}

    gates, limits, shown = set(), set(), set()
    for text in texts.values():
        indents = [len(line) - len(line.lstrip()) if line.strip() else None for line in text.split("\n")]
        found = [(i, indent, key, named(expr)) for i, indent, key, expr in _bindings(text)]
        conditions = [(i, indent, paths) for i, indent, key, paths in found if key in GATE_BINDINGS and paths]

        def covers(condition, line, indent):
            # The condition's element holds the line: nothing between them
            # lies further out than the condition.
            at, level, _ = condition
            low, high = min(at, line), max(at, line)
            return level <= indent and all(n is None or n >= level for n in indents[low:high + 1])

        for i, indent, key, paths in found:
            if key in GATE_BINDINGS:
                gates |= paths
            elif key in LIMIT_BINDINGS:
                limits |= paths
            elif key in SHOWN_BINDINGS:
                # A row that is offered only while its own item has a value
                # shows nothing on a real device: it does not count as shown.
                waited = {p for c in conditions if covers(c, i, indent) for p in c[2]}
                shown |= paths - waited
    gates = {p for p in gates - shown} | {p for p in placed if gates_by_name(p)}
    return gates, limits - shown - gates


def gates_by_name(path):
    """Every capability, by whatever group it is named (`/Capabilities/...`,
    `/GridCode/Capabilities1`)."""
    return any(part.lower().startswith("capabilit") for part in path.split("/"))


def readme_block():
    lines = [README_BEGIN]
    for text, paths in SAID:
        lines.append("  - %s: %s." % (text, ", ".join("`%s`" % p for p in paths)))
    lines.append("  " + README_END)
    return "\n".join(lines)


def capability_lines(rows, waited):
    """The section naming every item the pages wait for that stands on a
    placeholder id: a real device answers it as unknown."""
    caps = [(reg_id, name, family, [p for p in paths if p in waited]) for reg_id, name, family, paths in rows]
    caps = [row for row in caps if row[3]]
    count = sum(len(row[3]) for row in caps)
    lines = [
        "",
        "## Items the program waits for",
        "",
        "A device reports what it can do through its capability items, and some",
        "pages wait for other items of the device or take a row's limits from",
        "them. While such an item stands on a placeholder id, a real device leaves",
        "it without a value and the program keeps what it opens closed, as for a",
        "device without the capability, or offers guessed limits. The demo",
        "products set these items themselves where a demo can show the page.",
        "`scripts/placeholder-registers.py --check` finds them in the pages'",
        "conditions and fails on one that the README does not say.",
        "",
        f"{count} items.",
        "",
        "| Id | Item | Register | Not shown on a real device |",
        "| --- | --- | --- | --- |",
    ]
    for reg_id, name, family, paths in caps:
        for path in paths:
            lines.append(f"| {reg_id} | `{path}` | `{name}` | {WAITS_FOR.get(path, family)} |")
    return lines


def render(rows, waited):
    lines = [
        "# Placeholder register ids",
        "",
        "Generated by `scripts/placeholder-registers.py` from",
        "`ext/shared-definitions/json/kxregs.json`; do not edit by hand.",
        "",
        "No device document gives these registers an id, so each has one from a",
        "reserved block that no device uses. A real device answers \"unknown",
        "register\" to them, and the program then does not ask that register again",
        "on the connection. Each row is a value a family's pages need and the",
        "item it feeds; when a document gives the real id, it replaces the",
        "placeholder in `kxregs.json`.",
        "",
        f"{len(rows)} registers.",
        "",
        "| Id | Register | Family | Items |",
        "| --- | --- | --- | --- |",
    ]
    for reg_id, name, family, paths in rows:
        shown = ", ".join(f"`{p}`" for p in paths[:3])
        if len(paths) > 3:
            shown += f" and {len(paths) - 3} more"
        lines.append(f"| {reg_id} | `{name}` | {family} | {shown or '(read by code)'} |")
    lines += capability_lines(rows, waited)
    return "\n".join(lines) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    with open(REGS, encoding="utf-8") as f:
        regs = json.load(f)["kxregs"]
    paths = bound_items()
    rows = []
    for reg in regs:
        match = PLACEHOLDER.match(reg.get("description", ""))
        if match:
            family = match.group(2) or "shared by every family"
            rows.append((reg["id"], reg["name"], family, paths.get(reg["name"], [])))
    rows.sort(key=lambda row: int(row[0], 16))
    unbound = {name for _, name, _, p in rows if not p}
    dead = sorted(unbound - named_in_code(unbound))
    placed = {p for _, _, _, paths in rows for p in paths}
    gates, limits = gating_items(qml_texts(), placed)
    waited = gates | limits | (set(WAITS_FOR) & placed)
    text = render(rows, waited)
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    begin, end = readme.find(README_BEGIN), readme.find(README_END)
    if begin < 0 or end < begin:
        print("README.md has no block between", README_BEGIN, "and", README_END)
        return 1
    new_readme = readme[:begin] + readme_block() + readme[end + len(README_END):]
    if not check:
        with open(OUT, "w", encoding="utf-8") as f:
            f.write(text)
        with open(README, "w", encoding="utf-8") as f:
            f.write(new_readme)
    status = 0
    unsaid = sorted((gates | limits) - set(WAITS_FOR))
    if unsaid:
        print("items a page waits for on a placeholder id that SAID (and so the README) does not say:",
              " ".join(unsaid))
        status = 1
    stale = sorted(set(WAITS_FOR) - placed)
    if stale:
        print("items that SAID names but no placeholder register feeds:", " ".join(stale))
        status = 1
    if dead:
        print("placeholder registers that no item binds and no code names:", " ".join(dead))
        status = 1
    if check:
        try:
            with open(OUT, encoding="utf-8") as f:
                current = f.read()
        except OSError:
            current = ""
        if current != text:
            print(f"{os.path.relpath(OUT, ROOT)} is not up to date: run scripts/placeholder-registers.py")
            status = 1
        if readme != new_readme:
            print("README.md's list of what a real device never shows is not up to date: "
                  "run scripts/placeholder-registers.py")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
