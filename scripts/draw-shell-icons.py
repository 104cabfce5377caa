#!/usr/bin/env python3
"""Draws the shell's icon set into src/orvex-oculon/qml/icons: plain 24 x 24 outline pictures in
black (the controls recolour them), and the few raster pictures the map and player use as PNG or
GIF. Existing files are left alone unless --force is given. Standard library only.

Usage: draw-shell-icons.py [--force] [output directory]
"""

import math
import os
import struct
import sys
import zlib

# Each entry is the inner SVG markup on a 24 x 24 canvas. S is a stroked outline, F a filled shape.
S = 'fill="none" stroke="#000000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
F = 'fill="#000000"'

SVG = {
    "3dmode.svg": f'<path d="M12 3 L20 7.5 L20 16.5 L12 21 L4 16.5 L4 7.5 Z M4 7.5 L12 12 L20 7.5 M12 12 L12 21" {S}/>',
    "account.svg": f'<circle cx="12" cy="8" r="4" {S}/><path d="M4 21 C4 15 20 15 20 21" {S}/>',
    "active_mode.svg": f'<circle cx="12" cy="12" r="8" {S}/><circle cx="12" cy="12" r="3" {F}/><path d="M12 1 L12 4 M12 20 L12 23 M1 12 L4 12 M20 12 L23 12" {S}/>',
    "add.svg": f'<path d="M12 5 L12 19 M5 12 L19 12" {S}/>',
    "airborne.svg": f'<path d="M12 2 L14 9 L22 13 L22 15 L14 13 L13 19 L16 21 L16 22 L12 21 L8 22 L8 21 L11 19 L10 13 L2 15 L2 13 L10 9 Z" {F}/>',
    "apply.svg": f'<path d="M4 12 L10 18 L20 6" {S}/>',
    "archive.svg": f'<rect x="3" y="4" width="18" height="5" {S}/><path d="M5 9 L5 20 L19 20 L19 9 M10 13 L14 13" {S}/>',
    "archive_play.svg": f'<rect x="3" y="4" width="18" height="16" rx="2" {S}/><path d="M10 8.5 L16 12 L10 15.5 Z" {F}/>',
    "arrow_down.svg": f'<path d="M12 4 L12 20 M5 13 L12 20 L19 13" {S}/>',
    "arrow_left.svg": f'<path d="M20 12 L4 12 M11 5 L4 12 L11 19" {S}/>',
    "arrow_right.svg": f'<path d="M4 12 L20 12 M13 5 L20 12 L13 19" {S}/>',
    "arrow_up.svg": f'<path d="M12 20 L12 4 M5 11 L12 4 L19 11" {S}/>',
    "back.svg": f'<path d="M20 12 L5 12 M11 5 L4 12 L11 19" {S}/>',
    "block.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M5.6 5.6 L18.4 18.4" {S}/>',
    "cable.svg": f'<path d="M6 3 L6 8 M10 3 L10 8 M4 8 L12 8 L12 12 C12 15 8 15 8 12 M8 15 L8 17 C8 21 16 21 16 17 L16 12 M14 12 L18 12 L18 16 M16 12 L16 8" {S}/>',
    "camera.svg": f'<rect x="2" y="7" width="14" height="10" rx="2" {S}/><path d="M16 10 L22 7 L22 17 L16 14" {S}/>',
    "car.svg": f'<rect x="2" y="10" width="20" height="7" rx="2" {F}/><path d="M6 10 L8 5 L16 5 L18 10 Z" {F}/><circle cx="7" cy="18" r="2" {F}/><circle cx="17" cy="18" r="2" {F}/>',
    "chevron_left.svg": f'<path d="M15 5 L8 12 L15 19" {S}/>',
    "chevron_right.svg": f'<path d="M9 5 L16 12 L9 19" {S}/>',
    "clock.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M12 7 L12 12 L16 14" {S}/>',
    "controller.svg": f'<rect x="3" y="5" width="18" height="14" rx="2" {S}/><path d="M7 9 L7 15 M11 9 L11 15 M15 12 L17 12" {S}/>',
    "copy.svg": f'<rect x="8" y="8" width="12" height="13" rx="1" {S}/><path d="M16 8 L16 4 L4 4 L4 17 L8 17" {S}/>',
    "decrement.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M7 12 L17 12" {S}/>',
    "delete.svg": f'<path d="M5 7 L19 7 M10 7 L10 4 L14 4 L14 7 M7 7 L8 20 L16 20 L17 7 M10 11 L10 16 M14 11 L14 16" {S}/>',
    "detected.svg": f'<circle cx="12" cy="12" r="8" {S}/><path d="M8 12 L11 15 L16 9" {S}/>',
    "device.svg": f'<rect x="4" y="3" width="16" height="18" rx="2" {S}/><path d="M8 7 L16 7 M8 11 L16 11" {S}/><circle cx="12" cy="17" r="1.5" {F}/>',
    "disp_settings.svg": f'<rect x="2" y="4" width="20" height="13" rx="1" {S}/><path d="M8 21 L16 21 M12 17 L12 21 M7 12 L10 9 L13 11 L17 7" {S}/>',
    "done.svg": f'<path d="M4 12 L9 17 L20 6" {S}/>',
    "event.svg": f'<rect x="3" y="5" width="18" height="16" rx="2" {S}/><path d="M3 10 L21 10 M8 3 L8 7 M16 3 L16 7" {S}/><rect x="13" y="14" width="4" height="4" {F}/>',
    "filter_ground.svg": f'<path d="M2 18 L22 18 M4 18 L9 10 L13 15 L16 12 L20 18" {S}/>',
    "fine.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M7.5 12 L10.5 15 L16.5 9" {S}/>',
    "finish.svg": f'<path d="M5 21 L5 3 M5 4 L19 4 L16 8 L19 12 L5 12" {S}/>',
    "grading.svg": f'<path d="M4 6 L14 6 M4 11 L14 11 M4 16 L10 16 M13 17 L15 19 L20 13" {S}/>',
    "handyman.svg": f'<path d="M14 4 C11 4 10 7 11 9 L4 16 L7 19 L14 12 C16 13 19 12 19 9 L17 11 L15 9 L17 7 C16.5 5 15.5 4 14 4 Z" {S}/>',
    "help.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M9.5 9.5 C9.5 6.5 14.5 6.5 14.5 9.5 C14.5 11.5 12 11.5 12 14" {S}/><circle cx="12" cy="17.5" r="1.2" {F}/>',
    "human.svg": f'<circle cx="12" cy="4.5" r="2.5" {F}/><path d="M12 8 L12 15 M7 11 L17 11 M12 15 L8 22 M12 15 L16 22" {S}/>',
    "increment.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M7 12 L17 12 M12 7 L12 17" {S}/>',
    "info.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M12 11 L12 17" {S}/><circle cx="12" cy="7.5" r="1.2" {F}/>',
    "layers.svg": f'<path d="M12 3 L22 8 L12 13 L2 8 Z M2 12 L12 17 L22 12 M2 16 L12 21 L22 16" {S}/>',
    "line.svg": f'<path d="M3 20 L21 4" {S}/><circle cx="3" cy="20" r="1.5" {F}/><circle cx="21" cy="4" r="1.5" {F}/>',
    "link.svg": f'<path d="M10 14 L14 10 M8 12 L5.5 14.5 C3.5 16.5 7.5 20.5 9.5 18.5 L12 16 M12 8 L14.5 5.5 C16.5 3.5 20.5 7.5 18.5 9.5 L16 12" {S}/>',
    "list.svg": f'<path d="M8 6 L20 6 M8 12 L20 12 M8 18 L20 18" {S}/><circle cx="4" cy="6" r="1.3" {F}/><circle cx="4" cy="12" r="1.3" {F}/><circle cx="4" cy="18" r="1.3" {F}/>',
    "list_alt.svg": f'<rect x="3" y="3" width="18" height="18" rx="2" {S}/><path d="M10 8 L17 8 M10 12 L17 12 M10 16 L17 16 M7 8 L7 8 M7 12 L7 12 M7 16 L7 16" {S}/>',
    "load.svg": f'<path d="M4 16 L4 20 L20 20 L20 16 M12 16 L12 4 M7 9 L12 4 L17 9" {S}/>',
    # Filled: on the map it is drawn at half size and tinted by the radar's state, which a thin
    # outline would hardly show.
    "location.svg": '<path fill-rule="evenodd" d="M12 23 C12 23 4 14.5 4 9 A8 8 0 0 1 20 9 C20 14.5 12 23 12 23 Z'
                    ' M12 6 A3 3 0 1 0 12 12 A3 3 0 1 0 12 6 Z" fill="#000000"/>',
    "map_plan.svg": f'<path d="M3 6 L9 3 L15 6 L21 3 L21 18 L15 21 L9 18 L3 21 Z M9 3 L9 18 M15 6 L15 21" {S}/>',
    "menu.svg": f'<path d="M4 6 L20 6 M4 12 L20 12 M4 18 L20 18" {S}/>',
    "missing.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M8 8 L16 16 M16 8 L8 16" {S}/>',
    "near.svg": f'<path d="M3 11 L21 3 L13 21 L11 13 Z" {S}/>',
    "network.svg": f'<rect x="9" y="2" width="6" height="5" {S}/><rect x="2" y="17" width="6" height="5" {S}/><rect x="16" y="17" width="6" height="5" {S}/><path d="M12 7 L12 12 M5 17 L5 12 L19 12 L19 17" {S}/>',
    "next_target.svg": f'<circle cx="10" cy="12" r="6" {S}/><circle cx="10" cy="12" r="1.5" {F}/><path d="M17 7 L22 12 L17 17" {S}/>',
    "notifications.svg": f'<path d="M6 17 L6 11 C6 7 8.5 5 12 5 C15.5 5 18 7 18 11 L18 17 L20 19 L4 19 Z M10 21 L14 21" {S}/>',
    "object.svg": f'<rect x="4" y="4" width="16" height="16" rx="2" {S}/><circle cx="12" cy="12" r="3" {F}/>',
    "open_with.svg": f'<path d="M12 3 L12 21 M3 12 L21 12 M9 6 L12 3 L15 6 M9 18 L12 21 L15 18 M6 9 L3 12 L6 15 M18 9 L21 12 L18 15" {S}/>',
    "paste.svg": f'<rect x="5" y="4" width="14" height="17" rx="1" {S}/><rect x="9" y="2" width="6" height="4" {F}/><path d="M9 11 L15 11 M9 15 L15 15" {S}/>',
    "pencil.svg": f'<path d="M4 20 L5 15 L16 4 L20 8 L9 19 Z M14 6 L18 10" {S}/>',
    "permissions.svg": f'<rect x="5" y="10" width="14" height="11" rx="1" {S}/><path d="M8 10 L8 7 C8 2 16 2 16 7 L16 10" {S}/><circle cx="12" cy="15.5" r="1.5" {F}/>',
    "pin.svg": f'<path d="M9 3 L15 3 L14 9 L18 13 L6 13 L10 9 Z M12 13 L12 21" {S}/>',
    "play.svg": f'<path d="M7 4 L20 12 L7 20 Z" {F}/>',
    "play_circle.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M10 8 L16 12 L10 16 Z" {F}/>',
    "priority.svg": f'<path d="M12 3 L14.6 9 L21 9.3 L16 13.4 L17.8 20 L12 16.3 L6.2 20 L8 13.4 L3 9.3 L9.4 9 Z" {S}/>',
    "radar.svg": f'<circle cx="12" cy="12" r="9" {S}/><circle cx="12" cy="12" r="5" {S}/><path d="M12 12 L18.5 5.5" {S}/><circle cx="12" cy="12" r="1.5" {F}/>',
    "radar_circular.svg": f'<path d="M20 12 A8 8 0 1 1 17.7 6.3 M20 3 L20 7 L16 7" {S}/><circle cx="12" cy="12" r="2" {F}/>',
    "radar_plan.svg": f'<path d="M12 21 L3 6 A13 13 0 0 1 21 6 Z" {S}/><path d="M12 21 L12 4" {S}/>',
    "record.svg": f'<circle cx="12" cy="12" r="7" {S}/>',
    "recordfill.svg": f'<circle cx="12" cy="12" r="7" {F}/>',
    "refresh.svg": f'<path d="M20 12 A8 8 0 1 1 17.7 6.3 M20 3 L20 8 L15 8" {S}/>',
    "remove.svg": f'<path d="M5 12 L19 12" {S}/>',
    "save.svg": f'<path d="M4 16 L4 20 L20 20 L20 16 M12 4 L12 16 M7 11 L12 16 L17 11" {S}/>',
    "search.svg": f'<circle cx="10" cy="10" r="6" {S}/><path d="M14.5 14.5 L20 20" {S}/>',
    "sector.svg": f'<path d="M12 20 L4 8 A12 12 0 0 1 20 8 Z" {S}/>',
    "settings.svg": f'<circle cx="12" cy="12" r="3" {S}/><path d="M12 2 L12 5 M12 19 L12 22 M2 12 L5 12 M19 12 L22 12 M4.9 4.9 L7 7 M17 17 L19.1 19.1 M4.9 19.1 L7 17 M17 7 L19.1 4.9" {S}/><circle cx="12" cy="12" r="7" {S}/>',
    "share.svg": f'<circle cx="18" cy="5" r="2.5" {S}/><circle cx="6" cy="12" r="2.5" {S}/><circle cx="18" cy="19" r="2.5" {S}/><path d="M8.2 10.8 L15.8 6.2 M8.2 13.2 L15.8 17.8" {S}/>',
    "target.svg": f'<circle cx="12" cy="12" r="8" {S}/><circle cx="12" cy="12" r="3" {S}/><path d="M12 1 L12 6 M12 18 L12 23 M1 12 L6 12 M18 12 L23 12" {S}/>',
    "target_param.svg": f'<circle cx="10" cy="10" r="6" {S}/><circle cx="10" cy="10" r="1.5" {F}/><path d="M14 18 L22 18 M14 21 L22 21 M18 14 L22 14" {S}/>',
    "target_plan.svg": f'<path d="M3 6 L9 3 L15 6 L21 3 L21 18 L15 21 L9 18 L3 21 Z" {S}/><circle cx="12" cy="12" r="3" {F}/>',
    "time.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M12 6 L12 12 L17 12" {S}/>',
    "track_changes.svg": f'<circle cx="12" cy="12" r="9" {S}/><circle cx="12" cy="12" r="5" {S}/><path d="M12 12 L12 2" {S}/>',
    "trajectory.svg": f'<path d="M3 19 C8 19 8 5 13 5 C17 5 17 12 21 12" {S}/><circle cx="3" cy="19" r="1.5" {F}/><circle cx="21" cy="12" r="1.5" {F}/>',
    "trash_bin.svg": f'<path d="M4 7 L20 7 M9 7 L9 4 L15 4 L15 7 M6 7 L7 21 L17 21 L18 7" {S}/>',
    "tree.svg": f'<path d="M12 2 L19 12 L15 12 L20 18 L4 18 L9 12 L5 12 Z" {F}/><rect x="11" y="18" width="2" height="4" {F}/>',
    "undefined.svg": f'<circle cx="12" cy="12" r="9" {S}/><path d="M9.5 9.5 C9.5 6.5 14.5 6.5 14.5 9.5 C14.5 11.5 12 11.5 12 14" {S}/><circle cx="12" cy="17.5" r="1.2" {F}/>',
    "undo.svg": f'<path d="M9 5 L4 10 L9 15 M4 10 L15 10 C22 10 22 20 15 20 L10 20" {S}/>',
    "video_stream.svg": f'<rect x="2" y="5" width="20" height="14" rx="2" {S}/><path d="M10 9 L15 12 L10 15 Z" {F}/>',
    "visibility_off.svg": f'<path d="M2 12 C6 5 18 5 22 12 C18 19 6 19 2 12 Z M3 3 L21 21" {S}/><circle cx="12" cy="12" r="3" {S}/>',
    "zig.svg": f'<path d="M3 18 L8 6 L13 18 L18 6 L21 12" {S}/>',
}

