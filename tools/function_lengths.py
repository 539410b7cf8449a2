#!/usr/bin/env python3
"""Lists the C++ functions in a source tree whose bodies run over a number of lines.

usage: function_lengths.py [--max N] [--allow FILE:NAME]... [DIR]

Prints "file:line: name N lines" for each function longer than N lines (default 80), longest first,
and exits with status 1 when any is listed that --allow does not name (FILE is the path relative to
DIR, NAME the function's name as printed), 0 otherwise. DIR defaults to src/ beside this script.

A function's length counts the lines from the one holding its name to the one holding its closing
brace. The scan is a brace matcher, not a parser: it drops comments, string and character literals
and preprocessor lines, then takes as a function every outermost "{ ... }" block that follows a
")" (with qualifiers such as const, noexcept or "-> Type" allowed between) or a constructor's
member initialisers (braced ones included), inside namespaces, classes and structs but not inside another function.
Lambdas and local classes count towards the function that holds them. Its limits: a macro that
opens or closes a brace, or a raw string literal holding an unbalanced quote, confuses it, and a
function-like block at namespace scope (such as a braced initialiser after a call) is counted too.
"""

import argparse
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}
# Blocks that hold functions rather than being one.
SCOPE_OPENER = re.compile(r"\b(namespace|class|struct|union|enum)\b[^;{}()]*$")
ACCESS_SPECIFIER = re.compile(r"\b(public|protected|private)\s*:(?!:)")
# A brace initialiser of a member in a constructor's initialiser list: "X() : a_{1}, b_{".
MEMBER_INITIALISER = re.compile(r"\)\s*(noexcept\s*)?:[^;]*[\w>]\s*$")
NAME_BEFORE_PARAMETERS = re.compile(r"(~?[A-Za-z_][A-Za-z_0-9]*(?:::~?[A-Za-z_][A-Za-z_0-9]*)*|operator\s*[^\s(]+)\s*$")


def StripCode(text):
    """Returns the text with comments, literals and preprocessor lines blanked, newlines kept."""
    out = []
    i = 0
    n = len(text)
    atLineStart = True
    while i < n:
        c = text[i]
        if atLineStart and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            atLineStart = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            atLineStart = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
        if raw:
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def FunctionName(head):
    """The name of the function whose body opens after `head`, or None when the block is no function."""
    head = ACCESS_SPECIFIER.sub("", head).rstrip()
    if SCOPE_OPENER.search(head):
        return None
    # A constructor's member initialisers: "X::X(...) : a_(1), b_{2}".
    depth = 0
    cut = len(head)
    for k in range(len(head) - 1, -1, -1):
        ch = head[k]
        if ch in ")]}":
            depth += 1
        elif ch in "([{":
            depth -= 1
        elif ch == ":" and depth == 0 and (k == 0 or head[k - 1] != ":") and (k + 1 >= len(head) or head[k + 1] != ":"):
            cut = k
    if cut < len(head) and not head.endswith((")", "}")):
        return None  # the brace opens a member's initialiser, not the body
    head = head[:cut].rstrip()
    # Qualifiers and a trailing return type after the parameters.
    head = re.sub(r"(\s*(const|noexcept|override|final|mutable|volatile|&&|&|->\s*[\w:<>,\s*&]+))+$", "", head)
    if not head.endswith(")"):
        return None
    depth = 0
    for k in range(len(head) - 1, -1, -1):
        if head[k] == ")":
            depth += 1
        elif head[k] == "(":
            depth -= 1
            if depth == 0:
                name = NAME_BEFORE_PARAMETERS.search(head[:k])
                if not name or name.group(1) in {"if", "for", "while", "switch", "catch", "return"}:
                    return None
                return name.group(1)
    return None


def Functions(path):
    """Yields (first line, last line, name) of each function defined in the file."""
    code = StripCode(path.read_text(encoding="utf-8", errors="replace"))
    scopes = []  # per open brace: ("scope"|"function"|"other", name, first line)
    headStart = 0
    line = 1
    for i, c in enumerate(code):
        if c == "\n":
            line += 1
        elif c == "{":
            insideFunction = any(kind == "function" for kind, _, _ in scopes)
            name = None if insideFunction else FunctionName(code[headStart:i])
            if name:
                # The function starts on the line holding its name.
                nameAt = code.rfind(name.split("::")[-1], headStart, i)
                first = line - code.count("\n", nameAt, i)
                scopes.append(("function", name, first))
            elif not insideFunction and SCOPE_OPENER.search(code[headStart:i].rstrip()):
                scopes.append(("scope", None, line))
            elif not insideFunction and MEMBER_INITIALISER.search(ACCESS_SPECIFIER.sub("", code[headStart:i])):
                # The function's head goes on after the initialiser's closing brace.
                scopes.append(("initialiser", None, line))
                continue
            else:
                scopes.append(("other", None, line))
            headStart = i + 1
        elif c == "}":
            if scopes:
                kind, name, first = scopes.pop()
                if kind == "function":
                    yield first, line, name
                if kind == "initialiser":
                    continue
            headStart = i + 1
        elif c == ";":
            headStart = i + 1


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description="Lists functions longer than a number of lines.")
    parser.add_argument("--max", type=int, default=80, help="the longest a function may be (default 80)")
    parser.add_argument("--allow", action="append", default=[], metavar="FILE:NAME",
                        help="a function that may be longer (listed, but not failing)")
    parser.add_argument("dir", nargs="?", default=str(here.parent / "src"))
    args = parser.parse_args()
    root = pathlib.Path(args.dir)
    long = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        for first, last, name in Functions(path):
            length = last - first + 1
            if length > args.max:
                long.append((length, relative, first, name))
    failed = False
    for length, relative, first, name in sorted(long, key=lambda f: (-f[0], f[1], f[2])):
        allowed = f"{relative}:{name}" in args.allow
        failed = failed or not allowed
        print(f"{relative}:{first}: {name} {length} lines{' (allowed)' if allowed else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
