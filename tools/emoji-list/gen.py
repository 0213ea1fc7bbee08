#!/usr/bin/python3
"""Writes the emote picker's built-in emoji list from Unicode's emoji-test.txt.

Keeps the fully-qualified emoji of Emoji 15.0 and earlier, without skin-tone variants and without
the "Component" group, in the standard's order, grouped as YouTube's picker groups them.

    /usr/bin/python3 tools/emoji-list/gen.py            # rewrites core/chat/picker/emoji_list_text.cpp
    /usr/bin/python3 tools/emoji-list/gen.py --stdout   # prints the list text alone
"""
import os
import re
import sys

SOURCE = "/usr/share/unicode/emoji/emoji-test.txt"  # Debian's unicode-data
HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "..", "..", "core", "chat", "picker", "emoji_list_text.cpp")
CATEGORIES = {
    "Smileys & Emotion": "People",
    "People & Body": "People",
    "Animals & Nature": "Nature",
    "Food & Drink": "Food",
    "Travel & Places": "Travel",
    "Activities": "Activities",
    "Objects": "Objects",
    "Symbols": "Symbols",
    "Flags": "Flags",
}
SKIN_TONES = range(0x1F3FB, 0x1F400)
LINE = re.compile(r"^([0-9A-F ]+?)\s*;\s*([a-z-]+)\s*#\s*\S+\s+E(\d+)\.(\d+)\s+(.*)$")


def list_text(source):
    version = "?"
    lines = []
    category = None
    for raw in open(source, encoding="utf-8"):
        raw = raw.rstrip("\n")
        if raw.startswith("# Version:"):
            version = raw.split(":", 1)[1].strip()
        if raw.startswith("# group:"):
            group = raw.split(":", 1)[1].strip()
            previous, category = category, CATEGORIES.get(group)
            if category and category != previous:  # both People groups make one category
                lines.append(("@" + category,))
            continue
        match = LINE.match(raw)
        if not match or category is None:
            continue
        points, status, major, minor, name = match.groups()
        codes = [int(p, 16) for p in points.split()]
        if status != "fully-qualified" or (int(major), int(minor)) > (15, 0):
            continue
        if any(c in SKIN_TONES for c in codes):
            continue
        lines.append(("".join(chr(c) for c in codes), name))
    head = [
        f"# Unicode emoji (emoji-test.txt, Unicode Emoji {version}; up to Emoji 15.0, "
        "no skin-tone variants),",
        "# grouped as YouTube's picker groups them; made by tools/emoji-list/gen.py.",
        "# Unicode License v3: https://www.unicode.org/license.txt",
    ]
    body = [line[0] if len(line) == 1 else line[0] + "\t" + line[1] for line in lines]
    return "\n".join(head + body) + "\n"


def main():
    text = list_text(SOURCE)
    if "--stdout" in sys.argv:
        sys.stdout.write(text)
        return
    with open(TARGET, "w", encoding="utf-8") as out:
        out.write("// Made by tools/emoji-list/gen.py from Unicode's emoji-test.txt; do not edit.\n")
        out.write('#include "chat/picker/emoji_list.h"\n\n')
        out.write("namespace tandra::chat {\n\n")
        out.write("const std::string_view emoji_list_text =\n    R\"emoji(" + text + ")emoji\";\n\n")
        out.write("}  // namespace tandra::chat\n")


if __name__ == "__main__":
    main()
