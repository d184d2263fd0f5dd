#!/usr/bin/env python3
"""Writes src/spectrum/cross_sections_table.inc, the table of photoionisation
cross sections and edge energies that src/spectrum/cross_sections.cpp reads,
from xraylib (Scofield's subshell cross sections).

Rerun after an xraylib update (Debian: apt-get install python3-xraylib, which
brings numpy and xraylib_np along), from the checkout:

    python3 tools/make_cross_sections.py [--output FILE]

It prints the worst relative error of the table against xraylib over a fine
grid of photon energies and fails when it reaches 0.2 %. The test
`cross_sections.xraylib` (tests/spectrum/cross_sections_check.py) checks the
built table against xraylib once more.

What the table holds, per element Z = 1 (H) to 98 (Cf): the symbol and
xraylib's atomic weight; per subshell K .. P5 with an edge in xraylib:

- the edge energy in eV, EdgeEnergy(Z, shell) x 1000;
- whether xraylib has cross sections of the subshell at all;
- for photon energies from max(1000 eV, edge) to 10000 eV, nodes of the
  subshell's cross section in barn per atom:
      CS_Photo_Partial(Z, shell, E / 1000) [cm2/g] x AtomicWeight(Z) / AVOGNUM
  xraylib's AVOGNUM is Avogadro's number x 1e-24 (0.602214129 in xraylib
  4.0), so this is cm2 per atom x 1e24, barn per atom. (xraylib 4.0's
  CSb_Photo_Partial gives this divided by the subshell's occupancy 2j+1,
  per electron, and is not used.)

Between two nodes the table interpolates in ln(sigma) over ln(E), along the
chord bowed by the piece's own term:
      ln sigma = ln s0 + t (ln s1 - ln s0) + bow t (1 - t),
      t = (ln E - ln E0) / (ln E1 - ln E0).
The nodes are chosen from a grid of 20000 energies per decade (rounded to
meV) from the lowest energy on, each piece as long as a bow exists that keeps
it within 0.15 % of xraylib at every grid energy it spans; the bow is the
middle of the allowed range. The first energy, 10000 eV, Mg K alpha
(1253.6 eV) and Al K alpha (1486.6 eV) are always nodes; the values at the
two lines are stored with all digits, so that the table gives xraylib's value
there exactly, the others with 6 significant digits. The result is checked at 80000 energies per decade
between the grid's; where that finds a place beyond 0.15 % (the knee of a
cross section rising steeply after its edge), the grid is made as fine as
1 meV around it and the subshell built again.

xraylib gives no value in a few windows of some 0.01 to 0.05 eV above the
edge where its data repeat an energy; the table interpolates across them.
At the edge itself the table gives xraylib's value at its edge energy.
"""

import argparse
import math
import os
import sys

try:
    import numpy as np
    import xraylib
    import xraylib_np
except ImportError as error:
    sys.exit(f"make_cross_sections.py: {error}; install Debian's python3-xraylib")

LOW_EV = 1000.0
HIGH_EV = 10000.0
LINES_EV = (1253.6, 1486.6)  # Mg K alpha, Al K alpha
GRID_PER_DECADE = 20000
CHECK_PER_DECADE = 80000
BUILD_TOLERANCE = 0.0015
LIMIT = 0.002
LAST_Z = 98

# xraylib's subshells in its order, with n, l and 2j.
SUBSHELLS = [
    ("K", 1, 0, 1),
    ("L1", 2, 0, 1), ("L2", 2, 1, 1), ("L3", 2, 1, 3),
    ("M1", 3, 0, 1), ("M2", 3, 1, 1), ("M3", 3, 1, 3), ("M4", 3, 2, 3), ("M5", 3, 2, 5),
    ("N1", 4, 0, 1), ("N2", 4, 1, 1), ("N3", 4, 1, 3), ("N4", 4, 2, 3), ("N5", 4, 2, 5),
    ("N6", 4, 3, 5), ("N7", 4, 3, 7),
    ("O1", 5, 0, 1), ("O2", 5, 1, 1), ("O3", 5, 1, 3), ("O4", 5, 2, 3), ("O5", 5, 2, 5),
    ("O6", 5, 3, 5), ("O7", 5, 3, 7),
    ("P1", 6, 0, 1), ("P2", 6, 1, 1), ("P3", 6, 1, 3), ("P4", 6, 2, 3), ("P5", 6, 2, 5),
]


