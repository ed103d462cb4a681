#!/usr/bin/python3
"""Packs and encrypts advertisement records and writes, for each, the register
values a decoder must publish, one case a line:

    name;status;record hex;key hex;register=value hex ...

The fields are packed from their raw values and the expected register values
are written out by hand from the record layouts, so that the application's
decoder is checked by a second route. Encryption uses Debian's
python3-cryptography (AES-128, counter mode with the two nonce bytes followed
by a zero counter). Renew the checked-in file on purpose with:

    tests/ble/advertisement_vectors.py > tests/ble/advertisement_vectors.txt
"""

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

KEY = bytes.fromhex("a3f1c2d4e5f60718293a4b5c6d7e8f90")
OTHER_KEY = bytes.fromhex("5b0102030405060708090a0b0c0d0e0f")

NA32 = 0x7FFFFFFF
NOU32 = 0xFFFFFFFF


def v(reg, size, value):
    return (reg, size, value & ((1 << (8 * size)) - 1))


def payload(fields):
    """fields: (bit, width, raw) with raw in the field's own width."""
    n = 0
    for bit, width, raw in fields:
        n |= (raw & ((1 << width) - 1)) << bit
    return n.to_bytes(16, "little")


def ctr(key, nonce, data):
    enc = Cipher(algorithms.AES(key), modes.CTR(nonce + bytes(14))).encryptor()
    return enc.update(data) + enc.finalize()


def plain(rtype, length, fields, key=KEY, nonce=b"\x12\x34", check=None, tail=b""):
    """A plain record of `length` bytes (header included), then `tail`."""
    body = payload(fields)[: max(0, length - 4)]
    check = key[0] if check is None else check
    return bytes([rtype]) + nonce + bytes([check]) + ctr(key, nonce, body) + tail


def extended(low, length, fields, nonce=b"\x00\x00"):
    return bytes([0xFF]) + nonce + bytes([low]) + payload(fields)[: max(0, length - 4)]


CASES = []


def case(name, record, values, status="decoded", key=KEY):
    CASES.append((name, status, record, key, values))


def temperature(t):
    return 0xFFFF if t == 0x7F else 100 * t + 23315


def aux(kind, value, mid_point=True):
    if kind == 1 and not mid_point:
        kind = 3
    return [
        v(0xED7D, 2, value if kind == 0 else 0x7FFF),
        v(0x0382, 2, value if kind == 1 else 0xFFFF),
        v(0xEDEC, 2, value if kind == 2 else 0xFFFF),
    ]


# Type 0 and 0xFF00: uptime and temperature.
T0 = [(0, 30, 123456), (30, 7, 65)]
case("0 full", plain(0, 9, T0), [v(0x0120, 4, 123456), v(0xEDEC, 2, 29815)])
case("0 not available and -40 degC", plain(0, 9, [(0, 30, 0x3FFFFFFF), (30, 7, 0)]),
     [v(0x0120, 4, NOU32), v(0xEDEC, 2, 23315)])
case("0 header only, not decrypted", plain(0, 4, []), [v(0x0120, 4, NOU32), v(0xEDEC, 2, 0xFFFF)])
case("ff00 unencrypted", extended(0x00, 9, T0), [v(0x0120, 4, 123456), v(0xEDEC, 2, 29815)])

# Type 1: solar charger.
T1 = [(0, 8, 3), (8, 8, 0), (16, 16, 1350), (32, 16, -25), (48, 16, 123), (64, 16, 250),
      (80, 9, 0x1FF)]
T1_VALUES = [v(0x0201, 1, 3), v(0xEDDA, 1, 0), v(0xED8D, 2, 1350), v(0xED8F, 2, -25),
             v(0xEDD3, 4, 123), v(0xEDBC, 4, 25000), v(0xEDAD, 2, 0xFFFF)]
case("1 full", plain(1, 16, T1), T1_VALUES)
case("1 L=12", plain(1, 12, T1),
     T1_VALUES[:5] + [v(0xEDBC, 4, NOU32), v(0xEDAD, 2, 0xFFFF)])
