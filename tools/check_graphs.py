#!/usr/bin/env python3
"""Counts, over the QtiPlot 0.8.6 projects (.qti) under the given folders,
what makes a graph hard to read in the client (SciDAVis reads the 0.8
palette index of a curve as its own colour table says):

    python3 tools/check_graphs.py [-v] FOLDER ...


- curve parts (a connected line, a symbol) drawn in a colour whose contrast
  with the white canvas is below 3:1 (WCAG 2.1 relative luminance);
- graphs with two curves that look alike (line colour and style, symbol
  kind, colour and fill);
- curves of a profiles' graph (the graph labelled "Profile") whose highest
  value stays below half of the graph's y axis;
- lines of the projects and their reports (FILE.report) showing 1e+37.

A project's report is taken from FILE.report beside it, where there is one
(the tool's standard output of FILE). Prints one line per figure; with -v
each finding; the exit status is 1 where a figure is not 0."""
import pathlib
import re
import sys

# SciDAVis' colour table, and how it maps the palette of QtiPlot 0.8.
COLOURS = ["#000000", "#ff0000", "#00ff00", "#0000ff", "#00ffff", "#ff00ff", "#ffff00", "#808000",
           "#000080", "#800080", "#800000", "#008000", "#008080", "#0000a0", "#ff8000", "#8000ff",
           "#ff0080", "#ffffff", "#c0c0c0", "#a0a0a4", "#ffff80", "#80ffff", "#ff80ff", "#808080"]


def colour(index):
    index = int(index)
    if index in (13, 14):
        index += 4
    elif index == 15:
        index += 8
    return COLOURS[index] if 0 <= index < len(COLOURS) else "#000000"


def contrast(hex_colour):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    lum = 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)
    return 1.05 / (lum + 0.05)


def windows(text):
    """Yields ('table', name, columns) and ('graph', label, lines)."""
    lines = text.split("\r\n")
    i = 0
    while i < len(lines):
        if lines[i] == "<table>":
            name = lines[i + 1].split("\t")[0]
            header = []
            data = []
            j = i + 1
            while lines[j] != "</table>":
                if lines[j].startswith("header\t"):
                    header = [re.sub(r"\[[XY]\]$", "", h) for h in lines[j].split("\t")[1:] if h]
                if lines[j] == "<data>":
                    j += 1
                    while lines[j] != "</data>":
                        data.append(lines[j].split("\t")[1:])
                        j += 1
                j += 1
            columns = {}
            for c, h in enumerate(header):
                values = []
                for row in data:
                    if c < len(row) and row[c] != "":
                        try:
                            values.append(float(row[c]))
                        except ValueError:
                            pass
                columns[f"{name}_{h}"] = values
            yield "table", name, columns
            i = j
        elif lines[i] == "<multiLayer>":
            j = i
            label = ""
            while lines[j] != "</multiLayer>":
                if lines[j].startswith("WindowLabel\t"):
                    label = lines[j].split("\t")[1]
                j += 1
            yield "graph", label, lines[i:j]
            i = j
        i += 1


def analyse(path, verbose):
    text = path.read_bytes().decode("latin-1")
    columns = {}
    low_parts = alike = flat = 0
    for kind, name, content in windows(text):
        if kind == "table":
            columns.update(content)
            continue
        curves = [l.split("\t") for l in content if l.startswith("curve\t")]
        looks = []
        for c in curves:
            plot_type, connect, lcol, lstyle = int(c[3]), int(c[4]), c[5], c[6]
            symbol, scol, fill = int(c[9]), c[10], c[11]
            line = plot_type in (0, 2) and connect != 0
            parts = ([colour(lcol)] if line else []) + ([colour(scol)] if symbol else [])
            for p in parts:
                if contrast(p) < 3:
                    low_parts += 1
                    if verbose:
                        print(f"{path}: {name}: {c[2]} in {p} (contrast {contrast(p):.2f})")
            looks.append(((colour(lcol), lstyle) if line else None,
                          (symbol, colour(scol), fill) if symbol else None))
        if len(set(looks)) < len(looks):
            alike += 1
            if verbose:
                print(f"{path}: {name}: {len(looks) - len(set(looks))} curves look like another")
        if name.startswith("Profile"):
            scale = next(l.split("\t") for l in content if l.startswith("scale\t"))
            y_from, y_to = float(scale[9]), float(scale[10])
            for c in curves:
                values = columns.get(c[2], [])
                top = max(values) if values else float("-inf")
                if (top - y_from) < 0.5 * (y_to - y_from):
                    flat += 1
                    if verbose:
                        print(f"{path}: {name}: {c[2]} reaches {top:g} of {y_from:g} to {y_to:g}")
    shown = 0
    sources = [text] + [r.read_bytes().decode("latin-1") for r in path.parent.glob(path.stem + ".*.report")]
    for t in sources:
        for line in t.splitlines():
            if re.search(r"e\+0?37", line, re.IGNORECASE):
                shown += 1
                if verbose:
                    print(f"{path}: shows {line[:100]!r}")
    return low_parts, alike, flat, shown


verbose = "-v" in sys.argv
totals = [0, 0, 0, 0]
projects = 0
for folder in [a for a in sys.argv[1:] if a != "-v"]:
    for path in sorted(pathlib.Path(folder).rglob("*.qti")):
        projects += 1
        for k, v in enumerate(analyse(path, verbose)):
            totals[k] += v
print(f"{projects} projects")
print(f"curve parts of contrast below 3:1: {totals[0]}")
print(f"graphs with curves alike: {totals[1]}")
print(f"profiles below half of their graph's height: {totals[2]}")
print(f"lines showing 1e+37: {totals[3]}")
sys.exit(1 if any(totals) else 0)