# Raster pictures: a shape list drawn on a square canvas, supersampled. Each shape is
# ("circle", cx, cy, r, rgba) with coordinates in canvas units 0..1, or ("poly", points, rgba).
RED = (229, 57, 53, 255)
ORANGE = (251, 140, 0, 255)
BLUE = (30, 136, 229, 255)
GREEN = (67, 160, 71, 255)
GREY = (117, 117, 117, 255)
BROWN = (121, 85, 72, 255)
TEAL = (0, 137, 123, 255)
WHITE = (255, 255, 255, 255)
DARK = (54, 52, 52, 255)


def marker(colour, symbol):
    """A class marker: a white-rimmed disc of the class colour with a white symbol."""
    return [("circle", 0.5, 0.5, 0.48, WHITE), ("circle", 0.5, 0.5, 0.42, colour)] + [
        (kind, *rest[:-1], WHITE) if kind == "circle" else (kind, rest[0], WHITE) for kind, *rest in symbol]


TRIANGLE = [("poly", [(0.5, 0.22), (0.76, 0.72), (0.24, 0.72)], None)]
SQUARE = [("poly", [(0.3, 0.3), (0.7, 0.3), (0.7, 0.7), (0.3, 0.7)], None)]
DOT = [("circle", 0.5, 0.5, 0.14, None)]
CROSS = [("poly", [(0.28, 0.36), (0.36, 0.28), (0.72, 0.64), (0.64, 0.72)], None),
         ("poly", [(0.64, 0.28), (0.72, 0.36), (0.36, 0.72), (0.28, 0.64)], None)]