case("1 longer than its maximum", plain(1, 16, T1, tail=bytes(range(14))), T1_VALUES)
case("1 not available", plain(1, 16, [(48, 16, 0xFFFF), (64, 16, 0xFFFF), (80, 9, 12)]),
     [v(0x0201, 1, 0), v(0xEDDA, 1, 0), v(0xED8D, 2, 0), v(0xED8F, 2, 0),
      v(0xEDD3, 4, NOU32), v(0xEDBC, 4, NOU32), v(0xEDAD, 2, 12)])

# Type 2: battery monitor.
case("2 full, aux temperature",
     plain(2, 19, [(0, 16, 600), (16, 16, 1280), (32, 16, 4), (48, 16, 29815), (64, 2, 2),
                   (66, 22, 0x200000), (88, 20, 5), (108, 10, 875)]),
     [v(0x0FFE, 2, 600), v(0xED8D, 2, 1280), v(0xEEFF, 4, -5), v(0xED8C, 4, -2097152),
      v(0x0FFF, 2, 8750), v(0x031E, 2, 4), v(0xEEF8, 1, 2)] + aux(2, 29815))
case("2 not available, aux mid-point",
     plain(2, 19, [(0, 16, 0xFFFF), (16, 16, -1), (48, 16, 1320), (64, 2, 1),
                   (66, 22, 0x1FFFFF), (88, 20, 0xFFFFF), (108, 10, 0x3FF)]),
     [v(0x0FFE, 2, 0xFFFF), v(0xED8D, 2, -1), v(0xEEFF, 4, NA32), v(0xED8C, 4, NA32),
      v(0x0FFF, 2, 0xFFFF), v(0x031E, 2, 0), v(0xEEF8, 1, 1)] + aux(1, 1320))
case("2 aux second battery, current positive",
     plain(2, 19, [(48, 16, 1234), (64, 2, 0), (66, 22, 1500), (108, 10, 1000)]),
     [v(0x0FFE, 2, 0), v(0xED8D, 2, 0), v(0xEEFF, 4, 0), v(0xED8C, 4, 1500),
      v(0x0FFF, 2, 10000), v(0x031E, 2, 0), v(0xEEF8, 1, 0)] + aux(0, 1234))
case("2 L=12, aux kind absent",
     plain(2, 12, [(0, 16, 60), (16, 16, 1300), (32, 16, 0), (48, 16, 777)]),
     [v(0x0FFE, 2, 60), v(0xED8D, 2, 1300), v(0xEEFF, 4, NA32), v(0xED8C, 4, NA32),
      v(0x0FFF, 2, 0xFFFF), v(0x031E, 2, 0), v(0xEEF8, 1, 3)] + aux(3, 777))

# Type 3: inverter.
case("3 full",
     plain(3, 15, [(0, 8, 9), (8, 16, 0x0102), (24, 16, 2400), (40, 16, 0xFFFF),
                   (56, 15, 23000), (71, 11, 0x7FF)]),
     [v(0x0201, 1, 9), v(0x031E, 2, 0x0102), v(0xED8D, 2, 2400), v(0x2205, 4, NA32),
      v(0x2200, 2, 23000), v(0x2201, 2, 0x7FFF)])
case("3 L=10", plain(3, 10, [(0, 8, 9), (24, 16, 2400), (40, 16, 500)]),
     [v(0x0201, 1, 9), v(0x031E, 2, 0), v(0xED8D, 2, 2400), v(0x2205, 4, NA32),
      v(0x2200, 2, 0x7FFF), v(0x2201, 2, 0x7FFF)])

# Type 4: DC-DC converter.
case("4 full",
     plain(4, 14, [(0, 8, 3), (8, 8, 17), (16, 16, 1250), (32, 16, -1320), (48, 32, 0x80000001)]),
     [v(0x0201, 1, 3), v(0xEDDA, 1, 17), v(0xEDBB, 2, 1250), v(0xED8D, 2, -1320),
      v(0x0207, 4, 0x80000001)])

# Type 5: lithium battery.
CELLS = [0, 126, 0x7F, 50, 60, 70, 80, 90]
T5 = [(0, 32, 0x12345678), (32, 16, 0xBEEF)] + [(48 + 7 * i, 7, c) for i, c in enumerate(CELLS)] \
    + [(104, 12, 2650), (116, 4, 0xF), (120, 7, 65)]


