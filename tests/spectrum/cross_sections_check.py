#!/usr/bin/env python3
"""Checks the built table of cross sections against xraylib itself.

    cross_sections_check.py path/to/cross_sections_dump

Asks the dump program and xraylib (Debian's python3-xraylib) the same
questions and fails on any difference beyond what the table promises:

- every element's symbol and atomic weight, every subshell's edge energy in
  eV (NaN where xraylib has no edge);
- the cross section (barn per atom) of 600 subshells drawn at random, with a
  fixed seed, at a photon energy drawn from 1000..10000 eV and at Mg and Al
  K alpha: within 0.2 % of xraylib, within 0.01 % at the two lines; 0 below
  the edge, NaN where xraylib has no cross section of the subshell at all.
"""

import math
import random
import subprocess
import sys

try:
    import xraylib
except ImportError:
    sys.exit("cross_sections_check.py: the Python module xraylib is missing; install Debian's "
             f"python3-xraylib (apt-get install python3-xraylib) for {sys.executable}")

SHELLS = ["K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5",
          "N1", "N2", "N3", "N4", "N5", "N6", "N7",
          "O1", "O2", "O3", "O4", "O5", "O6", "O7",
          "P1", "P2", "P3", "P4", "P5"]
LINES_EV = (1253.6, 1486.6)
SAMPLES = 600
SEED = 20240611
TOLERANCE = 0.002
LINE_TOLERANCE = 0.0001

AVOGADRO_E24 = xraylib.AVOGNUM if xraylib.AVOGNUM < 1e20 else xraylib.AVOGNUM * 1e-24


def edge_ev(z, shell):
    try:
        return xraylib.EdgeEnergy(z, shell) * 1000.0
    except ValueError:
        return math.nan


def barn(z, shell, energy_ev):
    try:
        return xraylib.CS_Photo_Partial(z, shell, energy_ev / 1000.0) \
            * xraylib.AtomicWeight(z) / AVOGADRO_E24
    except ValueError:
        return None


def has_data(z, shell, edge):
    if math.isnan(edge):
        return False
    return any(barn(z, shell, e) is not None
               for e in (edge * 1.001, edge * 1.5, edge * 3.0, 10000.0, 100000.0) if e >= edge)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for shell, name in enumerate(SHELLS):
        if getattr(xraylib, name + "_SHELL") != shell:
            sys.exit(f"cross_sections_check.py: xraylib's {name}_SHELL is not {shell}")

    rng = random.Random(SEED)
    questions = []
    # Every element and subshell, for symbols, weights and edges.
    for z in range(1, 99):
        for shell in range(len(SHELLS)):
            questions.append((z, shell, 5000.0, None))
    # Subshells drawn at random: mostly ones with an edge in the range.
    with_edge = [(z, s) for z in range(1, 99) for s in range(len(SHELLS)) if edge_ev(z, s) < 10000.0]
    for k in range(SAMPLES):
        z, shell = rng.choice(with_edge) if k % 5 else (rng.randint(1, 98), rng.randrange(len(SHELLS)))
        energy = 1000.0 * 10.0 ** rng.random() if k % 2 else rng.uniform(1000.0, 10000.0)
        questions.append((z, shell, energy, TOLERANCE))
        for line in LINES_EV:
            questions.append((z, shell, line, LINE_TOLERANCE))

    text = "".join(f"{z} {shell} {energy!r}\n" for z, shell, energy, _ in questions)
    run = subprocess.run([sys.argv[1]], input=text, capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"cross_sections_check.py: {sys.argv[1]} failed ({run.returncode}): {run.stderr}")
    answers = run.stdout.splitlines()
    if len(answers) != len(questions):
        sys.exit(f"cross_sections_check.py: {len(answers)} answers to {len(questions)} questions")

    failures = []
    worst = (0.0, None)
    compared = zeros = nans = 0
    skipped = []
    for (z, shell, energy, tolerance), answer in zip(questions, answers):
        value_text, edge_text, weight_text, symbol = answer.split()
        value, edge, weight = float(value_text), float(edge_text), float(weight_text)
        where = f"Z {z} {SHELLS[shell]} at {energy!r} eV"
        if symbol != xraylib.AtomicNumberToSymbol(z):
            failures.append(f"Z {z}: symbol {symbol}, xraylib {xraylib.AtomicNumberToSymbol(z)}")
        if weight != xraylib.AtomicWeight(z):
            failures.append(f"Z {z}: atomic weight {weight!r}, xraylib {xraylib.AtomicWeight(z)!r}")
        expected_edge = edge_ev(z, shell)
        if math.isnan(expected_edge) != math.isnan(edge) or \
                (not math.isnan(edge) and abs(edge / expected_edge - 1.0) > 1e-12):
            failures.append(f"{where}: edge {edge!r} eV, xraylib {expected_edge!r} eV")
        if tolerance is None:
            continue
        if not has_data(z, shell, expected_edge):
            nans += 1
            if not math.isnan(value):
                failures.append(f"{where}: {value!r}, xraylib has no cross section of it")
            continue
        expected = barn(z, shell, energy)
        if energy < expected_edge:
            zeros += 1
            if value != 0.0:
                failures.append(f"{where}: {value!r} below the edge {expected_edge!r} eV")
            continue
        if expected is None:
            # One of xraylib's narrow windows without value above the edge.
            skipped.append(where)
            if not value > 0.0:
                failures.append(f"{where}: {value!r} where xraylib has data on both sides")
            continue
        compared += 1
        error = abs(value / expected - 1.0) if expected > 0.0 else math.inf
        if not error <= tolerance:
            failures.append(f"{where}: {value!r} barn, xraylib {expected!r} ({error:.4%} off)")
        if error > worst[0]:
            worst = (error, where)

    print(f"xraylib {xraylib.__version__}: {compared} cross sections compared, {zeros} below the edge, "
          f"{nans} without data, {len(skipped)} in a window where xraylib has no value; "
          f"worst {worst[0]:.4%} ({worst[1]})")
    for failure in failures[:50]:
        print("FAIL:", failure)
    if failures:
        sys.exit(f"cross_sections_check.py: {len(failures)} differences")


if __name__ == "__main__":
    main()
