"""Checks an animation file by its grammar and against the sprite list and the archive built from
the same export.

usage: check_air.py AIR LIST DECODED_JSON [GROUPS]

GROUPS maps groups of the list to those of the archive, as "1=0,220=210" (the build file's
renumbering); a group it does not name keeps its number.

The grammar, read here alone: "[Begin Action n]" opens an action and any other "[" line closes it;
";" starts a comment; "Loopstart" stands alone on a line; "Clsn1: n", "Clsn2: n", "Clsn1Default: n"
and "Clsn2Default: n" are each followed by exactly n lines "ClsnK[i] = x1, y1, x2, y2", K their own
and i counting from 0; an element is a line that begins with a digit or "-" and has at least five
comma-separated fields (group, image, x, y, time).

Checks: action numbers are unique; every time is above 0 but for -1 on an action's last element;
a Loopstart stands between two elements of its action; box corners are in order; every element has
hurt boxes (Clsn2, its own or the default in force); every element's sprite is in the archive; each
action shows the list's sprites of its group in list order.
"""
import json
import re
import sys

from check_sff import parse_groups, read_list

air, list_path, decoded_path = sys.argv[1:4]
renumber = parse_groups(sys.argv[4] if len(sys.argv) > 4 else "")

faults, actions = [], {}
current = None      # the number of the open action
pending = None      # [kind, default?, boxes announced, boxes read, line]
state = {}          # of the open action: default Clsn2, Clsn2 for the next element, loop start


def fault(number, text):
    faults.append(f"line {number}: {text}")


def close_action(number):
    global current
    if current is None:
        return
    elements = actions[current]
    if pending is not None:
        fault(number, f"a {pending[0]} block announces {pending[2]} boxes and has {pending[3]}")
    if state.get("loopstart") is not None and state["loopstart"] >= len(elements):
        fault(number, f"action {current}: Loopstart after its last element")
    for i, (_, _, time, line) in enumerate(elements):
        if time == -1 and i != len(elements) - 1:
            fault(line, "time -1 on an element that is not the last")
    current = None


for number, raw in enumerate(open(air, encoding="cp1252").read().splitlines(), 1):
    line = raw.split(";", 1)[0].strip()
    if not line:
        continue
    if pending is not None:
        box = re.fullmatch(r"(clsn[12])\s*\[\s*(\d+)\s*\]\s*=\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)",
                           line, re.IGNORECASE)
        if box and box[1].lower() == pending[0] and int(box[2]) == pending[3]:
            x1, y1, x2, y2 = map(int, box.group(3, 4, 5, 6))
            if not (x1 < x2 and y1 < y2):
                fault(number, f"box corners out of order: {line}")
            pending[3] += 1
            if pending[3] == pending[2]:
                kind, is_default = pending[0], pending[1]
                if kind == "clsn2":
                    state["next"] = pending[2]
                    if is_default:
                        state["default"] = pending[2]
                pending = None
            continue
        fault(number, f"a {pending[0]} block announces {pending[2]} boxes and has {pending[3]}: {line}")
        pending = None
    begin = re.fullmatch(r"\[\s*begin\s+action\s+(-?\d+)\s*\]", line, re.IGNORECASE)
    if line.startswith("["):
        close_action(number)
        if begin:
            current = int(begin[1])
            if current in actions:
                fault(number, f"action {current} again")
            actions[current] = []
            state = {"default": None, "next": None, "loopstart": None}
        continue
    header = re.fullmatch(r"(clsn[12])(default)?\s*:\s*(\d+)", line, re.IGNORECASE)
    if header:
        if current is None:
            fault(number, "a box block outside an action")
        pending = [header[1].lower(), header[2] is not None, int(header[3]), 0, number]
        if pending[2] == 0:
            if pending[0] == "clsn2":
                state["next"] = 0
                if pending[1]:
                    state["default"] = 0
            pending = None
        continue
    if line.lower() == "loopstart":
        if current is None or not actions[current]:
            fault(number, "Loopstart before the first element of an action")
        elif state["loopstart"] is not None:
            fault(number, "a second Loopstart")
        else:
            state["loopstart"] = len(actions[current])
        continue
    if line[:1].isdigit() or line[:1] == "-":
        fields = [f.strip() for f in line.split(",")]
        if len(fields) < 5 or current is None:
            fault(number, f"an element outside an action or with fewer than 5 fields: {line}")
            continue
        group, image, _, _, time = map(int, fields[:5])
        if time <= 0 and time != -1:
            fault(number, f"time {time}")
        hurt = state["next"] if state["next"] is not None else state["default"]
        if not hurt:
            fault(number, "an element without hurt boxes")
        state["next"] = None
        actions[current].append((group, image, time, number))
        continue
    fault(number, f"a line the grammar does not know: {line}")
close_action(number + 1)

sprites = {(s["group"], s["image"]) for s in json.load(open(decoded_path))["sprites"]}
listed = {}
for e in read_list(list_path):
    group = renumber.get(e["group"], e["group"])
    listed.setdefault(group, []).append((group, e["image"]))
for n, elements in actions.items():
    shown = [(g, i) for g, i, _, _ in elements]
    faults += [f"action {n}: sprite {g}, {i} is not in the archive" for g, i in shown if (g, i) not in sprites]
    if shown != listed.get(n):
        faults.append(f"action {n} shows {shown}, the list's group {n} is {listed.get(n)}")
faults += [f"group {g} of the list has no action" for g in listed if g not in actions]
for f in faults:
    print(f"{air}: {f}")
print(f"{air}: {len(actions)} actions, {sum(map(len, actions.values()))} elements, {len(faults)} faults")
sys.exit(1 if faults else 0)
