#!/usr/bin/env python3
"""Independent recomputation of a kanwand project file (.qti) from a .VIR
measurement file, standard library only.

Usage: python3 tests/golden/recompute.py examples/probe.VIR > /tmp/out.qti

The project text is written to stdout in binary (lines end with CR LF), so it
can be compared byte for byte with tests/golden/probe.qti.
"""
import math
import struct
import sys


def f32(x):
    """Round a Python float (double) to IEEE float32, returned as double."""
    try:
        return struct.unpack('<f', struct.pack('<f', x))[0]
    except OverflowError:
        # Finite value beyond float range: IEEE round-to-nearest gives +-inf.
        return math.copysign(math.inf, x)


def i32(v):
    """Wrap an integer to a two's complement 32-bit int."""
    v &= 0xFFFFFFFF
    return v - 0x100000000 if v & 0x80000000 else v


def trunc_int(x):
    """C conversion float -> int (truncation toward zero)."""
    if math.isnan(x) or math.isinf(x):
        raise ValueError('cannot convert %r to int' % x)
    return i32(math.trunc(x))


def cdiv(a, b):
    """C integer division, truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def read_vir(path):
    with open(path, 'rb') as fh:
        data = fh.read()
    lines = data.split(b'\n')
    # A CR right before LF belongs to the line end.
    lines = [ln[:-1] if ln.endswith(b'\r') else ln for ln in lines]
    pos = 0

    def nextline():
        nonlocal pos
        if pos >= len(lines):
            raise ValueError('unexpected end of file at line %d' % (pos + 1))
        ln = lines[pos]
        pos += 1
        return ln

    n = int(math.trunc(float(nextline().decode('ascii').strip())))
    counts = [f32(float(nextline().decode('ascii').strip())) for _ in range(n)]
    header = [f32(float(nextline().decode('ascii').strip())) for _ in range(10)]
    texts = [nextline() for _ in range(7)]
    return n, counts, header, texts


def compute(n, counts, header):
    start = header[4]
    end = header[5]

    # 1. energy axis
    step = f32((end - start) / (n - 1))
    ev = [f32(i * step + start) for i in range(n)]

    # 2. normalisation
    total = 0.0
    for c in counts:
        total = f32(total + c)
    norm = []
    for c in counts:
        if total == 0.0:
            if c == 0.0 or math.isnan(c):
                norm.append(math.nan)
            else:
                norm.append(math.copysign(math.inf, c) * math.copysign(1.0, total))
        else:
            norm.append(f32(c / total))

    # 3. integral background (cumulative from the right)
    shirley = [0.0] * n
    shirley[n - 1] = counts[n - 1]
    for k in range(n - 2, -1, -1):
        shirley[k] = f32(shirley[k + 1] + counts[k])

    # 4. smoothing
    s = list(counts)
    L = 0
    for k in range(0, 5):
        L = i32(L + trunc_int(s[k]))
    R = 0
    for k in range(1, 6):
        R = i32(R + trunc_int(s[n - k]))
    L = cdiv(i32(9 * L), 50)
    R = cdiv(i32(9 * R), 50)
    for k in range(1, 5):
        s[k] = f32(L + s[k] / 10.0)
        s[n - k] = f32(R + s[n - k] / 10.0)
    P = 0
    p = 0
    for j in range(5, n - 5):
        value = 6 * s[j]
        value = value + 4 * (s[j - 1] + s[j + 1])
        value = value + 2 * (((s[j - 2] + s[j - 3]) + s[j + 2]) + s[j + 3])
        value = value + (((s[j - 4] + s[j - 5]) + s[j + 4]) + s[j + 5])
        value = value / 26
        s[j] = f32(value)
        if s[j] > P:
            P = trunc_int(s[j])
            p = j

    # 5. valley left of the peak (only within the first third)
    V = P
    v = 0
    i = p
    while i < n // 3:
        if s[i] < V:
            V = trunc_int(s[i])
            v = i
        i += 1

    # 6. scale the background and subtract
    factor = f32(s[v] / shirley[v]) if shirley[v] != 0.0 else _ieee_div(s[v], shirley[v])
    if shirley[p] * factor > s[p]:
        factor = f32(s[p] / shirley[p]) if shirley[p] != 0.0 else _ieee_div(s[p], shirley[p])
    shirley = [f32(x * factor) for x in shirley]
    ou = [1.0 if shirley[i] > s[i] else f32(s[i] - shirley[i]) for i in range(n)]
    return ev, norm, shirley, ou, s


def _ieee_div(a, b):
    if a == 0.0 or math.isnan(a) or math.isnan(b):
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


def g(x):
    if math.isnan(x):
        return 'nan'
    return '%g' % x


def project(n, counts, cols):
    ev, norm, shirley, ou, smooth = cols
    out = [
        'QtiPlot 0.8.6 project file ',
        '<windows>\t1',
        '<table>',
        'Tabelle1\t%d\t6\t14.08.2006 13:42:22' % n,
        'geometry\t5\t38\t700\t500\tactive',
        'header\teV[X]\tcounts[Y]\tNormiert[Y]\tShirley[Y]\toU[Y]\tsmooth[Y]\t',
        'ColWidth\t100\t100\t100\t100\t100\t100\t',
        '<com>',
        '</com>',
        'ColType\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t',
        'Comments\t\t\t\t\t\t\t',
        'Windowlabel\t\tkanwand',
        '<data>',
    ]
    for i in range(n):
        out.append('\t'.join([str(i), g(ev[i]), g(counts[i]), g(norm[i]),
                              g(shirley[i]), g(ou[i]), g(smooth[i])]))
    out += ['</data>', '</table>', '<log>', '</log>']
    return ''.join(line + '\r\n' for line in out).encode('ascii')


def main(argv):
    if len(argv) != 2:
        sys.stderr.write('usage: recompute.py FILE.VIR > OUT.qti\n')
        return 2
    n, counts, header, _texts = read_vir(argv[1])
    cols = compute(n, counts, header)
    sys.stdout.buffer.write(project(n, counts, cols))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
