#!/usr/bin/env python3
"""Writes the Debian package's changelog from CHANGELOG.md.

Usage: debian_changelog.py CHANGELOG.md VERSION OUTPUT

Each release heading "## VERSION (YYYY-MM-DD)" becomes one Debian entry whose lines are the
release's bullet points; the newest release must be VERSION, the CMake project's, so that the
two never disagree.
"""

import datetime
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$")
MAINTAINER = "Flock developers <flock@example.org>"


def releases(lines):
    """(version, date, [bullet text]) for each release heading, newest first."""
    found = []
    for line in lines:
        heading = HEADING.match(line.rstrip())
        if heading:
            found.append((heading.group(1), heading.group(2), []))
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and found[-1][2] and line.startswith("  ") and line.strip():
            found[-1][2][-1] += " " + line.strip()
    return found


def entry(version, date, bullets):
    when = datetime.datetime.strptime(date, "%Y-%m-%d").replace(
        hour=12, tzinfo=datetime.timezone.utc)
    text = [f"flock ({version}) unstable; urgency=medium", ""]
    for bullet in bullets:
        text += textwrap.wrap(bullet, width=78, initial_indent="  * ", subsequent_indent="    ")
    text += ["", f" -- {MAINTAINER}  {when.strftime('%a, %d %b %Y %H:%M:%S +0000')}", ""]
    return "\n".join(text)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    source, version, output = sys.argv[1:]
    with open(source, encoding="utf-8") as file:
        found = releases(file.read().splitlines())
    if not found:
        sys.exit(f"{source}: no release heading such as '## {version} (YYYY-MM-DD)'")
    if found[0][0] != version:
        sys.exit(f"{source}: the newest release is {found[0][0]}, the project's version {version}")
    if any(not bullets for _, _, bullets in found):
        sys.exit(f"{source}: every release needs at least one '- ' line")
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(entry(*release) for release in found))


if __name__ == "__main__":
    main()
