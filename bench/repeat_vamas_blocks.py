#!/usr/bin/env python3
"""Writes a VAMAS file of many blocks from the blocks of a real one, as a
depth profile of 100 and more spectra would be: the source's blocks taken in
turn until the count is reached, the header's block count changed to match.

    python3 bench/repeat_vamas_blocks.py SOURCE.vms COUNT OUT.vms

The source must be a file without a parameter inclusion list whose blocks
all carry the sample line of the first one (each block starts one line
before it); its line ends are kept.
"""
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    data = open(source, "rb").read()
    eol = b"\r\n" if b"\r\n" in data else b"\n"
    lines = data.split(eol)
    first = next(i for i, l in enumerate(lines) if l.startswith(b"VAMAS Surface"))
    # The header: format line, institution, instrument, operator, experiment,
    # comment lines, mode, scan mode, regions, variables with their label
    # and unit, inclusion list, manual items, future entries, block count.
    i = first + 5
    i += 1 + int(lines[i])               # comment lines
    mode = lines[i]
    i += 2                               # experiment mode, scan mode
    if mode in (b"MAP", b"MAPDP", b"NORM", b"SDPSV"):
        i += 1                           # spectral regions
    if mode in (b"MAP", b"MAPDP"):
        i += 3                           # analysis positions, x and y coordinates
    variables = int(lines[i])
    i += 1 + 2 * variables
    if int(lines[i]) != 0:
        sys.exit("a parameter inclusion list is not supported")
    i += 1
    i += 1 + int(lines[i])               # manually entered items
    i += 1                               # future experiment entries
    i += 1                               # future block entries
    count_line = i
    sample = lines[count_line + 2]
    starts = [j - 1 for j in range(count_line + 2, len(lines)) if lines[j] == sample]
    end = next(j for j in range(len(lines)) if lines[j] == b"end of experiment")
    bounds = starts + [end]
    blocks = [lines[bounds[k]:bounds[k + 1]] for k in range(len(starts))]

    result = lines[:count_line] + [str(count).encode()]
    for k in range(count):
        result += blocks[k % len(blocks)]
    result += lines[end:]
    open(out, "wb").write(eol.join(result))


if __name__ == "__main__":
    main()
