#!/usr/bin/env python3
"""Makes the encrypted part ("e") of a product's QR link the way a product's
label is made, with an AES-CCM implementation that is not the program's:
AES-128, a 13-byte nonce "_" + serial + "_", a 4-byte tag, no associated data.

Prints the Base64 text without padding. With --alphabet, a filler field
("x", which is no field of the payload) is added until the text shows
characters of that alphabet ("+" or "/" for std, "-" or "_" for url), so that
both decoders are really exercised."""
import argparse
import base64

from cryptography.hazmat.primitives.ciphers.aead import AESCCM


def encrypt(key, serial, payload):
    nonce = ("_" + serial + "_").encode()[:13]
    # A short serial gives a short nonce; the reader must refuse it, so the
    # label is made as if zero bytes followed.
    nonce = nonce.ljust(13, b"\0")
    return bytearray(AESCCM(key.encode()[:16], tag_length=4).encrypt(nonce, payload.encode(), None))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--key", required=True)
    parser.add_argument("--serial", required=True)
    parser.add_argument("--payload", default="")
    parser.add_argument("--alphabet", choices=["std", "url"], default="url")
    parser.add_argument("--tamper", type=int, help="flip a bit of this byte (negative: from the end)")
    args = parser.parse_args()

    wanted = "+/" if args.alphabet == "std" else "-_"
    encode = base64.b64encode if args.alphabet == "std" else base64.urlsafe_b64encode
    for filler in range(10000):
        payload = args.payload if filler == 0 else args.payload + ":x%d" % filler
        sealed = encrypt(args.key, args.serial, payload)
        if args.tamper is not None:
            sealed[args.tamper] ^= 0x01
        text = encode(bytes(sealed)).decode().rstrip("=")
        if any(c in text for c in wanted) or len(sealed) == 4:
            print(text)
            return
    raise SystemExit("no filler gives the alphabet's characters")


if __name__ == "__main__":
    main()