def avogadro_e24():
    """Avogadro's number x 1e-24, from xraylib."""
    value = xraylib.AVOGNUM
    if value > 1e20:  # a version that gives the plain number
        value *= 1e-24
    if not 0.6022 < value < 0.6023:
        sys.exit(f"make_cross_sections.py: unexpected xraylib.AVOGNUM {xraylib.AVOGNUM}")
    return value


AVOGADRO_E24 = avogadro_e24()


def barn(z, shell, energy_ev):
    """xraylib's cross section in barn per atom, None where it gives none."""
    try:
        value = xraylib.CS_Photo_Partial(z, shell, energy_ev / 1000.0)
    except ValueError:
        return None
    return value * xraylib.AtomicWeight(z) / AVOGADRO_E24


def barn_array(z, shell, energies_ev):
    """The same for many energies; 0 where xraylib gives none."""
    values = xraylib_np.CS_Photo_Partial(
        np.array([z]), np.array([shell]), np.asarray(energies_ev, dtype=float) / 1000.0)[0, 0]
    return values * xraylib.AtomicWeight(z) / AVOGADRO_E24


def edge_ev(z, shell):
    """EdgeEnergy in eV as a short decimal, None where xraylib has no edge."""
    try:
        kev = xraylib.EdgeEnergy(z, shell)
    except ValueError:
        return None
    value = float("%.10g" % (kev * 1000.0))
    if abs(value * 1000.0 - round(value * 1000.0)) > 1e-6:
        sys.exit(f"make_cross_sections.py: edge {z} {shell}: {kev} keV is no whole meV")
    return value


def has_data(z, shell, edge):
    """Whether xraylib has cross sections of the subshell at any energy."""
    for energy in (edge * 1.001, edge * 1.5, edge * 3.0, HIGH_EV, 100000.0):
        if energy >= edge and barn(z, shell, energy) is not None:
            return True
    return False


def ev_text(mev):
    """An energy in whole meV as eV, the shortest decimal."""
    whole, part = divmod(int(mev), 1000)
    return f"{whole}.{part:03d}".rstrip("0").rstrip(".")


def value_text(value, exact):
    return repr(value) if exact else "%.6g" % value


def geometric_mev(first_mev, per_decade):
    start = math.ceil(math.log10(first_mev / 1e6) * per_decade)
    steps = np.arange(start, per_decade + 1)
    return np.round(1e6 * 10.0 ** (steps / per_decade))


