#!/usr/bin/env python3
"""Write a measurement file (.VIR) of N channels for benchmarking kanwand.

    python3 bench/make_vir.py N OUT [--start 280] [--end 300] [--seed S]

The channel counts look like a line scan: the same C 1s-like group of peaks
(three Gaussian-Lorentzian components on a Shirley-like step background)
repeats every REGION channels, with the intensity drifting slowly from one
region to the next.  A file of fewer than 2 * REGION channels holds a single
region, like an ordinary measurement.

Noise is a Gaussian approximation of counting noise (sigma = sqrt(mean)),
drawn from a pre-computed pool of deviates at a random offset per region;
that keeps ten million channels well under a minute in plain Python.
Counts are integers, every line ends in CR LF, and the output depends only
on the arguments (fixed default seed).
"""

import argparse
import math
import random
import sys

REGION = 400          # channels per repeated group of peaks
POOL = 1 << 16        # pre-computed standard normal deviates
CHUNK_REGIONS = 2500  # regions per write (1M channels)

# (position as a fraction of the region, height, FWHM in channels, Lorentz fraction)
COMPONENTS = [
    (0.24, 4200.0, 22.0, 0.30),
    (0.325, 1100.0, 24.0, 0.30),
    (0.445, 650.0, 25.0, 0.30),
]
BACKGROUND_LOW = 240.0
BACKGROUND_HIGH = 520.0
SLOPE = 40.0  # additional linear rise over a region


def region_shape(length):
    """Expected counts of one region of `length` channels (no noise)."""
    peaks = []
    for i in range(length):
        value = 0.0
        for pos, height, fwhm, eta in COMPONENTS:
            half_width = 0.5 * max(fwhm * length / REGION, 1.0)
            d = (i - pos * (length - 1)) / half_width
            value += height * ((1.0 - eta) * math.exp(-math.log(2.0) * d * d) + eta / (1.0 + d * d))
        peaks.append(value)
    total = sum(peaks) or 1.0
    running = 0.0
    shape = []
    for i, p in enumerate(peaks):
        running += p
        x = i / max(length - 1, 1)
        background = (BACKGROUND_LOW + (BACKGROUND_HIGH - BACKGROUND_LOW) * (running - 0.5 * p) / total
                      + SLOPE * x)
        shape.append(background + p)
    return shape


def number_text(x):
    """Shortest plain decimal for a header number (280.0 -> "280")."""
    text = repr(float(x))
    if "e" in text or "E" in text:
        text = "%.17f" % x
        text = text.rstrip("0").rstrip(".") if "." in text else text
    if text.endswith(".0"):
        text = text[:-2]
    return text


def header_lines(n, start, end):
    step = (end - start) / (n - 1) if n > 1 else 0.0
    numbers = [20, 50, 1, step, start, end, 1486.6, 4.5, 2150, 0]
    texts = [
        "15.12.2026",
        "Benchmark",
        "ESCA-Labor Raum 114, Halbkugelanalysator",
        "Large Area XL",
        "C 1s Linescan",
        "C 1s Linescan, %d Kanaele, synthetisch" % n,
        "Al K-alpha, Pass-Energie 20 eV",
    ]
    return [number_text(v) for v in numbers] + texts


def write_vir(n, out, start, end, seed):
    rng = random.Random(seed)
    pool = [rng.gauss(0.0, 1.0) for _ in range(POOL)]
    pool += pool[:REGION]  # so a slice at any offset < POOL has REGION values

    length = n if n < 2 * REGION else REGION
    mean = region_shape(length)
    sd = [math.sqrt(m) for m in mean]
    pairs = list(zip(mean, sd))

    with open(out, "wb", buffering=1 << 20) as f:
        f.write(b"%d\r\n" % n)
        done = 0
        region_index = 0
        while done < n:
            lines = []
            for _ in range(CHUNK_REGIONS):
                if done >= n:
                    break
                take = min(length, n - done)
                # slow intensity drift along the scan, as over a real sample
                scale = 1.0 + 0.25 * math.sin(region_index * 0.013) + 0.05 * (rng.random() - 0.5)
                root = math.sqrt(scale)
                off = rng.randrange(POOL)
                z = pool[off:off + take]
                lines += [str(int(v + 0.5)) if (v := m * scale + s * root * g) > 0.0 else "0"
                          for (m, s), g in zip(pairs[:take], z)]
                done += take
                region_index += 1
            lines.append("")
            f.write("\r\n".join(lines).encode("ascii"))
        f.write(("\r\n".join(header_lines(n, start, end)) + "\r\n").encode("ascii"))


def main(argv):
    parser = argparse.ArgumentParser(description="Write a synthetic .VIR measurement file.")
    parser.add_argument("n", type=int, metavar="N", help="number of channels (>= 1)")
    parser.add_argument("out", metavar="OUT", help="output file")
    parser.add_argument("--start", type=float, default=280.0, help="energy of channel 0 in eV")
    parser.add_argument("--end", type=float, default=300.0, help="energy of the last channel in eV")
    parser.add_argument("--seed", type=int, default=4711, help="random seed")
    args = parser.parse_args(argv[1:])
    if args.n < 1:
        parser.error("N must be at least 1")
    write_vir(args.n, args.out, args.start, args.end, args.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
