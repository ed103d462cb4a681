#!/usr/bin/python3
"""Writes tavok-shunt.json: a Tavok shunt that advertises an encrypted
battery-monitor record (type 2) every two seconds for half an hour, and that
answers a connection with its MAC address and advertisement key, so that a
first connection teaches the program the key. Its values:

    state of charge 64.3 %, 13.05 V, -4.200 A, -12.3 Ah consumed,
    545 minutes to go, auxiliary input: temperature, 25.00 degC

Renew the checked-in file on purpose with:

    tests/ble/scenarios/tavok_shunt.py > tests/ble/scenarios/tavok-shunt.json
"""

import json

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

ADDRESS = "C0:A1:31:00:00:22"
MAC = bytes.fromhex("c0a131000022")
KEY = bytes.fromhex("5c1e0f3a7b2d4e6f8091a2b3c4d5e6f7")
PRODUCT_ID = 0xA131
COMPANY_ID = 4066
PERIOD_MS = 2000
DURATION_MS = 30 * 60 * 1000

# (bit, width, raw) of the type 2 record.
FIELDS = [
    (0, 16, 545),              # time to go, minutes
    (16, 16, 1305),            # battery voltage, 0.01 V
    (32, 16, 0),               # alarm reason
    (48, 16, 100 * 25 + 27315),  # auxiliary value: temperature, 0.01 K
    (64, 2, 2),                # auxiliary input: temperature
    (66, 22, -4200),           # battery current, mA
    (88, 20, 123),             # consumed, 0.1 Ah (published negated)
    (108, 10, 643),            # state of charge, 0.1 %
]


def record(nonce):
    n = 0
    for bit, width, raw in FIELDS:
        n |= (raw & ((1 << width) - 1)) << bit
    body = n.to_bytes(15, "little")
    enc = Cipher(algorithms.AES(KEY), modes.CTR(nonce + bytes(14))).encryptor()
    return bytes([2]) + nonce + bytes([KEY[0]]) + enc.update(body) + enc.finalize()


def main():
    # Product block: kind, flags (an end product that takes connections),
    # product id, then the record.
    header = bytes([0x10, 0x00, PRODUCT_ID & 0xFF, PRODUCT_ID >> 8])
    frames = []
    for i, at in enumerate(range(0, DURATION_MS, PERIOD_MS)):
        nonce = (0x2000 + i).to_bytes(2, "little")
        frames.append({"at": at, "address": ADDRESS, "name": "Tavok Lodrik", "rssi": -61,
                       "manufacturerData": {str(COMPANY_ID): (header + record(nonce)).hex()}})
    pid = PRODUCT_ID.to_bytes(2, "little").hex()
    peer = {
        "address": ADDRESS,
        "mtu": 23,
        "gatt": [
            {"uuid": "97580001-ddf1-48be-b73e-182664615d8e", "characteristics": [
                # Device information: the product id at bytes 10 and 11.
                {"uuid": "97580002-ddf1-48be-b73e-182664615d8e", "properties": ["read"],
                 "value": "03020100000502000001" + pid + "040000000000"},
                {"uuid": "97580003-ddf1-48be-b73e-182664615d8e",
                 "properties": ["read", "write", "notify"]},
                {"uuid": "97580004-ddf1-48be-b73e-182664615d8e", "properties": ["write"]},
                {"uuid": "97580006-ddf1-48be-b73e-182664615d8e",
                 "properties": ["read", "write", "notify"], "value": "c1c2c3c4c5c6c7c8"}]},
            {"uuid": "306b0001-b081-4037-83dc-e59fcc3cdfd0", "characteristics": [
                {"uuid": "306b0002-b081-4037-83dc-e59fcc3cdfd0",
                 "properties": ["read", "write", "notify"], "value": "00040004401400"},
                {"uuid": "306b0003-b081-4037-83dc-e59fcc3cdfd0", "properties": ["write", "notify"]},
                {"uuid": "306b0004-b081-4037-83dc-e59fcc3cdfd0", "properties": ["write", "notify"]}]},
        ],
        "raruz": {
            "deviceList": [0, 0],
            "registers": {"0": {"EC66": MAC.hex(), "EC65": KEY.hex(),
                                "0FFF": (6430).to_bytes(2, "little").hex(),
                                "ED8D": (1305).to_bytes(2, "little").hex()}},
        },
    }
    head = {"adapter": "00:00:00:00:00:01", "powered": True, "peers": [peer]}
    text = json.dumps(head, indent=1)[:-2]
    lines = ",\n  ".join(json.dumps(f, separators=(",", ":")) for f in frames)
    print(text + ',\n "advertisements": [\n  ' + lines + "\n ]\n}")


main()
