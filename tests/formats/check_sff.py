"""Checks a sprite archive against the sprite list it was built from.

usage: check_sff.py ARCHIVE LIST DECODED_JSON [GROUPS]

DECODED_JSON is what decode_sff.mjs printed for ARCHIVE. Every sprite must have the numbers, axis and
size of its list entry and the pixels of its frame (read here with Pillow): the frame's colour where
the frame's index is not 0, transparent where it is 0. A linked sprite must point at the nearest
stored sprite before it and decode like it; a frame listed again right after itself must be linked
(in version 1 only to a sprite other than the first, or from the second sprite). Each version 1
subfile is also cut out and decoded on its own by Pillow and by pcxtoppm. GROUPS maps groups of the
list to those of the archive, as "1=0,220=210"; a group it does not name keeps its number.
"""
import base64
import io
import json
import os
import re
import struct
import subprocess
import sys

from PIL import Image

faults = []
subfiles_decoded = 0


def fault(text):
    faults.append(text)


def parse_groups(text):
    """The renumbering "1=0,220=210" as a dict."""
    return {int(a): int(b) for a, b in (pair.split("=") for pair in text.split(","))} if text else {}


def read_list(path):
    lines = [l.strip() for l in open(path, encoding="utf-8", errors="replace").read().splitlines()]
    lines = [l for l in lines if l and not l.startswith(";")]
    entries = []
    for k in range(0, len(lines) - 4, 5):
        name, group, image, x, y = lines[k:k + 5]
        entries.append({"file": name, "group": int(group), "image": int(image), "axisX": int(x), "axisY": int(y)})
    return entries


def indexed(image):
    """(width, height, indices, palette as 256 RGB triples) of an 8-bit Pillow image."""
    image.load()
    if image.mode == "L":  # Pillow reads a grey ramp palette as greyscale
        palette = [(i, i, i) for i in range(256)]
    elif image.mode == "P":
        raw = image.getpalette() + [0] * 768
        palette = [tuple(raw[3 * i:3 * i + 3]) for i in range(256)]
    else:
        raise ValueError(f"a {image.mode} picture, not 8-bit")
    return image.size[0], image.size[1], image.tobytes(), palette


def read_frame(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path) and name.lower().endswith(".pcx"):
        path = path[:-4] + ".bmp"  # the frames are BMP unless PCX was chosen; the list names .pcx
    return indexed(Image.open(path))


def compare(what, frame, width, height, colour_at):
    """colour_at(p) gives the RGB of pixel p and whether it is transparent (None: the reader cannot tell).
    Only index 0 must be transparent; the alpha of other pixels is not compared."""
    fw, fh, indices, palette = frame
    if (width, height) != (fw, fh):
        return fault(f"{what}: {width} x {height}, the frame is {fw} x {fh}")
    bad = []
    for p, index in enumerate(indices):
        rgb, transparent = colour_at(p)
        if index == 0 and transparent is False or index != 0 and rgb != palette[index]:
            bad.append(f"({p % fw}, {p // fw}) index {index} {palette[index]} decoded as {rgb}, "
                       f"transparent {transparent}")
    if bad:
        fault(f"{what}: {len(bad)} of {fw * fh} pixels differ, first {bad[0]}")


def pcx_end(body, lines, bytes_per_line):
    """Offset where the RLE scanlines of a PCX end; also checks that no run crosses a line."""
    at, done = 128, 0
    while done < lines * bytes_per_line:
        count = body[at] & 0x3F if body[at] >= 0xC0 else 1
        at += 2 if body[at] >= 0xC0 else 1
        if done % bytes_per_line + count > bytes_per_line:
            raise ValueError(f"a run crosses the end of line {done // bytes_per_line}")
        done += count
    return at


def ppm_rgb(ppm):
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    pixels = ppm[header.end():]
    return [tuple(pixels[3 * p:3 * p + 3]) for p in range(int(header[1]) * int(header[2]))]


