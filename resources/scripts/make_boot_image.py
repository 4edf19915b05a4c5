#!/usr/bin/env python3
"""Writes the boot image that the serial firmware upload sends to the probe's
boot loader before the firmware: 1710 bytes of our own making (a header, a
deterministic byte pattern covering every byte value, a checksum), which the
simulated boot loader echoes byte by byte. Run from the repository root."""
import os

SIZE = 1710
OUT = os.path.join(os.path.dirname(__file__), "..", "boot", "Boot.dat")


def main():
    header = b"TINTARO-SIM-BOOT\x01\x00"
    body = bytearray()
    state = 0x2545F491
    while len(header) + len(body) < SIZE - 2:
        # xorshift32: every byte value turns up, CR, LF and NUL included
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        body.append(state & 0xFF)
    data = header + bytes(body)
    total = sum(data) & 0xFFFF
    data += bytes([total & 0xFF, total >> 8])
    assert len(data) == SIZE
    with open(OUT, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
