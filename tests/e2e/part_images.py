"""Part images and frames for the end-to-end tests, through Pillow and a small reader of the BMP files
tev reads and writes (uncompressed, 8-bit indexed or 24-bit).

  part_images.py convert BMP STEM        writes STEM.png (indexed) and STEM.pcx of the BMP's picture
  part_images.py generate LIKE BITS SEED STEM
                                         a random picture of the size of the BMP LIKE with 2^BITS
                                         colours, as STEM.bmp, STEM.png (BITS deep) and STEM.pcx
  part_images.py rename INI OLD NEW      the definition with part image OLD named NEW, in its encoding
  part_images.py frames BMP_PIC PNG_PIC  every PNG frame matches the BMP frame of the same stem
  part_images.py rgb IMAGE PNG           the picture as an RGB (not indexed) PNG
"""
import os
import random
import struct
import sys

from PIL import Image


def read_bmp(path):
    """(width, height, bits, palette as [(r, g, b)], rows top first as lists of indices or (r, g, b))."""
    data = open(path, "rb").read()
    assert data[:2] == b"BM", path
    offset, header = struct.unpack_from("<II", data, 10)
    width, height, _, bits, compression, _, _, _, used = struct.unpack_from("<iiHHIIiiI", data, 18)
    assert compression == 0 and bits in (8, 24), (path, bits, compression)
    palette = []
    if bits == 8:
        count = used or 256
        for i in range(count):
            b, g, r, _ = data[14 + header + 4 * i : 18 + header + 4 * i]
            palette.append((r, g, b))
    stride = (width * bits // 8 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        at = offset + stride * (abs(height) - 1 - y if height > 0 else y)
        line = data[at : at + stride]
        if bits == 8:
            rows.append(list(line[:width]))
        else:
            rows.append([(line[3 * x + 2], line[3 * x + 1], line[3 * x]) for x in range(width)])
    return width, height, bits, palette, rows


def write_bmp8(path, width, palette, rows):
    stride = (width + 3) // 4 * 4
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    pixels = b"".join(bytes(row) + bytes(stride - width) for row in reversed(rows))
    offset = 54 + len(table)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, len(rows), 1, 8, 0, len(pixels), 2835, 2835, len(palette), 0)
    open(path, "wb").write(header + info + table + pixels)


def save_indexed(stem, width, palette, rows, bits=None):
    """STEM.png with exactly these palette entries, and STEM.pcx with its 256-colour palette."""
    image = Image.new("P", (width, len(rows)))
    image.putpalette([c for entry in palette for c in entry])
    image.putdata([i for row in rows for i in row])
    image.save(stem + ".png", **({"bits": bits} if bits else {}))
    image.save(stem + ".pcx")
    check = Image.open(stem + ".png")
    assert check.mode == "P" and list(check.getdata()) == [i for row in rows for i in row], stem


def convert(bmp, stem):
    width, _, bits, palette, rows = read_bmp(bmp)
    assert bits == 8, bmp
    save_indexed(stem, width, palette, rows)


def generate(like, bits, seed, stem):
    width, height, _, _, _ = read_bmp(like)
    rng = random.Random(seed)
    colours = 1 << bits
    palette = [tuple(rng.randrange(256) for _ in range(3)) for _ in range(colours)]
    # Blocks of one colour with noise between, so that parts hold both flat areas and edges.
    rows = [[(x // 7 + y // 5) % colours if rng.random() < 0.7 else rng.randrange(colours) for x in range(width)]
            for y in range(abs(height))]
    write_bmp8(stem + ".bmp", width, palette, rows)
    save_indexed(stem, width, palette, rows, bits)


def rename(ini, old, new):
    data = open(ini, "rb").read()
    encoding = "utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "latin-1"
    text = data.decode(encoding)
    assert old in text, (ini, old)
    open(ini, "wb").write(text.replace(old, new).encode(encoding))


def frames(bmp_pic, png_pic):
    stems = sorted(f[:-4] for f in os.listdir(bmp_pic) if f.endswith(".bmp"))
    assert stems, bmp_pic
    assert stems == sorted(f[:-4] for f in os.listdir(png_pic) if f.endswith(".png")), (bmp_pic, png_pic)
    for stem in stems:
        width, height, bits, palette, rows = read_bmp(os.path.join(bmp_pic, stem + ".bmp"))
        image = Image.open(os.path.join(png_pic, stem + ".png"))
        assert image.size == (width, abs(height)), stem
        pixels = list(image.getdata())
        if bits == 24:
            assert image.mode == "RGB", (stem, image.mode)
            assert "transparency" not in image.info, stem
            assert pixels == [p for row in rows for p in row], stem
            continue
        assert image.mode == "P", (stem, image.mode)
        raw = image.palette.getdata()
        assert raw[0] == "RGB" and len(raw[1]) == 768, (stem, raw[0], len(raw[1]))
        assert [tuple(raw[1][3 * i : 3 * i + 3]) for i in range(256)] == palette, stem
        assert image.info.get("transparency") == 0, (stem, image.info.get("transparency"))
        assert pixels == [i for row in rows for i in row], stem
    print(f"{len(stems)} PNG frames match their BMP frames")


def rgb(image, png):
    Image.open(image).convert("RGB").save(png)


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "generate":
        generate(args[0], int(args[1]), int(args[2]), args[3])
    else:
        {"convert": convert, "rename": rename, "frames": frames, "rgb": rgb}[command](*args)