class Subshell:
    """Nodes of one subshell: energies (eV), values (barn), bows."""

    def __init__(self, z, shell, edge):
        self.z, self.shell, self.edge = z, shell, edge
        self.first_mev = round(max(LOW_EV, edge) * 1000.0)
        self.extra_mev = np.zeros(0)
        self.energies = self.values = self.bows = None
        self.exact = set()

    def first_value(self):
        # At the edge xraylib may take E / 1000 for just below its own edge.
        value = barn(self.z, self.shell, self.first_mev / 1000.0)
        if value is None and self.first_mev / 1000.0 == self.edge:
            kev = xraylib.EdgeEnergy(self.z, self.shell)
            value = xraylib.CS_Photo_Partial(self.z, self.shell, kev) \
                * xraylib.AtomicWeight(self.z) / AVOGADRO_E24
        if value is None or not value > 0:
            sys.exit(f"make_cross_sections.py: no value of {self.z} {self.shell} at its first energy")
        return value

    def build(self):
        mandatory = {self.first_mev, round(HIGH_EV * 1000)}
        mandatory.update(round(e * 1000) for e in LINES_EV if e * 1000 >= self.first_mev)
        grid = np.unique(np.concatenate([
            geometric_mev(self.first_mev, GRID_PER_DECADE),
            np.array(sorted(mandatory), dtype=float), self.extra_mev]))
        grid = grid[(grid >= self.first_mev) & (grid <= HIGH_EV * 1000)]
        energies = np.array([float(ev_text(m)) for m in grid])
        values = barn_array(self.z, self.shell, energies)
        values[0] = self.first_value()
        usable = values > 0
        for m in mandatory:  # nodes must have xraylib's value
            i = int(np.searchsorted(grid, m))
            if not usable[i]:
                sys.exit(f"make_cross_sections.py: no value of {self.z} {self.shell} at {m} meV")
        grid, energies, values = grid[usable], energies[usable], values[usable]
        log_e, log_v = np.log(energies), np.log(values)
        is_mandatory = np.isin(grid, sorted(mandatory))
        stops = np.nonzero(is_mandatory)[0]

        # |ln(table / xraylib)| <= ln(1 + tolerance) keeps both sides within it.
        high = math.log1p(BUILD_TOLERANCE)
        low = -high

        def bow_range(i, j):
            t = (log_e[i + 1:j] - log_e[i]) / (log_e[j] - log_e[i])
            rest = log_v[i + 1:j] - (log_v[i] + t * (log_v[j] - log_v[i]))
            weight = t * (1.0 - t)
            return np.max((rest - high) / weight), np.min((rest - low) / weight)

        def fits(i, j):
            if j <= i + 1:
                return True
            least, most = bow_range(i, j)
            return least <= most

        nodes, bows = [0], []
        i = 0
        while i < len(grid) - 1:
            stop = int(stops[np.searchsorted(stops, i, side="right")])
            if fits(i, stop):
                j = stop
            else:
                good, bad = i + 1, stop
                while bad - good > 1:
                    middle = (good + bad) // 2
                    if fits(i, middle):
                        good = middle
                    else:
                        bad = middle
                j = good
            if j <= i + 1:
                bows.append(0.0)
            else:
                least, most = bow_range(i, j)
                bows.append(round((least + most) / 2.0, 6))
            nodes.append(j)
            i = j
        bows.append(0.0)
        self.nodes_mev = grid[nodes]
        lines = {round(e * 1000) for e in LINES_EV}
        self.exact = {k for k, n in enumerate(nodes) if grid[n] in lines}
        self.energies = energies[nodes]
        # The values as the table stores them.
        self.values = np.array([float(value_text(values[n], k in self.exact))
                                for k, n in enumerate(nodes)])
        self.bows = np.array(bows)

    def interpolate(self, energies):
        """The table's value, as cross_sections.cpp computes it."""
        log_e = np.log(energies)
        node_log_e, node_log_v = np.log(self.energies), np.log(self.values)
        i = np.clip(np.searchsorted(self.energies, energies, side="right") - 1,
                    0, len(self.energies) - 2)
        t = (log_e - node_log_e[i]) / (node_log_e[i + 1] - node_log_e[i])
        log_v = node_log_v[i] + t * (node_log_v[i + 1] - node_log_v[i]) \
            + self.bows[i] * t * (1.0 - t)
        result = np.exp(log_v)
        hits = np.searchsorted(self.energies, energies)
        hits = np.minimum(hits, len(self.energies) - 1)
        exact = self.energies[hits] == energies
        result[exact] = self.values[hits[exact]]
        return result

    def check(self):
        """Worst relative error and its energy over the check grid, and the
        energies beyond the build tolerance."""
        if len(self.energies) == 1:
            return 0.0, self.energies[0], []
        first = self.first_mev / 1000.0
        steps = np.arange(0, CHECK_PER_DECADE + 1) + 0.37
        energies = LOW_EV * 10.0 ** (steps / CHECK_PER_DECADE)
        energies = np.concatenate([
            energies, first * (1.0 + np.array([1e-7, 1e-6, 1e-5, 1e-4])),
            np.array(LINES_EV), self.energies * (1.0 + 1e-7), self.energies * (1.0 - 1e-7)])
        energies = np.sort(energies[(energies >= first) & (energies <= HIGH_EV)])
        reference = barn_array(self.z, self.shell, energies)
        known = reference > 0
        energies, reference = energies[known], reference[known]
        error = np.abs(self.interpolate(energies) / reference - 1.0)
        worst = int(np.argmax(error))
        return float(error[worst]), float(energies[worst]), energies[error > BUILD_TOLERANCE * 1.01]

    def refine(self, places):
        """A grid as fine as 1 meV around the given energies."""
        extra = [self.extra_mev]
        for energy in places:
            centre = round(energy * 1000.0)
            reach = max(2, math.ceil(energy * 1000.0 * 3e-4))
            extra.append(np.arange(centre - reach, centre + reach + 1, dtype=float))
        self.extra_mev = np.unique(np.concatenate(extra))


