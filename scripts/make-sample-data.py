#!/usr/bin/env python3
"""Draws the textures and entity icons of the sample game directory (data/), and writes its
sample map and prefab.

Everything is generated here from simple patterns and seeded noise, so the images are our own.
Writes TGA (24 and 32 bit), BMP (24 bit and 8 bit with palette) and baseline JPEG files.
Run from anywhere: python3 scripts/make-sample-data.py
"""
import math
import os
import random
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


# ---------------------------------------------------------------- image files
# An image is (width, height, rows) with rows top row first, each row a list of (r, g, b[, a]).

def write_tga(path, width, height, rows, alpha=False):
    bits = 32 if alpha else 24
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", width, height, bits, 8 if alpha else 0)
    data = bytearray()
    for row in reversed(rows):  # origin at the lower left: bottom row first
        for px in row:
            data += bytes([px[2], px[1], px[0]])
            if alpha:
                data.append(px[3])
    save(path, header + bytes(data))


def write_bmp24(path, width, height, rows):
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes([b, g, r])
        line += bytes(row_bytes - len(line))
        data += line
    save(path, bmp_headers(width, height, 24, 54, len(data)) + bytes(data))


def write_bmp8(path, width, height, rows, palette):
    row_bytes = (width + 3) & ~3
    index = {c: i for i, c in enumerate(palette)}
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(index[px] for px in row)
        line += bytes(row_bytes - len(line))
        data += line
    pal = bytearray()
    for r, g, b in palette + [(0, 0, 0)] * (256 - len(palette)):
        pal += bytes([b, g, r, 0])
    save(path, bmp_headers(width, height, 8, 54 + 1024, len(data)) + bytes(pal) + bytes(data))


def bmp_headers(width, height, bits, offset, size):
    file_header = b"BM" + struct.pack("<IHHI", offset + size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, size, 2835, 2835, 0, 0)
    return file_header + info


# Baseline JPEG, 4:4:4, one quantisation table and flat-length Huffman tables (every DC symbol
# gets a 4-bit code, every AC symbol an 8-bit one): simple and valid, not the smallest.
ZIGZAG = sorted(((u, v) for u in range(8) for v in range(8)),
                key=lambda p: (p[0] + p[1], p[1] if (p[0] + p[1]) % 2 == 0 else p[0]))
