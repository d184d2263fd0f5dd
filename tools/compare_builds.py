#!/usr/bin/env python3
"""Runs two builds of kanwand over the same inputs and compares, for each
input, the standard output, the standard error, the exit status and every
file the run leaves beside its input (the project), byte for byte.

    python3 tools/compare_builds.py [--mask WHAT,...] OLD_TOOL NEW_TOOL [INPUT_DIR ...]

--mask leaves out of the comparison of the projects what a change is meant
to change: `table-dates`, the date of each table window (its header line
after the name, rows and columns); `profiles-scale`, the scale lines of the
profiles' graph (a graph window whose plot title starts with "Profile") and
the place of its legend, which stands at the top of the scale;
`composition`, the folder "Zusammensetzung" of the new build's projects
(and its windows in the count, the next folder shown on opening in its
place) and the blocks on the composition in its report.

The inputs are every file under the given folders (default: the shared
VAMAS files and the shared files of other formats, ../shared/vamas and
../shared/formats beside the repository), the sample, the test files of
tests/formats/, .VIR files made by bench/make_vir.py, and damaged copies of
each: cut short at a quarter, half, three quarters and one byte before the
end, every LF made CR LF, only the first 16 and 200 bytes. Besides: an
empty file, a directory in the file's place, a missing file, a file that
cannot be read (/proc/self/mem), one of size 0 that holds text
(/proc/version), a name completed by the tool and two arguments. Both builds are
started under the name kanwand, which a .VIR file's project shows. Each run starts in a folder of its own that holds
only its input, under the same name for both builds, with no standard input.

Prints one line per difference and then "N inputs, D differences"; the
exit status is 1 when there is a difference.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def damaged(name, data):
    """The damaged copies of one input: (name, bytes) pairs."""
    out = []
    for num, den in ((1, 4), (1, 2), (3, 4)):
        out.append(("cut%d_%d-%s" % (num, den, name), data[: len(data) * num // den]))
    if data:
        out.append(("cutlast-" + name, data[:-1]))
    if b"\n" in data:
        out.append(("crlf-" + name, data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")))
    out.append(("first16-" + name, data[:16]))
    out.append(("first200-" + name, data[:200]))
    return out


def inputs(folders, work):
    """(label, name, bytes or None for a directory, argv tail) of every case."""
    cases = []
    files = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            for n in sorted(names):
                files.append(os.path.join(root, n))
    files.sort()
    for path in files:
        data = open(path, "rb").read()
        base = os.path.basename(path)
        label = os.path.relpath(path, os.path.commonpath([path, REPO]) if path.startswith(REPO) else os.path.dirname(os.path.dirname(path)))
        cases.append((label, base, data, [base]))
        for dname, dbytes in damaged(base, data):
            cases.append((label + " [" + dname.split("-")[0] + "]", dname, dbytes, [dname]))
    # Generated .VIR files.
    for channels, extra in ((1, []), (2, []), (401, []), (4096, ["--start", "300", "--end", "280"]),
                            (100000, []), (1000000, ["--seed", "7"])):
        out = os.path.join(work, "gen%d.VIR" % channels)
        subprocess.run([sys.executable, os.path.join(REPO, "bench", "make_vir.py"), str(channels), out] + extra,
                       check=True)
        data = open(out, "rb").read()
        cases.append(("make_vir %d %s" % (channels, " ".join(extra)), "gen%d.VIR" % channels, data,
                      ["gen%d.VIR" % channels]))
        if channels <= 100000:
            for dname, dbytes in damaged("gen%d.VIR" % channels, data):
                cases.append(("make_vir %d [%s]" % (channels, dname.split("-")[0]), dname, dbytes, [dname]))
    cases.append(("empty file", "empty.VIR", b"", ["empty.VIR"]))
    cases.append(("directory in the file's place", "dir.VIR", None, ["dir.VIR"]))
    cases.append(("missing file", None, None, ["missing.VIR"]))
    if os.path.exists("/proc/self/mem"):
        # A file that opens but cannot be read, and one of size 0 that holds text.
        cases.append(("read error (/proc/self/mem)", "mem.VIR", "/proc/self/mem", ["mem.VIR"]))
        cases.append(("size 0 with text (/proc/version)", "version.VIR", "/proc/version", ["version.VIR"]))
    probe = open(os.path.join(REPO, "examples", "probe.VIR"), "rb").read()
    cases.append(("name completed", "probe.VIR", probe, ["probe"]))
    cases.append(("two arguments", "probe.VIR", probe, ["probe.VIR", "x"]))
    return cases


def masked(data, masks):
    """The project text with what `masks` names replaced by a mark."""
    if not masks:
        return data
    if "table-dates" in masks:
        data = re.sub(rb"(<table>\r\n[^\t\r\n]*\t\d+\t\d+\t)[^\r\n]*", rb"\1DATE", data)
    if "profiles-scale" in masks:
        def graph(m):
            text = m.group(0)
            if re.search(rb"\r\nPlotTitle\tProfile", text):
                text = re.sub(rb"\r\nscale\t[^\r\n]*", b"\r\nscale\tMASKED", text)
                # The legend stands at the top of the scale.
                text = re.sub(rb"\r\nLegend\t[^\t]*\t[^\t]*\t", b"\r\nLegend\tX\tY\t", text)
            return text
        data = re.sub(rb"<multiLayer>.*?</multiLayer>", graph, data, flags=re.S)
    if "composition" in masks:
        m = re.search(rb"<folder>\tZusammensetzung\t.*?</folder>\r\n", data, flags=re.S)
        if m:
            folder = m.group(0)
            windows = folder.count(b"<table>\r\n") + folder.count(b"<multiLayer>")
            data = data[: m.start()] + data[m.end():]
            data = re.sub(rb"<windows>\t(\d+)", lambda w: b"<windows>\t%d" % (int(w.group(1)) - windows), data, 1)
            data = re.sub(rb"(<folder>\t[^\r\n]*)", rb"\1\tcurrent", data, 1)
    return data


def without_composition(report):
    """The report without its blocks on the composition."""
    rule = b"-" * 60
    return re.sub(re.escape(rule) + rb"\nZusammensetzung in Atom-%.*?\n" + re.escape(rule) + rb"\n", b"", report,
                  flags=re.S)


def run(tool, case, work):
    """stdout, stderr, status and the folder's files after one run."""
    _, name, data, args = case
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    if name is not None:
        if data is None:
            os.makedirs(os.path.join(work, name))
        elif isinstance(data, str):
            os.symlink(data, os.path.join(work, name))
        else:
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
    # The tool names itself by argv[0] in a .VIR file's project: the same
    # for both builds.
    p = subprocess.run(["kanwand"] + args, executable=tool, cwd=work, stdin=subprocess.DEVNULL, capture_output=True)
    files = {}
    for root, _, names in os.walk(work):
        for n in names:
            path = os.path.join(root, n)
            if not os.path.islink(path):
                files[os.path.relpath(path, work)] = open(path, "rb").read()
    return p.stdout, p.stderr, p.returncode, files


