"""Checks an animation file against the sprite list and the archive built from the same export.

usage: check_air.py AIR LIST DECODED_JSON

Reads the file by the grammar alone: "[Begin Action n]" opens an action, ";" starts a comment, and
an element is a line that begins with a digit or "-" and has at least five comma-separated fields
(group, image, x, y, time). Action numbers must be unique, every time above 0, every element's sprite
in the archive, and each action n must show the list's sprites of group n in list order.
"""
import json
import re
import sys

from check_sff import read_list

air, list_path, decoded_path = sys.argv[1:]
faults, actions, current = [], {}, None
for number, line in enumerate(open(air, encoding="cp1252").read().splitlines(), 1):
    line = line.split(";", 1)[0].strip()
    begin = re.fullmatch(r"\[\s*begin\s+action\s+(-?\d+)\s*\]", line, re.IGNORECASE)
    if begin:
        current = int(begin[1])
        if current in actions:
            faults.append(f"line {number}: action {current} again")
        actions[current] = []
    elif line.startswith("["):
        current = None
    elif line[:1].isdigit() or line[:1] == "-":
        fields = [f.strip() for f in line.split(",")]
        if len(fields) < 5 or current is None:
            faults.append(f"line {number}: an element outside an action or with fewer than 5 fields: {line}")
            continue
        group, image, _, _, time = map(int, fields[:5])
        if time <= 0:
            faults.append(f"line {number}: time {time}")
        actions[current].append((group, image))

sprites = {(s["group"], s["image"]) for s in json.load(open(decoded_path))["sprites"]}
listed = {}
for e in read_list(list_path):
    listed.setdefault(e["group"], []).append((e["group"], e["image"]))
for n, elements in actions.items():
    faults += [f"action {n}: sprite {g}, {i} is not in the archive" for g, i in elements if (g, i) not in sprites]
    if elements != listed.get(n):
        faults.append(f"action {n} shows {elements}, the list's group {n} is {listed.get(n)}")
faults += [f"group {g} of the list has no action" for g in listed if g not in actions]
for f in faults:
    print(f"{air}: {f}")
print(f"{air}: {len(actions)} actions, {sum(map(len, actions.values()))} elements, {len(faults)} faults")
sys.exit(1 if faults else 0)