def cells(values):
    return [v(0x0381, 4, (i << 8) | ((260 + c) << 16)) for i, c in enumerate(values) if c != 0x7F]


case("5 full, cell 3 not available", plain(5, 20, T5),
     [v(0x2100, 4, 0x12345678), v(0xEC80, 4, 0xBEEF)] + cells(CELLS)
     + [v(0xED8D, 2, 2650), v(0xEA15, 1, 0xFF), v(0xEDEC, 2, 29815)])
case("5 L=17, cells only", plain(5, 17, T5),
     [v(0x2100, 4, 0x12345678), v(0xEC80, 4, 0xBEEF)] + cells(CELLS)
     + [v(0xED8D, 2, 0x7FFF), v(0xEA15, 1, 0xFF), v(0xEDEC, 2, 0xFFFF)])
case("5 L=16, cells 7 and 8 absent", plain(5, 16, T5),
     [v(0x2100, 4, 0x12345678), v(0xEC80, 4, 0xBEEF)] + cells(CELLS[:6])
     + [v(0xED8D, 2, 0x7FFF), v(0xEA15, 1, 0xFF), v(0xEDEC, 2, 0xFFFF)])
case("5 voltage not available", plain(5, 20, [(104, 12, 0xFFF), (116, 4, 2), (120, 7, 0x7F)]
                                       + [(48 + 7 * i, 7, 0x7F) for i in range(8)]),
     [v(0x2100, 4, 0), v(0xEC80, 4, 0), v(0xED8D, 2, 0x7FFF), v(0xEA15, 1, 2),
      v(0xEDEC, 2, 0xFFFF)])

# Type 6: inverter with solar input.
case("6 full",
     plain(6, 16, [(0, 8, 2), (8, 8, 0), (16, 16, 4800), (32, 16, -12), (48, 16, 1500),
                   (64, 16, 350), (80, 16, -200)]),
     [v(0x0201, 1, 2), v(0xEDDA, 1, 0), v(0xED8D, 2, 4800), v(0xED8F, 2, -12),
      v(0xEDBC, 4, 150000), v(0xEDD3, 4, 350), v(0x2204, 4, -200)])
case("6 not available",
     plain(6, 16, [(48, 16, 0xFFFF), (64, 16, 0xFFFF), (80, 16, 0x7FFF)]),
     [v(0x0201, 1, 0), v(0xEDDA, 1, 0), v(0xED8D, 2, 0), v(0xED8F, 2, 0),
      v(0xEDBC, 4, NOU32), v(0xEDD3, 4, NOU32), v(0x2204, 4, NA32)])

# Type 8: AC charger.
case("8 full",
     plain(8, 17, [(0, 8, 3), (8, 8, 0), (16, 13, 1440), (29, 11, 150), (40, 13, 0x1FFF),
                   (53, 11, 0x7FF), (64, 13, 1300), (77, 11, 20), (88, 7, 60), (95, 9, 33)]),
     [v(0x0201, 1, 3), v(0xEDDA, 1, 0), v(0xED8D, 2, 1440), v(0xED8F, 2, 150),
      v(0xED7D, 2, 0x7FFF), v(0xED7F, 2, 0x7FFF), v(0xED6D, 2, 1300), v(0xED6F, 2, 20),
      v(0xEDEC, 2, temperature(60)), v(0x0234, 2, 33)])
case("8 AC current not available", plain(8, 17, [(95, 9, 0x1FF)]),
     [v(0x0201, 1, 0), v(0xEDDA, 1, 0), v(0xED8D, 2, 0), v(0xED8F, 2, 0), v(0xED7D, 2, 0),
      v(0xED7F, 2, 0), v(0xED6D, 2, 0), v(0xED6F, 2, 0), v(0xEDEC, 2, 23315),
      v(0x0234, 2, 0x7FFF)])

