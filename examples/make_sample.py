#!/usr/bin/env python3
"""Write examples/probe.VIR, a small carbon 1s measurement for trying kanwand.

401 channels from 280 eV to 300 eV (kinetic energy scale): three components
(C-C/C-H near 284.8 eV, C-O near 286.5 eV, O-C=O near 288.9 eV) with
Gaussian-Lorentzian line shapes on a Shirley-like step background that is
higher on the low-energy side (inelastically scattered electrons lose
energy), with Poisson counting noise.

The output is deterministic (fixed seed), uses CR LF on every line and only
the Python standard library.

    python3 examples/make_sample.py [OUTPUT]
"""

import math
import os
import random
import sys

SEED = 20261215
CHANNELS = 401
START_EV = 280.0
END_EV = 300.0

# (centre eV, height counts, FWHM eV, Lorentzian fraction)
COMPONENTS = [
    (284.8, 4200.0, 1.10, 0.30),
    (286.5, 1100.0, 1.20, 0.30),
    (288.9, 650.0, 1.25, 0.30),
]
BACKGROUND_LOW = 240.0   # counts at the high-energy end (300 eV)
BACKGROUND_HIGH = 520.0  # counts at the low-energy end (280 eV)
SLOPE_PER_EV = 2.0       # gentle linear slope under the step

HEADER_NUMBERS = [
    "20",      # 1 pass energy, eV
    "100",     # 2 dwell time per channel, ms
    "8",       # 3 number of scans
    "0.05",    # 4 energy step, eV
    "280",     # 5 start energy, eV (channel 0)
    "300",     # 6 end energy, eV (last channel)
    "1486.6",  # 7 excitation energy, eV (Al K-alpha)
    "4.5",     # 8 analyser work function, eV
    "2150",    # 9 detector voltage, V
    "0",       # 10 charge correction, eV
]

HEADER_TEXTS = [
    "15.12.2026",                               # 1 date of measurement
    "M. Keller",                                # 2 operator
    "ESCA-Labor Raum 114, Halbkugelanalysator",  # 3 instrument
    "Large Area XL",                            # 4 lens mode
    "C 1s",                                     # 5 region name
    "C 1s Region, Probe PET-Folie gereinigt",   # 6 description 1
    "Al K-alpha, Pass-Energie 20 eV",           # 7 description 2
]


def pseudo_voigt(e, centre, height, fwhm, eta):
    """Gaussian-Lorentzian sum with equal FWHM, peak value `height`."""
    x = (e - centre) / (fwhm / 2.0)
    gauss = math.exp(-math.log(2.0) * x * x)
    lorentz = 1.0 / (1.0 + x * x)
    return height * ((1.0 - eta) * gauss + eta * lorentz)


def poisson(rng, lam):
    """Poisson deviate: Knuth for small means, PTRS (Hoermann 1993) otherwise."""
    if lam < 10.0:
        limit = math.exp(-lam)
        k, p = 0, rng.random()
        while p > limit:
            k += 1
            p *= rng.random()
        return k
    slam = math.sqrt(lam)
    loglam = math.log(lam)
    b = 0.931 + 2.53 * slam
    a = -0.059 + 0.02483 * b
    inv_alpha = 1.1239 + 1.1328 / (b - 3.4)
    vr = 0.9277 - 3.6224 / (b - 2.0)
    while True:
        u = rng.random() - 0.5
        v = rng.random()
        us = 0.5 - abs(u)
        k = math.floor((2.0 * a / us + b) * u + lam + 0.43)
        if us >= 0.07 and v <= vr:
            return int(k)
        if k < 0 or (us < 0.013 and v > us):
            continue
        if (math.log(v) + math.log(inv_alpha) - math.log(a / (us * us) + b)
                <= -lam + k * loglam - math.lgamma(k + 1.0)):
            return int(k)


def spectrum():
    step = (END_EV - START_EV) / (CHANNELS - 1)
    energies = [START_EV + i * step for i in range(CHANNELS)]
    peaks = [sum(pseudo_voigt(e, *c) for c in COMPONENTS) for e in energies]
    # Shirley-like step: the background below an energy rises in proportion
    # to the peak area above it, so it is high below the peak and low above.
    total = sum(peaks)
    running = 0.0
    expected = []
    for e, p in zip(energies, peaks):
        running += p
        above = total - running + 0.5 * p
        step_part = (BACKGROUND_HIGH - BACKGROUND_LOW) * above / total
        background = BACKGROUND_LOW + step_part + SLOPE_PER_EV * (END_EV - e)
        expected.append(background + p)
    return expected


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "probe.VIR")
    rng = random.Random(SEED)
    counts = [poisson(rng, lam) for lam in spectrum()]
    lines = [str(CHANNELS)]
    lines += [str(c) for c in counts]
    lines += HEADER_NUMBERS
    lines += HEADER_TEXTS
    assert len(lines) == 1 + CHANNELS + 10 + 7
    with open(out, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
