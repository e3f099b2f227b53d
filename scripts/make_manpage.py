#!/usr/bin/env python3
"""Writes the game's manual page from its own --help, so the two can never disagree.

    python3 scripts/make_manpage.py BUILD/app/velomire VERSION OUT/velomire.6.gz

The first line of the help becomes the description, each option an entry, and the paragraphs
after the options (where the content and the save file are looked for) the FILES section.
"""

import gzip
import pathlib
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\\\").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def argument(hint):
    # CLI11 writes "TYPE:CHECK" (INT:INT, TEXT:DIR); the check says more when it is a word.
    kind, _, check = hint.partition(":")
    return check if check and not check.startswith("{") and check.isupper() else (check or kind)


def parse(help_text):
    lines = help_text.rstrip("\n").split("\n")
    summary = lines[0].strip()
    options, notes, current = [], [], None
    section = "head"
    for line in lines[1:]:
        if line.startswith("Options:"):
            section = "options"
            continue
        if section == "options":
            if not line.strip():
                if options:
                    section = "notes"
                continue
            match = re.match(r"^  (\S+)(?: (\S+))?(?:\s+(.*))?$", line)
            if line.startswith("   ") and current is not None:
                current[2] = (current[2] + " " + line.strip()).strip()
            elif match:
                current = [match.group(1), match.group(2), match.group(3) or ""]
                options.append(current)
            else:
                sys.exit(f"make_manpage.py: cannot read this help line: {line!r}")
        elif section == "notes" and line.strip():
            notes.append(line.strip())
    if not options:
        sys.exit("make_manpage.py: the help lists no options")
    return summary, options, notes


def page(summary, options, notes, version):
    name, _, description = summary.partition(": ")
    out = [f'.TH VELOMIRE 6 "" "velomire {roff(version)}" "Games"', ".SH NAME",
           f"velomire \\- {roff(description or summary)}", ".SH SYNOPSIS", ".B velomire", "[\\fIOPTIONS\\fR]",
           ".SH DESCRIPTION", roff(summary), ".SH OPTIONS"]
    for flags, hint, text in options:
        head = "\\fB" + roff(flags.replace(",", ", ")) + "\\fR"
        if hint:
            head += " \\fI" + roff(argument(hint)) + "\\fR"
        out += [".TP", head, roff(text)]
    if notes:
        out.append(".SH FILES")
        for note in notes:
            out += [".PP", roff(note)]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_manpage.py PROGRAM VERSION OUT.6.gz")
    program, version, target = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        sys.exit(f"make_manpage.py: {program} --help exited with {run.returncode}: {run.stderr.strip()}")
    text = page(*parse(run.stdout), version)
    target.parent.mkdir(parents=True, exist_ok=True)
    # No time stamp inside, so the same help always gives the same file.
    with open(target, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as zipped:
        zipped.write(text.encode())


if __name__ == "__main__":
    main()
