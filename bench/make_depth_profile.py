#!/usr/bin/env python3
"""Writes a VAMAS depth profile from the blocks of a real NORM file without
experimental variables: the regions of the chosen blocks measured again at
every etch step, as PHI writes a profile ("In 3d5 1" ... "C 1s 136"), with
the experimental variable "Etch Time" in s.

    python3 bench/make_depth_profile.py SOURCE.vms STEPS SECONDS OUT.vms [BLOCK...]

BLOCK numbers (from 1) choose the source's blocks, all of them by default;
step k (from 0) has an etch time of k * SECONDS. The counts of every other
region rise with the depth and those of the others fall, as in a layer on a
substrate (at step k of n, the counts times 0.2 + 0.8 k / (n - 1), or times
1 - 0.8 k / (n - 1)). The source's line ends are kept.
"""
import sys

from vamas_blocks import split_blocks


def scale_counts(block, factor):
    """Multiplies the block's counts, its last lines, and their minimum and
    maximum, the two lines before them, by the factor."""
    n = len(block)
    # The line of the number of values stands before the minimum, the
    # maximum and that many values.
    at = next(j for j in range(n - 3, -1, -1) if block[j].strip().isdigit() and int(block[j]) == n - j - 3)
    for j in range(at + 1, n):
        block[j] = ("%g" % (float(block[j]) * factor)).encode()


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    source, steps, seconds, out = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    data = open(source, "rb").read()
    eol, lines, mode_line, count_line, blocks, end = split_blocks(data)
    if lines[mode_line].strip() != b"NORM":
        sys.exit("only NORM files are supported")
    regions_line = mode_line + 2
    variables_line = mode_line + 3
    if int(lines[variables_line]) != 0:
        sys.exit("the source must have no experimental variables")
    chosen = [int(b) - 1 for b in sys.argv[5:]] or list(range(len(blocks)))

    head = lines[:count_line]
    head[regions_line] = str(len(chosen)).encode()
    head[variables_line:variables_line + 1] = [b"1", b"Etch Time", b"s"]
    result = head + [str(steps * len(chosen)).encode()]
    number = 0
    for step in range(steps):
        for b in chosen:
            block = list(blocks[b])
            technique = next(j for j, l in enumerate(block) if l.strip() in (b"XPS", b"UPS"))
            species = block[technique + 17].strip(b" \0")
            transition = block[technique + 18].strip(b" \0")
            number += 1
            block[0] = species + b" " + transition + b" " + str(number).encode()
            depth = step / max(steps - 1, 1)
            factor = 0.2 + 0.8 * depth if chosen.index(b) % 2 == 0 else 1 - 0.8 * depth
            scale_counts(block, factor)
            block.insert(technique + 1, ("%g" % (step * seconds)).encode())
            result += block
    result += lines[end:]
    open(out, "wb").write(eol.join(result))


if __name__ == "__main__":
    main()
