"""The blocks of a VAMAS file, for the scripts that write files of many
blocks from a real one (make_depth_profile.py, repeat_vamas_blocks.py)."""
import sys


def split_blocks(data):
    """Splits a VAMAS file without a parameter inclusion list whose blocks
    all carry the sample line of the first one (each block starts one line
    before it). Returns the line end, the lines, the number of the line of
    the experiment mode, that of the block count, the blocks (lists of
    lines) and the number of the line "end of experiment"."""
    eol = b"\r\n" if b"\r\n" in data else b"\n"
    lines = data.split(eol)
    first = next(i for i, l in enumerate(lines) if l.startswith(b"VAMAS Surface"))
    # The header: format line, institution, instrument, operator, experiment,
    # comment lines, mode, scan mode, regions, variables with their label
    # and unit, inclusion list, manual items, future entries, block count.
    i = first + 5
    i += 1 + int(lines[i])               # comment lines
    mode_line = i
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
    return eol, lines, mode_line, count_line, blocks, end
