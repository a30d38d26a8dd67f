#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/, from the formats.

Run it again after changing it; the files it writes are kept in the tree.
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
TRAILER = bytes([0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xCB, 0x05, 0x00])


def reply(code, body=b"", trailer=TRAILER, checksum_delta=0, end_mark=0x55, size2=None):
    """A reply frame: header, Size1, Size2, CommandType, PortNum and Data, trailer."""
    counted = bytes([code]) + body
    n = len(counted) if size2 is None else size2
    checksum = (sum(counted) + checksum_delta) & 0xFF
    return bytes([0x7F, 0xAA, 0x5A, 0x00, n]) + counted + trailer + bytes([checksum, end_mark])


def chunk(data):
    """One append of the ring target: a size byte below 250, then the bytes."""
    assert len(data) < 250
    return bytes([len(data)]) + data


EMPTY_APPEND = bytes([253])
RESET = bytes([255])
PORT_STATUS = reply(0xA2, bytes([0xFF, 0x31]) + bytes(22) + bytes([0x46]))
BOARD_CONFIG = reply(0xA7, bytes([0x00]) + bytes([0xFF] * 6) + bytes([0xF0] * 6))


def ring_parser():
    long_run = bytes(600 - len(PORT_STATUS)) + PORT_STATUS
    return {
        "port-status": chunk(PORT_STATUS),
        "board-config": chunk(BOARD_CONFIG),
        "split-over-two-reads": chunk(PORT_STATUS[:20]) + chunk(PORT_STATUS[20:]),
        "two-in-one-read": chunk(PORT_STATUS + BOARD_CONFIG) + EMPTY_APPEND,
        "short-replies": b"".join(
            chunk(reply(code, body))
            for code, body in [(0xA4, b""), (0xA5, b""), (0xA6, b""), (0xB0, b"\x00"),
                               (0xB0, b"\x01"), (0xB1, b""), (0xB2, b"\x00"), (0xB2, b"\x01"),
                               (0xB2, b"\x02"), (0xA3, b"\x00"), (0xC0, b"")]),
        "bad-frames": chunk(reply(0xA4, checksum_delta=1)) + chunk(reply(0xA4, end_mark=0x54))
        + chunk(reply(0xA4)[:4] + b"\x00" + reply(0xA4)[5:]) + chunk(reply(0xA6)),
        "oversize": chunk(bytes([0x7F, 0xAA, 0x5A, 0x00, 103]) + bytes(60))
        + chunk(bytes(60) + reply(0xA4)),
        "garbage-then-frame": chunk(bytes(range(1, 0x7F)) + reply(0xA5)),
        "header-across-reads": chunk(b"\x11\x7F\xAA") + chunk(b"\x5A" + PORT_STATUS[3:]),
        "overflow": bytes([251]) + long_run + chunk(reply(0xA4)),
        "overflow-of-garbage": bytes([251]) + bytes(600) + chunk(PORT_STATUS),
        "overflow-while-half-a-frame-waits": chunk(PORT_STATUS[:20]) + bytes([251]) + bytes(600)
        + chunk(PORT_STATUS),
        "refused-append": bytes([252]) + bytes(601) + chunk(reply(0xA4)),
        "reset-between": chunk(PORT_STATUS[:30]) + RESET + chunk(BOARD_CONFIG),
    }


def station_list():
    def block(n, name, address, port, key=("Station", "StName", "Address", "Port")):
        return "".join(f"{k}: {v}\r\n" for k, v in zip(key, (n, name, address, port)))

    written = "".join(block(i, f"S{i}", "127.0.0.1", 40000 + i) for i in range(1, 9))
    return {
        "written": written.encode(),
        "empty-fields": "".join(block(i, "", "", "") for i in range(1, 9)).encode(),
        "lower-case-keys": block(2, "two", "10.0.0.2", 23, ("station", "stname", "ADDRESS",
                                                            "port")).encode(),
        "lf-only": written.replace("\r\n", "\n").encode(),
        "bad-station-numbers": ("Station: 0\nStName: zero\nStation: 9\nAddress: nine\n"
                                "Station: x\nPort: 1\nStation: $3\nStName: hex\n"
                                "Station:\nStName: none\n").encode(),
        "before-first-station": b"StName: early\r\nPort\r\nPort:\r\n::  \r\nStation: 1\r\n",
        "long-lines": (b"Station: 4\r\nStName: " + b"n" * 90 + b"\r\nAddress: "
                       + b"a" * 75 + b"\r\nPort: " + b"p" * 80 + b"\r\n"),
        "eight-bit": b"Station: 5\r\nStName: caf\xe9\r\nAddress: h\xf4te\r\nPort: 8\x80\r\n",
        "value-words": b"Station: 6\r\nStName: two words\r\nAddress:\t1.2.3.4 x\r\n",
        "empty": b"",
    }


def browser_path():
    return {
        "default": b"/usr/bin/x-www-browser ",
        "with-line-end": b"/usr/bin/firefox\r\nsecond line\r\n",
        "lone-cr": b"/opt/browser\rpart\r",
        "long": b"/" + b"p" * 100,
        "eight-bit": b"/home/ren\xe9/bin/browser",
        "empty": b"",
    }


def module_types():
    return {
        "written": struct.pack("<8i", 1, 2, 3, 3, 2, 1, 3, 3),
        "out-of-range": struct.pack("<8i", 0, 4, -1, 3, 65537, 2, 1 << 30, 1),
        "short": struct.pack("<i", 2) + b"\x01",
        "long": struct.pack("<10i", *range(1, 11)),
        "empty": b"",
    }


def password_file():
    def record(text):
        return text + bytes(10 - len(text))

    return {
        "default": record(b"pw24") + record(b"") + record(b""),
        "three": record(b"first") + record(b"123456789") + record(b"x"),
        "no-nul": b"0123456789" + record(b"abc") + b"ABCDEFGHIJ",
        "bytes-after-nul": b"ab\x00cdefghi" + record(b"") + record(b"z"),
        "short": b"pass\x00\x00\x00\x00\x00\x00pa",
        "long": record(b"a") + record(b"b") + record(b"c") + b"tail bytes",
        "eight-bit": record(b"\xe9t\xe9") + record(b"") + record(b""),
        "empty": b"",
    }


def board_file():
    modes = [1] * 8 + [2] * 8 + [0] * 6 + [-1, 7]
    ac = [1] * 24
    dc = [0, 1] * 12
    record = struct.pack("<i24i24i24i", 0xFEBE, *modes, *ac, *dc)
    assert len(record) == 292
    return {
        "record": record,
        "record-with-tail": record + b"kept after the record",
        "no-magic": b"\x00" * 4 + record[4:],
        "short-with-magic": record[:100],
        "magic-only": record[:4],
        "empty": b"",
    }


def main():
    corpora = {
        "fuzz_ring_parser": ring_parser(),
        "fuzz_station_list": station_list(),
        "fuzz_browser_path": browser_path(),
        "fuzz_module_types": module_types(),
        "fuzz_password_file": password_file(),
        "fuzz_board_file": board_file(),
    }
    for target, seeds in corpora.items():
        folder = os.path.join(HERE, "corpus", target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, content in seeds.items():
            with open(os.path.join(folder, name), "wb") as file:
                file.write(content)


if __name__ == "__main__":
    main()