def check_v1_subfiles(data, frames):
    """Walks the subfiles; returns (length, link) of each and decodes the stored ones by themselves."""
    global subfiles_decoded
    count, at = struct.unpack_from("<II", data, 20)
    palette, nodes = None, []
    for i in range(count):
        following, length, _, _, _, _, link, same = struct.unpack_from("<IIhhHHHB", data, at)
        end = at + 32 + length
        expected_next = 0 if i == count - 1 else end
        if following != expected_next or (i == count - 1 and end != len(data)):
            fault(f"subfile {i} at {at}: data ends at {end}, next pointer {following}, file size {len(data)}")
            return nodes
        nodes.append((length, link))
        body, at = data[at + 32:end], following
        if length == 0:
            continue
        x0, y0, x1, y1 = struct.unpack_from("<4H", body, 4)
        width, height = x1 - x0 + 1, y1 - y0 + 1
        try:
            tail = body[pcx_end(body, height, struct.unpack_from("<H", body, 66)[0]):]
        except (ValueError, IndexError) as e:
            fault(f"subfile {i}: broken PCX data ({e or 'truncated'})")
            continue
        if len(tail) == 769 and tail[0] == 0x0C:
            palette = tail[1:]
        elif tail or not same or palette is None:
            fault(f"subfile {i}: {len(tail)} bytes after the pixels, same-palette flag {same}")
            continue
        pcx = body[:len(body) - len(tail)] + b"\x0c" + palette
        subfiles_decoded += 1
        try:
            decoded = indexed(Image.open(io.BytesIO(pcx)))
            compare(f"subfile {i} (Pillow)", frames[i], decoded[0], decoded[1],
                    lambda p: (decoded[3][decoded[2][p]], decoded[2][p] == 0))
        except Exception as e:
            fault(f"subfile {i}: Pillow cannot read it: {e}")
        run = subprocess.run(["pcxtoppm"], input=pcx, capture_output=True)
        if run.returncode != 0:
            fault(f"subfile {i}: pcxtoppm failed: {run.stderr.decode(errors='replace').strip()}")
        else:
            rgb = ppm_rgb(run.stdout)
            compare(f"subfile {i} (pcxtoppm)", frames[i], width, height, lambda p: (rgb[p], None))
    return nodes


def v2_nodes(data):
    """(data length, link) of each sprite node."""
    table, count = struct.unpack_from("<II", data, 36)
    nodes = [struct.unpack_from("<12xH6xI", data, table + 28 * i) for i in range(count)]
    return [(length, link) for link, length in nodes]


def main(archive, list_path, decoded_path, groups=""):
    data = open(archive, "rb").read()
    decoded = json.load(open(decoded_path))
    sprites, version = decoded["sprites"], decoded["version"]
    entries = read_list(list_path)
    renumber = parse_groups(groups)
    for e in entries:
        e["group"] = renumber.get(e["group"], e["group"])
    frames = [read_frame(os.path.dirname(list_path), e["file"]) for e in entries]
    if len(sprites) != len(entries):
        print(f"{archive}: {len(sprites)} sprites, the list has {len(entries)} entries")
        return 1
    rgba = [base64.b64decode(s["rgba"]) for s in sprites]
    for i, (s, e, frame) in enumerate(zip(sprites, entries, frames)):
        got = {k: s[k] for k in ("group", "image", "axisX", "axisY")}
        if got != {k: e[k] for k in got}:
            fault(f"sprite {i} ({e['file']}): {got}, the list gives {e}")
        compare(f"sprite {i} ({e['file']})", frame, s["width"], s["height"],
                lambda p: (tuple(rgba[i][4 * p:4 * p + 3]), rgba[i][4 * p + 3] == 0))

    nodes = check_v1_subfiles(data, frames) if version == 1 else v2_nodes(data)
    stored_before = None
    for i, (length, link) in enumerate(nodes):
        if i > 0 and nodes[i - 1][0] > 0:
            stored_before = i - 1
        if length > 0:
            repeated = i > 0 and frames[i] == frames[i - 1]
            # A link field holds 16 bits: a repeat of a picture stored beyond index 65535 is stored again.
            linkable = stored_before is not None and stored_before <= 0xFFFF
            if repeated and linkable and (version == 2 or stored_before != 0 or i == 1):
                fault(f"sprite {i} repeats the frame before it but is stored in full")
        elif link != stored_before or (version == 1 and link == 0 and i != 1):
            fault(f"sprite {i} links to {link}; the nearest stored sprite before it is {stored_before}")
        elif any(sprites[i][k] != sprites[link][k] for k in ("width", "height", "rgba")):
            fault(f"sprite {i} decodes unlike sprite {link}, which it links to")

    for f in faults[:20]:
        print(f"{archive}: {f}")
    linked = sum(1 for n in nodes if n[0] == 0)
    subfiles = f", {subfiles_decoded} subfiles decoded by Pillow and pcxtoppm" if version == 1 else ""
    print(f"{archive}: version {version}, {len(sprites)} sprites ({linked} linked){subfiles}, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
