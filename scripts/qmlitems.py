"""What the item-family generators share: one data-item member of a QML
item group, written on one line."""


def member(name, bind, unit="", decimals=None, extra=""):
    parts = ["bind: " + bind]
    if unit:
        parts.append('unit: "%s"' % unit)
    if decimals is not None:
        parts.append("decimals: %d" % decimals)
    if extra:
        parts.append(extra)
    return "    readonly property ZUdiItem %s: ZUdiItem { %s }\n" % (name, "; ".join(parts))