# Type 9: load disconnect.
case("9 full",
     plain(9, 19, [(0, 8, 9), (8, 8, 1), (16, 8, 0), (24, 16, 2), (40, 16, 8), (56, 16, -5),
                   (72, 16, 1270), (88, 32, 0x00000010)]),
     [v(0x0201, 1, 9), v(0xEDA8, 1, 1), v(0xEDDA, 1, 0), v(0x031E, 2, 2), v(0x031C, 2, 8),
      v(0xED8D, 2, -5), v(0xEDA9, 2, 1270), v(0x0207, 4, 0x10)])
case("9 L=15", plain(9, 15, [(0, 8, 9), (88, 32, 7)]),
     [v(0x0201, 1, 9), v(0xEDA8, 1, 0), v(0xEDDA, 1, 0), v(0x031E, 2, 0), v(0x031C, 2, 0),
      v(0xED8D, 2, 0), v(0xEDA9, 2, 0), v(0x0207, 4, 0)])

# Type 10: smart battery.
case("10 full",
     plain(10, 20, [(0, 8, 4), (8, 16, 900), (24, 16, 2610), (40, 16, -300), (56, 16, 0x0003),
                    (72, 18, 0x20001), (90, 10, 955), (100, 20, 123), (120, 7, 45)]),
     [v(0x2101, 1, 4), v(0x0FFE, 2, 900), v(0xED8D, 2, 2610), v(0xED8F, 2, -300),
      v(0x0FFF, 2, 9550), v(0x2108, 4, 3), v(0x2107, 4, 0x20001), v(0xEEFF, 4, -123),
      v(0xEDEC, 2, temperature(45))])
case("10 not available", plain(10, 20, [(90, 10, 0x3FF), (100, 20, 0xFFFFF), (120, 7, 0x7F)]),
     [v(0x2101, 1, 0), v(0x0FFE, 2, 0), v(0xED8D, 2, 0), v(0xED8F, 2, 0),
      v(0x0FFF, 2, 0xFFFF), v(0x2108, 4, 0), v(0x2107, 4, 0), v(0xEEFF, 4, NA32),
      v(0xEDEC, 2, 0xFFFF)])

# Types 11, 12, 16: the active AC input decides where the input power goes.
def t11(active, power):
    return plain(11, 18, [(0, 8, 9), (8, 8, 0), (16, 16, -40), (32, 14, 2700), (46, 2, active),
                          (48, 16, power), (64, 16, 800), (80, 16, 0xFFFF), (96, 16, 12)])


T11_HEAD = [v(0x0201, 1, 9), v(0xEDDA, 1, 0), v(0xED8D, 2, 2700), v(0xED8F, 2, -40),
            v(0xEDBC, 4, NOU32), v(0xEDD3, 4, 12), v(0x2204, 4, 800)]
case("11 active input 1", t11(1, 640),
     T11_HEAD + [v(0x0204, 1, 1), v(0x2234, 4, NA32), v(0x2244, 4, 640)])
case("11 active input 0", t11(0, 640),
     T11_HEAD + [v(0x0204, 1, 0), v(0x2234, 4, 640), v(0x2244, 4, NA32)])
case("11 not connected", t11(2, -15),
     T11_HEAD + [v(0x0204, 1, 0xF0), v(0x2234, 4, -15), v(0x2244, 4, NA32)])
case("11 power not available", t11(3, 0x7FFF),
     T11_HEAD + [v(0x0204, 1, 0xFF), v(0x2234, 4, NA32), v(0x2244, 4, NA32)])
case("11 L=8, input absent", plain(11, 8, [(0, 8, 9)]),
     [v(0x0201, 1, 9), v(0xEDDA, 1, 0), v(0xED8D, 2, 0x7FFF), v(0xED8F, 2, 0),
      v(0xEDBC, 4, NOU32), v(0xEDD3, 4, NOU32), v(0x2204, 4, NA32), v(0x0204, 1, 0xFF),
      v(0x2234, 4, NA32), v(0x2244, 4, NA32)])


def t12(active, power, soc):
    return plain(12, 17, [(0, 8, 9), (8, 8, 0x31), (16, 16, 70), (32, 14, 0x3FFF),
                          (46, 2, active), (48, 19, power), (67, 19, -2500), (86, 2, 3),
                          (88, 7, 65), (95, 7, soc)])


