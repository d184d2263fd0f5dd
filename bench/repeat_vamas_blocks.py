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

from vamas_blocks import split_blocks


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    eol, lines, _, count_line, blocks, end = split_blocks(open(source, "rb").read())

    result = lines[:count_line] + [str(count).encode()]
    for k in range(count):
        result += blocks[k % len(blocks)]
    result += lines[end:]
    open(out, "wb").write(eol.join(result))


if __name__ == "__main__":
    main()