def build_all():
    elements, rows = [], []
    worst = (0.0, None)
    for z in range(1, LAST_Z + 1):
        elements.append((xraylib.AtomicNumberToSymbol(z), xraylib.AtomicWeight(z)))
        for shell, (name, *_level) in enumerate(SUBSHELLS):
            if getattr(xraylib, name + "_SHELL") != shell:
                sys.exit(f"make_cross_sections.py: xraylib's {name}_SHELL is not {shell}")
            edge = edge_ev(z, shell)
            if edge is None:
                continue
            row = {"z": z, "shell": shell, "edge": edge, "data": has_data(z, shell, edge), "nodes": None}
            if row["data"] and edge <= HIGH_EV:
                subshell = Subshell(z, shell, edge)
                for _ in range(8):
                    subshell.build()
                    error, where, beyond = subshell.check()
                    if len(beyond) == 0:
                        break
                    subshell.refine(beyond)
                if error >= LIMIT:
                    sys.exit(f"make_cross_sections.py: {z} {name} off by {error:.3%} at {where} eV")
                if error > worst[0]:
                    worst = (error, f"Z {z} {name} at {where:.4f} eV")
                row["nodes"] = subshell
            rows.append(row)
        print(f"  Z {z} {elements[-1][0]}", file=sys.stderr, end="\r")
    print(file=sys.stderr)
    return elements, rows, worst


def write(path, elements, rows, worst):
    node_count = sum(len(r["nodes"].energies) for r in rows if r["nodes"] is not None)
    with_nodes = sum(1 for r in rows if r["nodes"] is not None)
    out = []
    out.append("// Generated by tools/make_cross_sections.py from xraylib "
               f"{xraylib.__version__}; do not edit.\n")
    out.append("// Rerun: python3 tools/make_cross_sections.py (Debian: python3-xraylib).\n")
    out.append(f"// {len(rows)} subshells with an edge, {with_nodes} with nodes in 1000..10000 eV, "
               f"{node_count} nodes.\n")
    out.append(f"// Worst relative error against xraylib over {CHECK_PER_DECADE} energies per decade: "
               f"{worst[0]:.3e} ({worst[1]}).\n")
    out.append("//\n// kElements: symbol, atomic weight; index Z - 1.\n")
    out.append("// kSubshells: Z, subshell, edge (eV), first node, node count\n")
    out.append("//   (-1: xraylib has no cross section of it; 0: its edge lies above 10000 eV).\n")
    out.append("// kNodes: energy (eV), cross section (barn per atom), bow of the piece up to\n")
    out.append("//   the next node.\n\n")
    out.append(f"constexpr ElementRow kElements[{len(elements)}] = {{\n")
    for symbol, weight in elements:
        out.append(f'    {{"{symbol}", {repr(weight)}}},\n')
    out.append("};\n\n")
    out.append(f"constexpr SubshellRow kSubshells[{len(rows)}] = {{\n")
    first = 0
    for r in rows:
        nodes = r["nodes"]
        if not r["data"]:
            start, count = 0, -1
        elif nodes is None:
            start, count = 0, 0
        else:
            start, count = first, len(nodes.energies)
            first += count
        out.append(f"    {{{r['z']}, {r['shell']}, {repr(r['edge'])}, {start}, {count}}},"
                   f"  // {elements[r['z'] - 1][0]} {SUBSHELLS[r['shell']][0]}\n")
    out.append("};\n\n")
    out.append(f"constexpr NodeRow kNodes[{node_count}] = {{\n")
    for r in rows:
        nodes = r["nodes"]
        if nodes is None:
            continue
        out.append(f"    // {elements[r['z'] - 1][0]} {SUBSHELLS[r['shell']][0]}")
        for k, (mev, value, bow) in enumerate(zip(nodes.nodes_mev, nodes.values, nodes.bows)):
            bow_text = "0" if bow == 0 else ("%.6f" % bow).rstrip("0")
            out.append("\n   " if k % 4 == 0 else "")
            out.append(f" {{{ev_text(mev)},{value_text(value, k in nodes.exact)},{bow_text}}},")
        out.append("\n")
    out.append("};\n")
    text = "".join(out)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return len(text.encode("ascii")), node_count


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output", default=os.path.join(root, "src", "spectrum", "cross_sections_table.inc"))
    args = parser.parse_args()
    elements, rows, worst = build_all()
    size, nodes = write(args.output, elements, rows, worst)
    print(f"wrote {args.output}: {size} bytes, {len(rows)} subshells, {nodes} nodes")
    print(f"worst relative error over 1000..10000 eV: {worst[0]:.4%} ({worst[1]})")


if __name__ == "__main__":
    main()