T12_HEAD = [v(0x0201, 1, 9), v(0xE40B, 1, 0x31), v(0xED8D, 2, 0x7FFF), v(0xED8F, 2, 70),
            v(0x2204, 4, -2500)]
T12_TAIL = [v(0xEDEC, 2, 29815)]
case("12 not connected", t12(2, 900, 55),
     T12_HEAD + [v(0x0204, 1, 0xF0), v(0x2234, 4, NA32), v(0x2244, 4, NA32)] + T12_TAIL
     + [v(0x0FFF, 2, 5500)])
case("12 active input 1", t12(1, -262144, 0x7F),
     T12_HEAD + [v(0x0204, 1, 1), v(0x2234, 4, NA32), v(0x2244, 4, -262144)] + T12_TAIL
     + [v(0x0FFF, 2, 0xFFFF)])
case("12 active input 0, power not available", t12(0, 0x3FFFF, 100),
     T12_HEAD + [v(0x0204, 1, 0), v(0x2234, 4, NA32), v(0x2244, 4, NA32)] + T12_TAIL
     + [v(0x0FFF, 2, 10000)])

# Type 13: DC energy meter.
def t13(kind, value, current):
    return plain(13, 15, [(0, 16, -9), (16, 16, 1277), (32, 16, 1), (48, 16, value),
                          (64, 2, kind), (66, 22, current)])


T13_HEAD = [v(0xEEB8, 2, -9), v(0xED8D, 2, 1277)]
case("13 aux kind 1 dropped", t13(1, 650, -123456),
     T13_HEAD + [v(0xED8C, 4, -123456), v(0x031E, 2, 1), v(0xEEF8, 1, 1)]
     + aux(1, 650, mid_point=False))
case("13 aux kind 0", t13(0, 1250, 0x1FFFFF),
     T13_HEAD + [v(0xED8C, 4, NA32), v(0x031E, 2, 1), v(0xEEF8, 1, 0)] + aux(0, 1250))
case("13 aux kind 2", t13(2, 29315, 5),
     T13_HEAD + [v(0xED8C, 4, 5), v(0x031E, 2, 1), v(0xEEF8, 1, 2)] + aux(2, 29315))

# Type 14: battery protect.
case("14 full",
     plain(14, 18, [(0, 8, 0), (8, 16, 0x20), (24, 16, 1260), (40, 16, -1), (56, 16, 1400),
                    (72, 8, 87), (80, 16, 0x0101), (96, 16, 0x8000)]),
     [v(0xEDDA, 1, 0), v(0x031E, 2, 0x20), v(0xED8D, 2, 1260), v(0xED7D, 2, -1),
      v(0xEDBB, 2, 1400), v(0xEDB0, 1, 87), v(0x2108, 4, 0x0101), v(0x2107, 4, 0x8000)])

# Type 15: isolated DC-DC converter.
case("15 L=5, error absent is 0", plain(15, 5, [(0, 8, 3), (8, 8, 5)]),
     [v(0x0201, 1, 3), v(0xEDDA, 1, 0), v(0x0207, 4, 0), v(0xEDBB, 2, 0xFFFF),
      v(0xEDBD, 2, 0xFFFF), v(0xED8D, 2, 0x7FFF), v(0xED8F, 2, 0x7FFF)])
case("15 full",
     plain(15, 18, [(0, 8, 3), (8, 8, 5), (16, 16, 1380), (32, 16, -200), (48, 16, 2500),
                    (64, 16, 110), (80, 32, 0x1)]),
     [v(0x0201, 1, 3), v(0xEDDA, 1, 5), v(0x0207, 4, 1), v(0xEDBB, 2, 2500),
      v(0xEDBD, 2, 110), v(0xED8D, 2, 1380), v(0xED8F, 2, -200)])


# Type 16: high-voltage inverter/charger, input 1 only.
def t16(active):
    return plain(16, 18, [(0, 8, 9), (8, 8, 0), (16, 16, 55), (32, 14, 512), (46, 2, active),
                          (48, 16, 1200), (64, 16, 0x7FFF), (80, 16, 77), (96, 16, 0xFFFF)])


