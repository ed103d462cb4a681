"""What the simulator-profile scripts share: a register entry and the
profile file in tests/sim/ that the serial device simulator reads.

    from simprofile import reg, write_profile
"""
import json
import pathlib

SIM = pathlib.Path(__file__).resolve().parent.parent / "tests" / "sim"
# What a device sends for a value it does not have.
NA16 = 0xFFFF
NA32 = 0xFFFFFFFF


def reg(name, value=None, **extra):
    """One register: its dictionary name, its value unless it has none (a
    register given as bytes=...), then access, min, max and the like."""
    r = {"name": name}
    if value is not None:
        r["value"] = value
    r.update(extra)
    return r


def profile(description, product_id, serial, registers, firmware, capabilities=0,
            text_identity=False, text=None, udf="0x000102", **after):
    """A device's profile in the simulator's key order; `text` holds the
    text-protocol fields of a device that sends them, `after` the keys that
    follow the registers."""
    p = {
        "description": description,
        "productId": product_id,
        "firmwareVersion": firmware,
        "udfVersion": udf,
        "serialNumber": serial,
        "capabilities": "0x%08X" % capabilities,
        "textIdentity": text_identity,
    }
    if text is not None:
        p["text"] = text
    p["registers"] = registers
    p.update(after)
    return p


def write_profile(name, table):
    (SIM / name).write_text(json.dumps(table, indent=2) + "\n")