DIAMOND = [("poly", [(0.5, 0.24), (0.76, 0.5), (0.5, 0.76), (0.24, 0.5)], None)]
BAR = [("poly", [(0.24, 0.44), (0.76, 0.44), (0.76, 0.56), (0.24, 0.56)], None)]
PAUSE = [("poly", [(0.25, 0.2), (0.42, 0.2), (0.42, 0.8), (0.25, 0.8)], DARK),
         ("poly", [(0.58, 0.2), (0.75, 0.2), (0.75, 0.8), (0.58, 0.8)], DARK)]
STOP = [("poly", [(0.22, 0.22), (0.78, 0.22), (0.78, 0.78), (0.22, 0.78)], DARK)]
STEP = [("poly", [(0.2, 0.2), (0.6, 0.5), (0.2, 0.8)], DARK),
        ("poly", [(0.64, 0.2), (0.78, 0.2), (0.78, 0.8), (0.64, 0.8)], DARK)]
HOMO = [("circle", 0.5, 0.5, 0.45, TEAL), ("circle", 0.5, 0.5, 0.3, WHITE), ("circle", 0.5, 0.5, 0.15, TEAL)]

RASTER = {
    "target_drone.png": (32, marker(RED, TRIANGLE)),
    "target_human.png": (32, marker(ORANGE, DOT)),
    "target_car.png": (32, marker(BLUE, SQUARE)),
    "target_truck.png": (32, marker(BROWN, SQUARE)),
    "target_undefined.png": (32, marker(GREY, DIAMOND)),
    "false_alarm.png": (32, marker(GREY, CROSS)),
    "target_bike.png": (32, marker(TEAL, BAR)),
    "target_bird.png": (32, marker(GREEN, TRIANGLE)),
    "target_boat.png": (32, marker(BLUE, BAR)),
    "target_cattle.png": (32, marker(BROWN, DOT)),
    "target_tree.png": (32, marker(GREEN, DIAMOND)),
    "pause.png": (32, PAUSE),
    "stop.png": (32, STOP),
    "step.png": (32, STEP),
    "homo8.png": (8, HOMO),
    "homo24.png": (24, HOMO),
    "homo.gif": (48, HOMO),
}


