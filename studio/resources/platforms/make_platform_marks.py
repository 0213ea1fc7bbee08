#!/usr/bin/python3
"""Draws the platform marks the studio shows beside destinations, chats and raids (a tile in the
platform's colour with a plain white sign of our own, written next to this script) and the picker's
emote-service logos (into ../emote-services), 64 by 64 pixels, as PNG. Run it again after changing
a mark: ./make_platform_marks.py"""

import math
import os
import struct
import zlib

SIZE = 64
SAMPLES = 4  # per side and pixel, for smooth edges

WHITE = (255, 255, 255)


def rounded_square(radius):
    def inside(x, y):
        cx = min(max(x, radius), SIZE - radius)
        cy = min(max(y, radius), SIZE - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit
    return inside


def bar(ax, ay, bx, by, width):
    # A straight stroke from a to b with square ends.
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length * width / 2, (bx - ax) / length * width / 2
    return polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])


def tile(color, *signs):
    # The tile first, then the white signs over it.
    return [(rounded_square(14), color)] + [(sign, WHITE) for sign in signs]


MARKS = {
    "orbisk": [(disc(32, 32, 31), (0xE2, 0xAF, 0x00)), (ring(32, 32, 20, 13), WHITE),
               (disc(46, 18, 6), WHITE)],
    "twitch": tile((0x91, 0x46, 0xFF), polygon([(16, 14), (48, 14), (48, 38), (36, 46), (28, 46), (22, 52),
                                                (22, 46), (16, 46)]),
                   ),
    "kick": tile((0x3A, 0xB5, 0x0E), box(17, 14, 26, 50), bar(22, 33, 44, 14, 9), bar(26, 30, 46, 50, 9)),
    "youtube": tile((0xE0, 0x1B, 0x24), polygon([(24, 18), (46, 32), (24, 46)])),
    "owncast": tile((0x78, 0x71, 0xFF), disc(32, 32, 13), disc(48, 16, 5)),
    "rumble": tile((0x6C, 0xA3, 0x2E), polygon([(22, 16), (46, 32), (22, 48)]), ),
    "facebook": tile((0x18, 0x77, 0xF2), box(29, 22, 37, 54), box(21, 30, 44, 37), bar(33, 22, 44, 14, 8)),
    "x": tile((0x1F, 0x1F, 0x1F), bar(17, 15, 47, 49, 7), bar(47, 15, 17, 49, 5)),
    "tiktok": tile((0x1F, 0x1F, 0x1F), disc(26, 42, 9), box(30, 14, 37, 42), bar(33, 17, 46, 24, 7)),
    "instagram": tile((0xD6, 0x24, 0x7A), ring(32, 32, 20, 14), ring(32, 32, 11, 6), disc(44, 20, 3)),
    "linkedin": tile((0x0A, 0x66, 0xC2), disc(21, 19, 5), box(17, 27, 25, 48), box(30, 27, 37, 48),
                     box(30, 27, 47, 34), box(40, 27, 47, 48)),
    "custom": tile((0x8E, 0x8E, 0x93), disc(32, 40, 5), box(30, 40, 34, 52), ring(32, 40, 14, 10), ring(32, 40, 23, 19)),
}

# The emote services' logos the picker shows beside their sections (7TV's is an SVG of its own).
SERVICES = {
    "bttv": [(disc(32, 32, 30), (0xD5, 0x0C, 0x2C)), (disc(32, 32, 17), WHITE), (disc(32, 32, 9), (0xD5, 0x0C, 0x2C))],
    "ffz": [(box(0, 0, 64, 64), (0x2E, 0x2E, 0x38)), (box(18, 14, 26, 50), WHITE), (box(18, 14, 46, 22), WHITE),
            (box(18, 29, 40, 36), WHITE)],
}


def draw(layers):
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # no filter
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            n = SAMPLES * SAMPLES
            if a:
                row += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for key, layers in MARKS.items():
        with open(os.path.join(here, key + ".png"), "wb") as out:
            out.write(png(draw(layers)))
    for key, layers in SERVICES.items():
        with open(os.path.join(here, "..", "emote-services", key + ".png"), "wb") as out:
            out.write(png(draw(layers)))
