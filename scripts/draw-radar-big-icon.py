#!/usr/bin/env python3
"""Draws src/orvex-oculon/qml/icons/radar_big.png: the radar scope behind the sector pickers.

A 495 x 495 RGBA picture of a green scope filling the inscribed circle, with yellow range rings
and six yellow radial lines at 30, 90, 150, 210, 270 and 330 degrees clockwise from the top, the
borders of the six sectors. Outside the circle the picture is transparent. Standard library only.

Usage: draw-radar-big-icon.py [output path]
"""

import math
import os
import struct
import sys
import zlib

SIZE = 495
CENTRE = SIZE / 2.0
RADIUS = SIZE / 2.0
LINE_HALF_WIDTH = 1.25
RING_FRACTIONS = (0.25, 0.5, 0.75)
RIM_WIDTH = 3.0
YELLOW = (255, 221, 0)


def scope_colour(distance):
    """Green, a little brighter towards the centre."""
    shade = 1.0 - 0.35 * (distance / RADIUS)
    return (int(24 * shade), int(150 * shade), int(52 * shade))


def coverage(distance, half_width):
    """How much of a pixel a line of the given half width covers, with a one-pixel soft edge."""
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def pixel(x, y):
    px = x + 0.5 - CENTRE
    py = CENTRE - (y + 0.5)
    distance = math.hypot(px, py)
    inside = coverage(distance - RADIUS + 0.5, 0.5) if distance > RADIUS - 1 else 1.0
    if inside <= 0:
        return (0, 0, 0, 0)
    base = scope_colour(min(distance, RADIUS))
    line = 0.0
    for fraction in RING_FRACTIONS:
        line = max(line, coverage(abs(distance - fraction * RADIUS), LINE_HALF_WIDTH))
    line = max(line, coverage(RADIUS - distance, RIM_WIDTH))
    for k in range(6):
        angle = math.radians(30 + 60 * k)
        direction = (math.sin(angle), math.cos(angle))
        along = px * direction[0] + py * direction[1]
        if along > 0:
            across = abs(px * direction[1] - py * direction[0])
            line = max(line, coverage(across, LINE_HALF_WIDTH))
    colour = tuple(int(round(b + (y_ - b) * line)) for b, y_ in zip(base, YELLOW))
    return colour + (int(round(255 * inside)),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "src", "orvex-oculon", "qml", "icons", "radar_big.png")
    output = sys.argv[1] if len(sys.argv) > 1 else default
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(pixel(x, y))
        rows.append(row)
    with open(output, "wb") as stream:
        stream.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
