#!/usr/bin/env python3
# Draws the editor's row-mark images and mouse cursors as PNG files with transparency, each at
# 1x and at twice the size ("@2x") for high-density screens. Run it here to remake them.
import math
import struct
import zlib

# The digits of row marks 0-9: 7 rows of 5 columns, '#' a stroke (the same glyphs as the
# ruler's).
DIGITS = [
    ["..##.", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", "..##."],
    ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    ["..##.", ".#..#", "....#", "...#.", "..#..", ".#...", ".####"],
    ["..##.", ".#..#", "....#", "...#.", "....#", ".#..#", "..##."],
    ["...#.", "..##.", "..##.", ".#.#.", ".####", "...#.", "...#."],
    [".####", ".#...", ".###.", ".#..#", "....#", ".#..#", "..##."],
    ["..##.", ".#..#", ".#...", ".###.", ".#..#", ".#..#", "..##."],
    [".####", "....#", "...#.", "...#.", "..#..", "..#..", "..#.."],
    ["..##.", ".#..#", ".#..#", "..##.", ".#..#", ".#..#", "..##."],
    ["..##.", ".#..#", ".#..#", "..###", "....#", ".#..#", "..##."],
]


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, scale, colour_at, samples=4):
    """colour_at(x, y) in 1x units gives (r, g, b) or None; 4x4 samples per pixel."""
    rows = []
    for py in range(height * scale):
        row = []
        for px in range(width * scale):
            acc = [0, 0, 0]
            hit = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / scale
                    y = (py + (sy + 0.5) / samples) / scale
                    c = colour_at(x, y)
                    if c is not None:
                        hit += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hit == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(acc[i] // hit for i in range(3)) +
                           (round(255 * hit / samples / samples),))
        rows.append(row)
    return rows


def digit_image(n):
    # A dark rounded square 8 x 11 with the digit in white.
    glyph = DIGITS[n]
    def at(x, y):
        # rounded rectangle 0..8 x 0..11, corner radius 1.5
        r = 1.5
        cx = min(max(x, r), 8 - r)
        cy = min(max(y, r), 11 - r)
        if math.hypot(x - cx, y - cy) > r:
            return None
        col = int(math.floor(x)) - 1  # glyph columns 1..4 at x 2..5
        gy = int(math.floor(y)) - 2  # glyph rows at y 2..8
        if 0 <= gy < 7 and 1 <= col < 5 and glyph[gy][col] == "#":
            return (255, 255, 255)
        return (40, 52, 110)
    return at


def mark_image(m):
    # Six shapes with a darker outline, centred in 11 x 11.
    c = 5.5
    shapes = [
        (lambda x, y: math.hypot(x - c, y - c) - 4.6, (220, 50, 40), (130, 20, 15)),  # circle
        (lambda x, y: max(abs(x - c), abs(y - c)) - 4.2, (40, 160, 60), (20, 90, 30)),  # square
        (lambda x, y: (abs(x - c) + abs(y - c)) - 5.2, (50, 110, 220), (20, 50, 130)),  # diamond
        (lambda x, y: max(y - 9.8, (abs(x - c) * 2 - (y - 1.0)) / math.sqrt(5) * 1.0),
         (240, 150, 20), (150, 80, 0)),  # triangle
        (lambda x, y: abs(math.hypot(x - c, y - c) - 3.4) - 1.6, (150, 60, 190), (80, 20, 110)),
        (lambda x, y: min(max(abs(x - c) - 1.6, abs(y - c) - 4.8),
                          max(abs(x - c) - 4.8, abs(y - c) - 1.6)), (20, 150, 150), (0, 80, 80)),
    ]
    sdf, fill, line = shapes[m]
    def at(x, y):
        d = sdf(x, y)
        if d > 0:
            return None
        return line if d > -1.0 else fill
    return at


# Cursors as pixel art: '#' black, '.' white, ' ' transparent; 32 x 32 with a hot spot.
ARROW = [
    "#           ",
    "##          ",
    "#.#         ",
    "#..#        ",
    "#...#       ",
    "#....#      ",
    "#.....#     ",
    "#......#    ",
    "#.......#   ",
    "#........#  ",
    "#.........# ",
    "#......#####",
    "#...#..#    ",
    "#..# #..#   ",
    "#.#  #..#   ",
    "##    #..#  ",
    "#     #..#  ",
    "       ##   ",
]


def cursor(art, size=32):
    rows = [row.ljust(size) for row in art] + [" " * size] * (size - len(art))
    return rows


def right_arrow():
    # The arrow turned to point up and right, for selecting whole rows left of the text.
    art = [row[::-1] for row in ARROW]
    width = len(ARROW[0])
    return cursor(art), (width - 1, 0)


def drag_sel_copy():
    # The arrow with the dragged text's box and a plus: the selection is copied, not moved.
    art = [row + " " * 20 for row in ARROW]
    art = [list(r) for r in art] + [list(" " * 32) for _ in range(32 - len(art))]
    def put(x, y, ch):
        art[y][x] = ch
    # a dotted box under the arrow
    for x in range(9, 21):
        for y in (19, 27):
            put(x, y, "#" if x % 2 == 0 else ".")
    for y in range(19, 28):
        for x in (9, 20):
            put(x, y, "#" if y % 2 == 0 else ".")
    # a plus in a white square at the box's lower right
    for y in range(22, 31):
        for x in range(17, 26):
            border = y in (22, 30) or x in (17, 25)
            put(x, y, "#" if border else ".")
    for i in range(-2, 3):
        put(21, 26 + i, "#")
        put(21 + i, 26, "#")
    return ["".join(r) for r in art], (0, 0)


def art_pixels(art, scale):
    colours = {"#": (0, 0, 0, 255), ".": (255, 255, 255, 255), " ": (0, 0, 0, 0)}
    rows = []
    for row in art:
        line = []
        for ch in row:
            line.extend([colours[ch]] * scale)
        rows.extend([line] * scale)
    return rows


def main():
    for n in range(10):
        for scale, suffix in ((1, ""), (2, "@2x")):
            write_png("DD%02d%s.png" % (n, suffix), 8 * scale, 11 * scale,
                      render(8, 11, scale, digit_image(n)))
    for m in range(6):
        for scale, suffix in ((1, ""), (2, "@2x")):
            write_png("DM%02d%s.png" % (m, suffix), 11 * scale, 11 * scale,
                      render(11, 11, scale, mark_image(m)))
    for name, (art, hot) in (("RightArrow", right_arrow()), ("DragSelCopy", drag_sel_copy())):
        for scale, suffix in ((1, ""), (2, "@2x")):
            write_png("%s%s.png" % (name, suffix), 32 * scale, 32 * scale, art_pixels(art, scale))
        print(name, "hot spot", hot)


if __name__ == "__main__":
    main()
