#!/usr/bin/env python3
"""Times the reading of files whose blocks are many: a SPECS XY export of one
region with 50000, 100000 and 200000 cycles (and, for comparison, the same
points in as many regions of one cycle each), and PHI MultiPak headers of
100000 and 200000 region definitions. Each file is cut short at its end, so
that the tool reads all of it and refuses it there, writing no project.

    python3 bench/reading_time.py [--runs R] [--points P]

Prints one table: the file's size, the tool's status, the median wall time
of R runs (default 3) and its ratio to the time of the row before of the same
kind; with reading in linear time, doubling the blocks at most doubles the
time (ratio <= 2, up to the noise of the machine). The tool is build/kanwand
(set KANWAND for another binary); the files are made in bench/work/ (not
tracked) and kept.
"""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")

SPECS_HEAD = (
    "# Created by:        SpecsLab Prodigy, Version 4.100.1-r111001 \n"
    "#\n"
    "# XY-Serializer Export Settings:\n"
    "#   Energy Axis:              Binding Energy\n"
    "#   Count Rate:               Counts per Second\n"
    "#   Separate Scan Data:       yes\n"
    "#\n"
    "# Group:                        bench\n"
    "#\n"
)


def specs_region(name, points):
    return (
        f"# Region:                       {name}\n"
        "# Acquisition Date:             08/24/23 14:19:47 UTC\n"
        "# Analysis Method:              XPS\n"
        "# Scan Mode:                    FixedAnalyzerTransmission\n"
        f"# Values/Curve:                 {points}\n"
        "# Excitation Energy:            1486.61\n"
        "\n"
    )


def specs_block(cycle, points):
    rows = "".join(f"{300 - i}  {1000 + 37 * i}.5\n" for i in range(points))
    return (f"# Cycle: {cycle}\n#\n# Number of Scans: 1\n\n"
            f"# Cycle: {cycle}, Curve: 0, Scan: 0\n#\n# ColumnLabels: energy counts/s\n#\n" + rows + "\n")


def cut_last_block(text):
    """The text without the last data line and its blank line: the last
    block holds one point fewer than its region announces."""
    body = text.rstrip("\n")
    return body[: body.rfind("\n") + 1]


def specs_cycles(path, cycles, points):
    with open(path, "w") as f:
        f.write(SPECS_HEAD + specs_region("C1s", points))
        text = ""
        for c in range(cycles):
            text += specs_block(c, points)
            if len(text) > 1 << 20 and c < cycles - 1:
                f.write(text)
                text = ""
        f.write(cut_last_block(text))


def specs_regions(path, regions, points):
    with open(path, "w") as f:
        f.write(SPECS_HEAD)
        text = ""
        for r in range(regions):
            text += specs_region(f"R{r}", points) + specs_block(0, points)
            if len(text) > 1 << 20 and r < regions - 1:
                f.write(text)
                text = ""
        f.write(cut_last_block(text))


def phi_header(path, definitions):
    """A header of the given number of region definitions, and no binary
    part after it."""
    with open(path, "w", newline="\n") as f:
        f.write("SOFH\nPlatform: PC\nTechnique: XPS\n")
        f.write(f"NoSpectralReg: {definitions}\n")
        lines = []
        for r in range(1, definitions + 1):
            lines.append(f"SpectralRegDef: {r} {r} R{r} 6 201 -0.100 298.000 278.000 278.0 298.0 1.0 50.0 AREA\n")
            if len(lines) == 10000:
                f.write("".join(lines))
                lines = []
        f.write("".join(lines) + "EOFH\n")


def median_time(tool, path, runs):
    times = []
    status = None
    for _ in range(runs):
        start = time.perf_counter()
        r = subprocess.run([tool, os.path.basename(path)], cwd=os.path.dirname(path),
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        status = r.returncode
        message = r.stderr.decode("latin-1").strip()
    times.sort()
    return times[len(times) // 2], status, message


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--points", type=int, default=10, help="points per SPECS block (default 10)")
    args = parser.parse_args()
    tool = os.environ.get("KANWAND", os.path.join(HERE, "..", "build", "kanwand"))
    if not os.access(tool, os.X_OK):
        sys.exit(f"no tool at {tool}: build it first")
    os.makedirs(WORK, exist_ok=True)

    cases = []
    for n in (50000, 100000, 200000):
        cases.append(("SPECS, one region", f"{n} cycles", f"specs_cycles_{n}.xy",
                      lambda p, n=n: specs_cycles(p, n, args.points)))
    for n in (50000, 100000, 200000):
        cases.append(("SPECS, one cycle each", f"{n} regions", f"specs_regions_{n}.xy",
                      lambda p, n=n: specs_regions(p, n, args.points)))
    for n in (100000, 200000):
        cases.append(("PHI header", f"{n} definitions", f"phi_{n}.spe", lambda p, n=n: phi_header(p, n)))

    print(f"{'file':<22} {'blocks':>18} {'MB':>7} {'status':>6} {'median s':>9} {'ratio':>6}")
    previous = {}
    messages = {}
    for kind, blocks, name, make in cases:
        path = os.path.join(WORK, name)
        if not os.path.exists(path):
            make(path + ".part")
            os.replace(path + ".part", path)
        seconds, status, message = median_time(tool, path, args.runs)
        ratio = f"{seconds / previous[kind]:.2f}" if kind in previous else ""
        previous[kind] = seconds
        messages[kind] = message
        size = os.path.getsize(path) / 1e6
        print(f"{kind:<22} {blocks:>18} {size:7.1f} {status:>6} {seconds:9.3f} {ratio:>6}")
    for kind, message in messages.items():
        print(f"{kind}: {message}")


if __name__ == "__main__":
    main()