def main():
    args = sys.argv[1:]
    masks = set()
    if args and args[0].startswith("--mask"):
        value = args[0].split("=", 1)[1] if "=" in args[0] else args.pop(1) if len(args) > 1 else ""
        args.pop(0)
        masks = set(value.split(","))
        unknown = masks - {"table-dates", "profiles-scale", "composition"}
        if unknown:
            sys.exit("unknown --mask: " + ",".join(sorted(unknown)))
    if len(args) < 2:
        sys.exit(__doc__)
    old, new = os.path.abspath(args[0]), os.path.abspath(args[1])
    shared = os.path.join(os.path.dirname(REPO), "shared")
    if not os.path.isdir(shared):
        shared = "/work/shared"
    folders = args[2:] or [os.path.join(shared, "vamas"), os.path.join(shared, "formats"),
                               os.path.join(REPO, "tests", "formats"), os.path.join(REPO, "examples")]
    differences = 0
    with tempfile.TemporaryDirectory(prefix="kanwand-compare-") as tmp:
        cases = inputs(folders, tmp)
        for case in cases:
            a = run(old, case, os.path.join(tmp, "a"))
            b = run(new, case, os.path.join(tmp, "b"))
            a = a[:3] + ({n: masked(d, masks) for n, d in a[3].items()},)
            b = b[:3] + ({n: masked(d, masks) for n, d in b[3].items()},)
            if "composition" in masks:
                b = (without_composition(b[0]),) + b[1:]
            for what, x, y in zip(("stdout", "stderr", "status", "files"), a, b):
                if x != y:
                    differences += 1
                    print("DIFFERENT %s: %s" % (what, case[0]))
        print("%d inputs, %d differences" % (len(cases), differences))
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
