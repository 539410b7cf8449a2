"""Writes frames and a hand-made sprite list into FOLDER: what an exported character lacks.

usage: make_list.py FOLDER
"""
import os
import random
import sys

from PIL import Image

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
rng = random.Random(20)
first = [rng.randrange(256) for _ in range(768)]
other = [255 - v for v in first]


def frame(name, width, height, palette, indices):
    image = Image.new("P", (width, height))
    image.putpalette(palette)
    image.putdata(indices)
    image.save(os.path.join(folder, name))


noise = lambda n: [rng.randrange(256) for _ in range(n)]
# One pixel of an index that needs a run byte; an odd width with runs longer than 63 over several
# lines, indices 0x40 to 0x7F and a transparent line; and plain noise.
frame("a.pcx", 1, 1, first, [0xC5])
strip = [0x41] * 131 + noise(131) + [0] * 131
frame("b.bmp", 131, 3, first, strip)
frame("c.pcx", 20, 7, first, noise(140))
frame("d.pcx", 131, 3, other, strip)
frame("e.bmp", 5, 4, first, noise(20))

entries = [
    ("a.pcx", 0, 0, 0, 0),
    ("a.pcx", 0, 1, 1, 1),  # linked to the first sprite from the second
    ("a.pcx", 0, 2, -5, 7),  # third in a row: version 1 stores it rather than link to the first
    ("b.bmp", 1, 0, -5, -32768),
    ("b.pcx", 1, 1, 32767, 32767),  # b.bmp, by the .pcx name the list gives it
    ("b.bmp", 1, 2, -32768, 0),
    ("c.pcx", 2, 0, 3, 4),
    ("c.pcx", 2, 1, 3, 4),
    ("b.bmp", 2, 2, 0, 0),  # equal to sprite 3 but not next to it: stored in full
    ("d.pcx", 3, 0, 10, 10),  # the pixels of b with another palette
    ("e.bmp", 3, 1, 0, 0),  # the first palette again
    ("e.bmp", 65535, 65535, 1, 2),
]
with open(os.path.join(folder, "list.txt"), "w") as out:
    out.write("; hand-made sprite list\n")
    for entry in entries:
        out.write("\n".join(map(str, entry)) + "\n")