def inside_polygon(x, y, points):
    result = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def rasterise(size, shapes, samples=4):
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = (0, 0, 0, 0)
                    for shape in shapes:
                        if shape[0] == "circle":
                            _, cx, cy, r, rgba = shape
                            if math.hypot(x - cx, y - cy) <= r:
                                colour = rgba
                        elif inside_polygon(x, y, shape[1]):
                            colour = shape[2]
                    for k in range(4):
                        acc[k] += colour[k] * (colour[3] / 255.0 if k < 3 else 1.0)
            n = samples * samples
            alpha = acc[3] / n
            rgb = [int(round(acc[k] / n * 255.0 / alpha)) if alpha > 0 else 0 for k in range(3)]
            row.append((*rgb, int(round(alpha))))
        pixels.append(row)
    return pixels


def png_bytes(pixels):
    size = len(pixels)
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def gif_bytes(pixels):
    """A GIF with a palette of the picture's colours (at most 255) and colour 0 transparent."""
    palette = [(0, 0, 0)]
    indices = []
    for row in pixels:
        for r, g, b, a in row:
            if a < 128:
                indices.append(0)
                continue
            key = (r // 16 * 16, g // 16 * 16, b // 16 * 16)
            if key not in palette:
                palette.append(key)
            indices.append(palette.index(key))
    bits = max(2, math.ceil(math.log2(len(palette))))
    while len(palette) < 2 ** bits:
        palette.append((0, 0, 0))
    size = len(pixels)
    # LZW without a dictionary: a clear code before the table would grow, so every code stays bits + 1 wide.
    clear, end = 2 ** bits, 2 ** bits + 1
    width = bits + 1
    codes = []
    for i, index in enumerate(indices):
        if i % (2 ** bits - 2) == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    stream, acc, nbits = bytearray(), 0, 0
    for code in codes:
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            stream.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        stream.append(acc & 0xFF)
    blocks = b"".join(bytes([len(stream[i:i + 255])]) + bytes(stream[i:i + 255]) for i in range(0, len(stream), 255))
    out = b"GIF89a" + struct.pack("<HHBBB", size, size, 0x80 | (bits - 1), 0, 0)
    out += bytes(c for colour in palette for c in colour)
    out += b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # colour 0 is transparent
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0) + bytes([bits]) + blocks + b"\x00\x3B"
    return out


def main():
    args = sys.argv[1:]
    force = "--force" in args
    args = [a for a in args if a != "--force"]
    here = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args else os.path.join(here, "..", "src", "orvex-oculon", "qml", "icons")
    os.makedirs(out, exist_ok=True)
    written = []
    for name, body in SVG.items():
        path = os.path.join(out, name)
        if os.path.exists(path) and not force:
            continue
        with open(path, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">' + body + "</svg>\n")
        written.append(name)
    for name, (size, shapes) in RASTER.items():
        path = os.path.join(out, name)
        if os.path.exists(path) and not force:
            continue
        pixels = rasterise(size, shapes)
        with open(path, "wb") as f:
            f.write(gif_bytes(pixels) if name.endswith(".gif") else png_bytes(pixels))
        written.append(name)
    for name in written:
        print(name)


if __name__ == "__main__":
    main()