QUANT = [[max(1, 2 + (u + v)) for v in range(8)] for u in range(8)]
DCT = [[(math.sqrt(0.5) if u == 0 else 1.0) * 0.5 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
       for u in range(8)]
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
DC_CODES = {s: (i, 4) for i, s in enumerate(DC_SYMBOLS)}
AC_CODES = {s: (i, 8) for i, s in enumerate(AC_SYMBOLS)}


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.count = 0

    def flush(self):
        while self.count:
            self.put(1, 1)


def category(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


def encode_block(block, previous_dc, bits):
    rows = [[sum(DCT[u][x] * block[x][y] for x in range(8)) for y in range(8)] for u in range(8)]
    coeffs = [[sum(rows[u][y] * DCT[v][y] for y in range(8)) for v in range(8)] for u in range(8)]
    q = [int(round(coeffs[u][v] / QUANT[v][u])) for (v, u) in ZIGZAG]
    size, value = category(q[0] - previous_dc)
    bits.put(*DC_CODES[size])
    bits.put(value, size)
    run = 0
    for c in q[1:]:
        if c == 0:
            run += 1
            continue
        while run > 15:
            bits.put(*AC_CODES[0xF0])
            run -= 16
        size, value = category(c)
        bits.put(*AC_CODES[(run << 4) | size])
        bits.put(value, size)
        run = 0
    if run:
        bits.put(*AC_CODES[0x00])
    return q[0]


def huffman_segment(table_class, table_id, symbols, length):
    counts = [0] * 16
    counts[length - 1] = len(symbols)
    body = bytes([(table_class << 4) | table_id]) + bytes(counts) + bytes(symbols)
    return b"\xff\xc4" + struct.pack(">H", len(body) + 2) + body


def write_jpg(path, width, height, rows):
    assert width % 8 == 0 and height % 8 == 0
    planes = [[[0.0] * width for _ in range(height)] for _ in range(3)]
    for y, row in enumerate(rows):
        for x, (r, g, b) in enumerate(row):
            planes[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            planes[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            planes[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b
    bits = BitWriter()
    dc = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                block = [[planes[c][by + y][bx + x] for y in range(8)] for x in range(8)]
                dc[c] = encode_block(block, dc[c], bits)
    bits.flush()
    out = bytearray(b"\xff\xd8")
    out += b"\xff\xe0" + struct.pack(">H5sBBBHHBB", 16, b"JFIF\0", 1, 1, 0, 1, 1, 0, 0)
    out += b"\xff\xdb" + struct.pack(">H", 67) + bytes([0]) + bytes(QUANT[u][v] for (u, v) in ZIGZAG)
    out += b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, height, width, 3)
    for cid in (1, 2, 3):
        out += bytes([cid, 0x11, 0])
    out += huffman_segment(0, 0, DC_SYMBOLS, 4) + huffman_segment(1, 0, AC_SYMBOLS, 8)
    out += b"\xff\xda" + struct.pack(">HB", 12, 3)
    for cid in (1, 2, 3):
        out += bytes([cid, 0x00])
    out += bytes([0, 63, 0])
    out += bits.out + b"\xff\xd9"
    save(path, bytes(out))


def save(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)
    print("wrote", path, len(data), "bytes")


# ---------------------------------------------------------------- patterns

def clamp(v):
    return max(0, min(255, int(v)))


def shade(colour, k):
    return tuple(clamp(c * k) for c in colour)


def image(width, height, fn):
    return [[fn(x, y) for x in range(width)] for y in range(height)]


def noise(seed, width, height, cell):
    """Smooth value noise in 0..1, tiling over the image."""
    rnd = random.Random(seed)
    gw, gh = width // cell, height // cell
    grid = [[rnd.random() for _ in range(gw)] for _ in range(gh)]

    def at(x, y):
        fx, fy = x / cell, y / cell
        x0, y0 = int(fx), int(fy)
        tx, ty = fx - x0, fy - y0
        a = grid[y0 % gh][x0 % gw]
        b = grid[y0 % gh][(x0 + 1) % gw]
        c = grid[(y0 + 1) % gh][x0 % gw]
        d = grid[(y0 + 1) % gh][(x0 + 1) % gw]
        top = a + (b - a) * tx
        bottom = c + (d - c) * tx
        return top + (bottom - top) * ty
    return at


def grain(seed):
    rnd = random.Random(seed)
    return lambda: rnd.random()


def stone_blocks(size):
    n = noise(11, size, size, 8)
    g = grain(12)

    def px(x, y):
        row = y // 32
        xs = (x + (16 if row % 2 else 0)) % size
        mortar = y % 32 < 2 or xs % 32 < 2
        if mortar:
            return shade((90, 88, 80), 0.8 + 0.2 * g())
        return shade((150, 145, 130), 0.7 + 0.3 * n(x, y) + 0.1 * g())
    return image(size, size, px)


def bricks(size):
    n = noise(21, size, size, 4)
    g = grain(22)

    def px(x, y):
        row = y // 16
        xs = (x + (16 if row % 2 else 0)) % size
        if y % 16 < 2 or xs % 32 < 2:
            return shade((200, 195, 185), 0.85 + 0.1 * g())
        return shade((160, 70, 50), 0.75 + 0.25 * n(x, y) + 0.08 * g())
    return image(size, size, px)


def tiles(size):
    g = grain(31)

    def px(x, y):
        if x % 32 < 1 or y % 32 < 1:
            return (60, 60, 60)
        light = ((x // 32) + (y // 32)) % 2 == 0
        return shade((210, 205, 190) if light else (70, 90, 120), 0.92 + 0.08 * g())
    return image(size, size, px)


def planks(size):
    n = noise(41, size, size, 8)

    def px(x, y):
        plank = x // 16
        if x % 16 == 0:
            return (50, 30, 15)
        ring = math.sin((y + plank * 37) * 0.35 + 6 * n(x, y)) * 0.5 + 0.5
        return shade((150, 100, 55), 0.7 + 0.3 * ring)
    return image(size, size, px)


def concrete(size):
    n = noise(51, size, size, 16)
    g = grain(52)
    return image(size, size, lambda x, y: shade((140, 140, 135), 0.75 + 0.2 * n(x, y) + 0.1 * g()))


def metal(size):
    g = grain(61)

    def px(x, y):
        rivet = (x % 32 - 16) ** 2 + (y % 32 - 16) ** 2 < 6
        base = 0.8 + 0.15 * math.sin(y * 0.9) * 0.5 + 0.05 * g()
        return shade((120, 130, 140), 1.2 if rivet else base)
    return image(size, size, px)


def lamp_panel(size):
    def px(x, y):
        d = max(abs(x - size / 2 + 0.5), abs(y - size / 2 + 0.5)) / (size / 2)
        if d > 0.85:
            return (80, 80, 85)
        return shade((255, 245, 200), 1.0 - 0.3 * d)
    return image(size, size, px)


def illegal(size):
    return image(size, size, lambda x, y: (255, 0, 255) if (x // 8 + y // 8) % 2 == 0 else (20, 20, 20))


def missing(size):
    def px(x, y):
        on_cross = abs(x - y) < 3 or abs(x + y - size + 1) < 3
        border = x < 2 or y < 2 or x >= size - 2 or y >= size - 2
        return (230, 40, 40) if on_cross or border else (120, 120, 120)
    return image(size, size, px)


GRASS_PALETTE = [(30 + 4 * i, 70 + 5 * i, 20 + 2 * i) for i in range(24)]


def grass(size):
    n = noise(71, size, size, 8)
    g = grain(72)
    return image(size, size, lambda x, y: GRASS_PALETTE[min(23, int((0.6 * n(x, y) + 0.4 * g()) * 24))])


# Icons: 32 x 32 with alpha, a symbol drawn on a transparent background.
def icon(fn):
    def px(x, y):
        c = fn(x - 15.5, 15.5 - y)
        return c if c else (0, 0, 0, 0)
    return image(32, 32, px)


def bulb(x, y):
    if x * x + (y - 3) ** 2 < 100:
        return (255, 230, 120, 255)
    if abs(x) < 5 and -14 < y < -5:
        return (150, 150, 150, 255)
    return None


def spot(x, y):
    if -12 < x < 4 and abs(y) < 6:
        return (180, 180, 190, 255)
    if 4 <= x < 14 and abs(y) < (x - 4) * 0.8 + 6:
        return (255, 230, 120, 200)
    return None


def person(x, y):
    if x * x + (y - 9) ** 2 < 25:
        return (80, 200, 90, 255)
    if abs(x) < 6 and -6 < y < 4:
        return (80, 200, 90, 255)
    if abs(abs(x) - 3) < 2 and -15 < y <= -6:
        return (60, 160, 70, 255)
    return None


def crate(x, y):
    if abs(x) < 12 and abs(y) < 12:
        edge = abs(x) > 9 or abs(y) > 9 or abs(x - y) < 2
        return (120, 80, 40, 255) if edge else (190, 140, 80, 255)
    return None


# ---------------------------------------------------------------- maps

def box_brush(lo, hi, textures, surface=""):
    """An axis-aligned box brush. textures: one name, or a dict by side (top, bottom, south, north,
    west, east; missing sides take "default"). Plane points wind so that the normal points out."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    if isinstance(textures, str):
        textures = {"default": textures}

    def tex(side):
        return textures.get(side, textures.get("default"))
    faces = [
        ("top", [(x0, y0, z1), (x0, y1, z1), (x1, y0, z1)], "[ 1 0 0 0 ] [ 0 -1 0 0 ]"),
        ("bottom", [(x0, y0, z0), (x1, y0, z0), (x0, y1, z0)], "[ 1 0 0 0 ] [ 0 -1 0 0 ]"),
        ("south", [(x0, y0, z0), (x0, y0, z1), (x1, y0, z0)], "[ 1 0 0 0 ] [ 0 0 -1 0 ]"),
        ("north", [(x0, y1, z0), (x1, y1, z0), (x0, y1, z1)], "[ 1 0 0 0 ] [ 0 0 -1 0 ]"),
        ("west", [(x0, y0, z0), (x0, y1, z0), (x0, y0, z1)], "[ 0 1 0 0 ] [ 0 0 -1 0 ]"),
        ("east", [(x1, y0, z0), (x1, y0, z1), (x1, y1, z0)], "[ 0 1 0 0 ] [ 0 0 -1 0 ]"),
    ]
    lines = ["{"]
    for side, points, axes in faces:
        pts = " ".join("( %g %g %g )" % p for p in points)
        face_surface = surface if side == "bottom" else ""
        lines.append('%s %s %s 0 1 1 0 "%s"' % (pts, tex(side), axes, face_surface))
    lines.append("}")
    return "\n".join(lines)


def entity(keys, blocks=()):
    lines = ["{"] + ['"%s" "%s"' % kv for kv in keys] + list(blocks) + ["}"]
    return "\n".join(lines)


def arch_patch(x0, x1, y, z0, height, texture):
    """A 3 x 3 patch bent into an arch over the floor, from x0 to x1 at depth y .. y+64."""
    rows = []
    for r, yy in enumerate((y, y + 32, y + 64)):
        row = []
        for k, (xx, zz) in enumerate(((x0, z0), ((x0 + x1) / 2, z0 + 2 * height), (x1, z0))):
            row.append("( %g %g %g %g %g )" % (xx, yy, zz, k * 0.5, r * 0.5))
        rows.append("( " + " ".join(row) + " )")
    return "\n".join(["{", "patchDef2", "{", texture, "( 3 3 0 0 0 )", "("] + rows + [")", "}", "}"])


def hill_mesh(cx, cy, z, size, height, texture):
    """A 3 x 3 grid of vertices with a raised centre: 9 vertices, 8 triangles."""
    verts = []
    for j in range(3):
        for i in range(3):
            verts.append((cx + (i - 1) * size, cy + (j - 1) * size, z + (height if i == j == 1 else 0)))
    tris = []
    for j in range(2):
        for i in range(2):
            a, b, c, d = j * 3 + i, j * 3 + i + 1, (j + 1) * 3 + i, (j + 1) * 3 + i + 1
            tris += [(a, b, d), (a, d, c)]
    lines = ["{", "meshDef2", "{", "tepe", texture, "( %d %d )" % (len(verts), len(tris))]
    lines += ["( %g %g %g )" % v for v in verts]
    for t in tris:
        st = []
        for v in t:
            st += [(verts[v][0] - cx) / size * 0.5 + 0.5, (verts[v][1] - cy) / size * 0.5 + 0.5]
        lines.append("( %d %d %d %s )" % (t + (" ".join("%g" % x for x in st),)))
    lines += ["}", "}"]
    return "\n".join(lines)


def sample_map():
    t = 16  # wall thickness
    w, d, h = 512, 384, 192
    walls = {"default": "duvar/tas"}
    world = [
        box_brush((-t, -t, -t), (w + t, d + t, 0), {"default": "duvar/tas", "top": "zemin/karo"}),
        box_brush((-t, -t, h), (w + t, d + t, h + t), {"default": "duvar/tas", "bottom": "tavan/beton"}),
        box_brush((-t, -t, 0), (0, d + t, h), walls),
        box_brush((w, -t, 0), (w + t, d + t, h), {"default": "duvar/tas", "west": "duvar/tugla"}),
        box_brush((0, -t, 0), (w, 0, h), {"default": "duvar/tas", "north": "duvar/tugla"}),
        box_brush((0, d, 0), (w, d + t, h), walls),
        box_brush((240, 176, 0), (272, 208, h), "duvar/metal"),
        box_brush((224, 160, h - 8), (288, 224, h), {"default": "isik/lamba"}, "lite 255 230 180 40"),
        arch_patch(64, 192, 288, 0, 48, "zemin/tahta"),
        hill_mesh(400, 96, 0, 48, 32, "zemin/cim"),
    ]
    ents = [
        entity([("classname", "worldspawn"), ("message", "Ornek oda")], world),
        entity([("classname", "oyuncu_baslangic"), ("origin", "64 64 24"), ("angle", "45")]),
        entity([("classname", "isik_lamba"), ("origin", "128 96 144"), ("_light", "255 230 180 90"),
                ("golge", "1")]),
        entity([("classname", "isik_lamba"), ("origin", "400 288 144"), ("_light", "180 200 255 80"),
                ("golge", "1")]),
        entity([("classname", "isik_spot"), ("origin", "448 48 176"), ("_light", "255 150 80 140"),
                ("yon_x", "-0.5"), ("yon_y", "0.3"), ("yon_z", "-1"), ("angle", "35"), ("golge", "1")]),
        entity([("classname", "misc_item"), ("origin", "320 320 12"), ("toplanabilir", "1")]),
        entity([("classname", "func_kapi"), ("speed", "100"), ("baslangic", "kapali")],
               [box_brush((448, 368, 0), (496, 384, 112), "duvar/metal")]),
    ]
    return "\n".join(ents) + "\n"


def pillar_prefab():
    world = [box_brush((-16, -16, 0), (16, 16, 128), {"default": "duvar/tugla", "top": "duvar/metal"})]
    ents = [
        entity([("classname", "worldspawn")], world),
        entity([("classname", "isik_lamba"), ("origin", "0 0 144"), ("_light", "255 255 255 60"), ("golge", "1")]),
    ]
    return "\n".join(ents) + "\n"


def main():
    write_tga("textures/duvar/tas.tga", 64, 64, stone_blocks(64))
    write_jpg("textures/duvar/tugla.jpg", 64, 64, bricks(64))
    write_bmp24("textures/zemin/karo.bmp", 64, 64, tiles(64))
    write_jpg("textures/zemin/tahta.jpg", 64, 64, planks(64))
    write_bmp8("textures/zemin/cim.bmp", 64, 64, grass(64), GRASS_PALETTE)
    write_tga("textures/tavan/beton.tga", 64, 64, concrete(64))
    write_jpg("textures/metal/levha.jpg", 64, 64, metal(64))
    write_tga("textures/isik/lamba.tga", 32, 32, lamp_panel(32))
    write_jpg("textures/reserved/illegal.jpg", 32, 32, illegal(32))
    write_tga("textures/reserved/res_yok.tga", 32, 32, missing(32))
    write_tga("icons/isik_lamba.tga", 32, 32, icon(bulb), alpha=True)
    write_tga("icons/isik_spot.tga", 32, 32, icon(spot), alpha=True)
    write_tga("icons/oyuncu.tga", 32, 32, icon(person), alpha=True)
    write_tga("icons/item.tga", 32, 32, icon(crate), alpha=True)
    save("maps/sample.map", sample_map().encode())
    save("prefabs/sutun.map", pillar_prefab().encode())


if __name__ == "__main__":
    main()
