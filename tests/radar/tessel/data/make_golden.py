#!/usr/bin/env python3
"""Writes the golden fixtures of the radar data joiner tests next to this script.

rec-20260101-1200.eth
    A recording in the player's file format (debug packets back to back, as the radar unit
    sends them: recipient 0, sender 10, a valid header checksum) holding the worked packets the
    joiner tests decode: 2D and 3D marks, samples, tracks, output tracks, state packets and
    register read answers. DataJoinerTest.cpp replays it through the player and sends it over a
    loopback link, and checks what the joiner makes of it.

zone-write.bin
    The register write commands of one zone layout as the radar unit receives them from a fresh
    TCP transport: zone records, then one blank zone bitmap per sector.

The packets are built here from their documented layouts, without the radar protocol library,
so that the fixtures check the library rather than restate it. Run it again only when a fixture
is meant to change:  python3 tests/radar/tessel/data/make_golden.py
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

RSP_MARKS2 = 14
RSP_MARKS3D = 16
RSP_SAMPLES_OUT = 134
RSP_TRACKS_OUT = 136
RSP_OUT_TRACKS_OUT = 138
RSP_STATE = 140
RSP_SAMPLES3D = 154
RSP_TRACKS3D = 156
RSP_OUT_TRACKS3D = 158
RSP_STATE3D = 160
CMD_RAND_WRITE = 253
RSP_RAND_READ = 251

UNIT = 10
HOST = 0


def crc16(data):
    """CRC-16/MODBUS."""
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def packet(ptype, payload, recipient, sender, tag):
    head = struct.pack('<HBBBB', len(payload), ptype, recipient, sender, tag)
    return head + struct.pack('<H', crc16(head)) + payload


class Recording:
    """Packets from the unit, tagged in order, each group of signal packets with one time stamp."""

    def __init__(self):
        self.data = b''
        self.tag = 0
        self.time = 0

    def add(self, ptype, payload):
        self.data += packet(ptype, payload, HOST, UNIT, self.tag & 0xFF)
        self.tag += 1

    def signal(self, ptype, sector, records, record_size):
        assert all(len(r) == record_size for r in records)
        header = struct.pack('<7H', self.time & 0xFFFF, self.time >> 16, 7, 4, 0, sector, len(records))
        self.add(ptype, header + b''.join(records))

    def answer(self, pairs, bank=4):
        payload = struct.pack('<HH', bank, len(pairs))
        payload += b''.join(struct.pack('<HH', a, d & 0xFFFF) for a, d in pairs)
        self.add(RSP_RAND_READ, payload)


def mark2(r, v, amp, ang):
    return struct.pack('<HHHh', r, v, amp, ang)


def mark3d(r, v, amp, eta, theta):
    return struct.pack('<HHHbb', r, v, amp, eta, theta)


def sample3d(x, y, z, v, amp):
    return struct.pack('<5f', x, y, z, v, amp)


def sample_out(r, v, amp, ang, reserved):
    return struct.pack('<4fI', r, v, amp, ang, reserved)


def track3d(x, y, obj_type, track_id):
    # x y z vx vy vz amp, id rcs obj_type zoneCode revived, vr
    return struct.pack('<7fHBBHHf', x, y, 0, 1, 2, 3, 40, track_id, 5, obj_type, 0, 0, -7.5)


def track_polar(r, ang_deg, obj_type, track_id):
    import math
    a = math.radians(ang_deg)
    return track3d(r * math.sin(a), r * math.cos(a), obj_type, track_id)


def track_out(r, ang, obj_type, track_id):
    # r vRad amp ang vTan, id rcs obj_type zoneCode revived, reserved
    return struct.pack('<5fHBBHHI', r, -2.5, 30, ang, 1.5, track_id, 3, obj_type, 0, 0, 0)


def words(start, data):
    return [(start + i, d) for i, d in enumerate(data)]


def recording():
    rec = Recording()

    # Group 1: marks.
    rec.time = 100000
    # r 100, velocity code 10, amplitude 50, angle 40 half degrees: {464 m, 1.68 km/h, 50, 20 deg};
    # the same mark with velocity code 0x3FF (-1) is implausible and dropped.
    rec.signal(RSP_MARKS2, 0, [mark2(100, 10, 50, 40), mark2(100, 0x3FF, 50, 40)], 8)
    # Sector type 1 from sector 2: sector 5 is the rear half and converts in sector 2, where a
    # velocity code of 0 reads complemented (-1024) and passes.
    rec.signal(RSP_MARKS3D, 5, [mark3d(100, 0, 50, 3, 4)], 8)
    # Sector 4 stays: velocity code 0 is dropped, 0x200 gives -512 x 0.168 = -86.016 km/h.
    rec.signal(RSP_MARKS3D, 4, [mark3d(100, 0, 50, 3, 4), mark3d(200, 0x200, 77, 10, 5)], 8)
    rec.signal(RSP_SAMPLES3D, 1, [sample3d(1, 2, 3, 4, 5), sample3d(-10.5, 20.25, 0, -3, 99)], 20)
    rec.signal(RSP_SAMPLES_OUT, 0, [sample_out(100.5, -3, 7, 12.25, 0xDEADBEEF)], 20)

    # Group 2: tracks of object types 4 and above (no pause), then with a 3 and with a 2.
    rec.time += 277
    rec.signal(RSP_TRACKS3D, 0, [track3d(10, 20, 4, 1), track3d(11, 21, 5, 2), track3d(12, 22, 7, 3)], 40)
    rec.signal(RSP_TRACKS3D, 0, [track3d(10, 20, 4, 4), track3d(11, 21, 3, 5), track3d(12, 22, 6, 6)], 40)
    rec.signal(RSP_TRACKS3D, 0, [track3d(13, 23, 2, 7)], 40)
    rec.signal(RSP_TRACKS_OUT, 0, [track_out(50, 1, 4, 8), track_out(60, 2, 2, 9)], 32)

    # Group 3: output tracks against an alarm zone of sector 0 (50 to 500 m, -10 to 10 degrees)
    # and the blank cell (-1, 100) there. A point at 103.9 m and -0.5 degrees lies on the cell,
    # one at +0.5 degrees on the cell (0, 100), which is not blank.
    rec.time += 277
    rec.signal(RSP_OUT_TRACKS3D, 0, [track_polar(103.9, -0.5, 2, 10), track_polar(103.9, 0.5, 1, 11),
                                     track_polar(300, 5, 1, 12)], 40)
    rec.signal(RSP_OUT_TRACKS3D, 0, [track_polar(103.9, 0.5, 5, 13)], 40)
    rec.signal(RSP_OUT_TRACKS3D, 0, [track_polar(103.9, -0.5, 1, 14), track_polar(600, 0, 1, 15)], 40)
    rec.signal(RSP_OUT_TRACKS_OUT, 0, [track_out(103.9, -0.5, 1, 16)], 32)
    rec.signal(RSP_OUT_TRACKS_OUT, 0, [track_out(103.9, -0.5, 3, 17), track_out(103.9, 0.5, 0, 18)], 32)

    # State packets are passed on whole.
    rec.signal(RSP_STATE, 3, [b'\x01\x02\x03\x04\x05'], 5)
    rec.signal(RSP_STATE3D, 1, [b'\xAA\xBB'], 2)

    # The answer to a status poll: full device type, hardware status, temperature, clutter,
    # thresholds status, range filter and helper code, 45 registers in the poll's order.
    clutter = [0] * 12
    clutter[0] = 0x05F0  # levels [0][0] = -16 and [0][1] = 5
    rfilter = [0x7777] * 24
    for k in range(6):
        rfilter[4 * k + 2] = 1 if k == 0 else 0
    poll = (words(0x1400, [0x0102]) + words(0x0A00, [0x2211, 0x4433, 0x6655]) + words(0x0700, [0xFFF6])
            + words(0x4200, clutter) + words(0x4300, [0x00E4, 0, 0]) + words(0x1100, rfilter)
            + words(0x2300, [0x1203]))
    assert len(poll) == 45
    rec.answer(poll)
    # The answer to a jammer poll: eight words.
    rec.answer(words(0x0800, [1, 2, 3, 4, 5, 6, 7, 8]))
    # A blank zone bitmap row with head 0x24A1: sector 5, range 292, azimuth start -30, the
    # first cell set.
    rec.answer(words(0x0500, [0x24A1, 0x3AC4, 0x0001, 0, 0, 0, 0, 0]))

    # Group 4: a last state packet, so that the player ends with a group of its own.
    rec.time += 277
    rec.signal(RSP_STATE3D, 2, [b'\xCC'], 1)
    return rec.data


# The zone layout of the write: the fixture zone (enabled, -50 to 12.25 degrees, 100.4 to
# 1500.6 m), whose register record is 01 A6 19 06 45 DD, in sector 0 zone 0 and sector 5 zone 3;
# blank cells of sector 2, of which only (0, 100) lies on the bitmap grid.
FIXTURE_ZONE = bytes.fromhex('01A6190645DD')
ZONES = {(0, 0): FIXTURE_ZONE, (5, 3): FIXTURE_ZONE}
BLANK = {2: [(0, 100), (0, 102), (30, 100), (-31, 100), (0, 2300)]}

VZONES_START = 0x0100
BMP_WINDOW = 0x0500
BMP_ROWS = 575  # ranges 0 to 2296 in steps of 4 m
AZ_FROM, AZ_TO = -30, 29


def command(pairs, tag):
    payload = struct.pack('<HH', 4, len(pairs)) + b''.join(struct.pack('<HH', a, d) for a, d in pairs)
    return packet(CMD_RAND_WRITE, payload, UNIT, HOST, tag)


def record_words(record):
    return [record[2 * k] | (record[2 * k + 1] << 8) for k in range(len(record) // 2)]


def zone_write():
    out = []
    pairs = []
    for s in range(6):
        for z in range(4):
            record = ZONES.get((s, z), bytes(6))
            pairs += words(VZONES_START + 12 * s + 3 * z, record_words(record))
    out.append(pairs)
    for s in range(6):
        cells = {(a, r) for a, r in BLANK.get(s, [])
                 if AZ_FROM <= a <= AZ_TO and r % 4 == 0 and r // 4 < BMP_ROWS}
        pairs = []
        for row in range(BMP_ROWS):
            start = 4 * row
            bits = 0
            for n in range(AZ_TO - AZ_FROM + 1):
                if (n + AZ_FROM, start) in cells:
                    bits |= 1 << n
            # Head: sector in the top three bits of the first byte, the row's range over the
            # rest and the second byte; then the azimuth span -60 .. 58 half degrees; then the
            # cells, 16 to a word; the window's last two words are always 0.
            head = bytes([(s << 5) | (start >> 8), start & 0xFF, 0xC4, 0x3A]) + bits.to_bytes(8, 'little')
            pairs += words(BMP_WINDOW, record_words(head) + [0, 0])
        out.append(pairs)
    return b''.join(command(pairs, tag) for tag, pairs in enumerate(out))


def main():
    with open(os.path.join(HERE, 'rec-20260101-1200.eth'), 'wb') as f:
        f.write(recording())
    with open(os.path.join(HERE, 'zone-write.bin'), 'wb') as f:
        f.write(zone_write())


if __name__ == '__main__':
    main()