T16_HEAD = [v(0x0201, 1, 9), v(0xEDDA, 1, 0), v(0xED8F, 2, 55), v(0xED8A, 2, 512)]
T16_TAIL = [v(0x2204, 4, NA32), v(0xEDBC, 4, 7700), v(0xEDD3, 4, NOU32)]
case("16 active input 1", t16(1), T16_HEAD + [v(0x0204, 1, 1), v(0x2234, 4, NA32)] + T16_TAIL)
case("16 not connected", t16(2), T16_HEAD + [v(0x0204, 1, 0xF0), v(0x2234, 4, 1200)] + T16_TAIL)

# Type 17: alternator.
case("17 full", plain(17, 10, [(0, 16, 1420), (16, 16, 31315), (32, 16, 2400)]),
     [v(0x1200, 2, 1420), v(0x1201, 2, 31315), v(0x1202, 2, 2400)])
case("17 L=8", plain(17, 8, [(0, 16, 1420), (16, 16, 31315), (32, 16, 2400)]),
     [v(0x1200, 2, 1420), v(0x1201, 2, 31315), v(0x1202, 2, 0xFFFF)])


# Type 0xFF01: irradiance sensor, unencrypted, with an optional tail.
def sensor(length, tail, battery=50, power=1, sun=0):
    return extended(0x01, length, [(0, 32, 0), (32, 8, 0), (40, 20, 2300), (60, 20, 0xFFFFF),
                                   (80, 14, 8123), (94, 11, 850), (105, 1, tail),
                                   (106, 8, battery), (114, 1, power), (115, 7, sun)])


SENSOR = [v(0x031A, 4, 0), v(0xEDDA, 1, 0), v(0xEDBC, 4, 230000), v(0xEDD3, 4, NOU32),
          v(0x10C0, 2, 8123), v(0xECA1, 2, 850 * 10 - 6000)]
# The sensor temperature ends in payload byte 13: at L=17 it is absent.
case("ff01 L=17, no tail", sensor(17, 1), SENSOR[:5] + [v(0xECA1, 2, 0x7FFF)])
case("ff01 L=18, tail absent", sensor(18, 1),
     SENSOR + [v(0xED8D, 2, 0x7FFF), v(0x10C4, 1, 60), v(0x10C5, 2, 0xFFFF)])
case("ff01 L=20, tail bit clear", sensor(20, 0), SENSOR)
for code, minutes in ((29, 58), (30, 60), (95, 710), (96, 720), (126, 1620), (0x7F, 0xFFFF)):
    case("ff01 time code %d" % code, sensor(20, 1, sun=code, power=code & 1),
         SENSOR + [v(0xED8D, 2, 220), v(0x10C4, 1, 60 if code & 1 else 0),
                   v(0x10C5, 2, minutes)])
case("ff01 battery not available, cold", extended(0x01, 20, [(94, 11, 0), (105, 1, 1),
                                                             (106, 8, 0xFF), (94, 11, 0)]),
     [v(0x031A, 4, 0), v(0xEDDA, 1, 0), v(0xEDBC, 4, 0), v(0xEDD3, 4, 0), v(0x10C0, 2, 0),
      v(0xECA1, 2, -6000), v(0xED8D, 2, 0x7FFF), v(0x10C4, 1, 0), v(0x10C5, 2, 0)])

# Records that are not decoded.
case("7 has no decoder", plain(7, 16, [(0, 8, 1)]), [], status="notdecoded")
case("key-check byte of another key", plain(1, 16, T1, key=OTHER_KEY), [], status="keymismatch")
case("plain record without key-check byte", bytes([1, 0x12, 0x34]), [], status="nokeycheck")
case("extended type byte, 3 bytes", bytes([0xFF, 0, 0]), [], status="notdecoded")
case("unknown extended type", extended(0x02, 12, [(0, 8, 1)]), [], status="notdecoded")

for name, status, record, key, values in CASES:
    text = " ".join("%04x=%s" % (reg, value.to_bytes(size, "little").hex())
                    for reg, size, value in values)
    print("%s;%s;%s;%s;%s" % (name, status, record.hex(), key.hex(), text))
