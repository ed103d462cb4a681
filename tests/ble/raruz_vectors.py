#!/usr/bin/python3
"""Writes the request/response messages of the protocol's examples with an
independent CBOR encoder, one "name hex" line each, for tst_raruzservice to
compare the application's encoder and reader with."""

import cbor2


def seq(*items):
    return b"".join(cbor2.dumps(i) for i in items)


VECTORS = {
    "GetDeviceList": seq(1),
    "Connect": seq(3, 3),
    "GetValues": seq(5, 0, [0x0100, 0xEC66]),
    "SetValues": seq(6, 0, [0x0093, bytes.fromhex("1027")]),
    "GetPathValues": seq(11, 1, [0, 5, -1]),
    "SetPathValues": seq(12, 1, [-2, "on", 3, -7]),
    "DeviceList": seq(2, [0, 0, 1, 0]),
    "Value": seq(8, 0, 0xEDF0, bytes.fromhex("3412")),
    "Response": seq(7, 1, 3, 0),
}

for name, data in VECTORS.items():
    print(name, data.hex())
