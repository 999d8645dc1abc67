#!/usr/bin/env python3
"""The installation benchmark's figures and chart, from the lines its runs printed.

    bench-install-report.py --results DIR --payload DIR --peer FILE --out DIR

DIR holds setup-full.txt, setup-quarter.txt, bare-full.txt, bare-quarter.txt, peer-full.txt
(lines "RESULT <role> key=value ...") and machine.txt, as tools/bench-install.sh leaves them. Writes OUT/figures.txt (also printed)
and OUT/chart.png: the median times of setup.exe (its fixed waits as a part of their own), the
bare library loop and the peer installer.
"""
import argparse
import os
import statistics
import sys

from PIL import Image, ImageDraw, ImageFont

# The installation's fixed waits on a fresh system: 1000 ms once the shared components are
# unpacked, before their servers are registered, and 500 ms with both bars full before the
# finish page. The capture components' two 1000 ms waits come only when an older set of
# them is installed, which a fresh prefix never has.
FIXED_WAITS = 1.5
GOAL_BARE = 1.15
GOAL_PEER = 0.55
# Setup's peak memory counts as not growing while the full payload's stays within this share
# of the quarter payload's.
GOAL_GROWTH = 0.10
MIB = 1024 * 1024  # memory
MB = 1000 * 1000  # sizes of files


def read_results(path, role, timed_only=True):
    runs = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            if len(words) < 2 or words[0] != "RESULT" or words[1] != role:
                continue
            fields = dict(word.split("=", 1) for word in words[2:] if "=" in word)
            if timed_only and fields.get("run") == "0":
                continue  # the untimed run that fills the file cache
            runs.append(fields)
    if not runs:
        sys.exit(f"bench-install-report: no timed '{role}' runs in {path}")
    return runs


def times(runs, key="seconds"):
    values = sorted(float(run[key]) for run in runs)
    return values[0], statistics.median(values), len(values)


def peak(runs, key="peak"):
    return max(int(run[key]) for run in runs) / MIB


def verdict(met):
    return "met" if met else "NOT met"


def font(size):
    for path in ("/usr/share/wine/fonts/tahoma.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def chart(path, product_mb, setup_median, bare_median, peer_median):
    width, height = 720, 300
    left, right, top, row = 190, 80, 50, 70
    image = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(image)
    text, small = font(15), font(13)
    draw.text((20, 14),
              f"Installation of the same {product_mb:.0f} MB product, median of 3 runs (seconds)",
              fill="black", font=text)
    longest = max(setup_median, bare_median, peer_median)
    scale = (width - left - right) / longest

    def bar(y, label, parts):
        draw.text((20, y + 12), label, fill="black", font=text)
        x = left
        for seconds, colour in parts:
            w = max(1, round(seconds * scale))
            draw.rectangle([x, y, x + w, y + 40], fill=colour, outline="black")
            x += w
        total = sum(seconds for seconds, _ in parts)
        draw.text((x + 6, y + 12), f"{total:.2f}", fill="black", font=text)

    working = max(0.0, setup_median - FIXED_WAITS)
    bar(top, "setup.exe", [(working, "#2f6db5"), (min(FIXED_WAITS, setup_median), "#f2b134")])
    bar(top + row, "bare unrar.dll loop", [(bare_median, "#5a9e4b")])
    bar(top + 2 * row, "NSIS installer (/S)", [(peer_median, "#a0a0a0")])
    legend_y = top + 3 * row + 5
    for x, colour, label in ((left, "#2f6db5", "setup without fixed waits"),
                             (left + 250, "#f2b134", f"setup's fixed waits ({FIXED_WAITS:.1f} s)")):
        draw.rectangle([x, legend_y, x + 14, legend_y + 14], fill=colour, outline="black")
        draw.text((x + 20, legend_y - 1), label, fill="black", font=small)
    image.save(path, optimize=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--payload", required=True)
    parser.add_argument("--peer", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    res = args.results

    bare = read_results(os.path.join(res, "bare-full.txt"), "bare")
    bare_quarter = read_results(os.path.join(res, "bare-quarter.txt"), "bare")
    peer = read_results(os.path.join(res, "peer-full.txt"), "peer")
    setup = read_results(os.path.join(res, "setup-full.txt"), "setup")
    quarter = read_results(os.path.join(res, "setup-quarter.txt"), "setup")
    with open(os.path.join(res, "machine.txt"), encoding="utf-8") as f:
        machine = f.read().rstrip("\n")

    setup_best, setup_median, n = times(setup)
    bare_best, bare_median, _ = times(bare)
    peer_best, peer_median, _ = times(peer)
    quarter_best, quarter_median, _ = times(quarter)
    bare_process_best, bare_process_median, _ = times(bare, "process_seconds")
    net_best, net_median = setup_best - FIXED_WAITS, setup_median - FIXED_WAITS
    ratio_bare = (net_best / bare_best, net_median / bare_median)
    ratio_peer = (net_best / peer_best, net_median / peer_median)
    peak_setup, peak_quarter = peak(setup), peak(quarter)
    growth = peak_setup / peak_quarter - 1
    full_mb = int(setup[0]["bytes"]) / MB
    quarter_mb = int(quarter[0]["bytes"]) / MB
    archives = {name: os.path.getsize(os.path.join(args.payload, name)) / MB
                for name in ("CompMod.pak", "KCore.pak", "KData.pak")}

    def row(label, best, median):
        return f"  {label:<40} best {best:7.3f} s   median {median:7.3f} s"

    lines = [
        "Installation benchmark (tools/bench-install.sh)",
        machine,
        "",
        f"Product: {setup[0]['files']} files, {int(setup[0]['bytes']) / MB:.1f} MB installed by "
        f"setup.exe (its folder; the shared components go to the system folder); archives "
        + ", ".join(f"{name} {size:.1f} MB" for name, size in archives.items())
        + f"; peer installer {os.path.getsize(args.peer) / MB:.1f} MB (NSIS, amd64-unicode, "
        "solid LZMA)",
        f"Files written per run: setup.exe {setup[0]['files']} (+ 7 in the system folder), "
        f"bare loop {bare[0]['files']}, peer {peer[0]['files']}",
        "Every timed run went into a freshly made folder: setup.exe on a fresh copy of a clean "
        "prefix (it makes its folder itself), the bare loop and the peer into a folder made "
        "empty before the run.",
        "",
        f"Times, {n} timed runs each (the bare loop and the peer after one untimed run):",
        row("setup.exe, Next to finish page", setup_best, setup_median),
        f"    of which fixed waits                 {FIXED_WAITS:.3f} s (1.0 s after CompMod.pak, "
        "0.5 s with both bars full)",
        row("setup.exe without the fixed waits", net_best, net_median),
        *([row("  of which regsvr32.exe running", *times(setup, "regsvr32")[:2])]
          if all("regsvr32" in run for run in setup) else []),
        row("bare unrar.dll loop, 3 archives", bare_best, bare_median),
        row("  the same, process start to end", bare_process_best, bare_process_median),
        row("peer installer /S, process start to end", peer_best, peer_median),
        row("setup.exe, quarter payload", quarter_best, quarter_median),
        row("bare unrar.dll loop, quarter payload", *times(bare_quarter)[:2]),
        "",
        "Ratios (best, median):",
        f"  setup without waits / bare loop          {ratio_bare[0]:.2f}, {ratio_bare[1]:.2f}"
        f"   goal <= {GOAL_BARE:.2f}: {verdict(ratio_bare[1] <= GOAL_BARE)} (median)",
        f"  setup without waits / peer installer     {ratio_peer[0]:.2f}, {ratio_peer[1]:.2f}"
        f"   goal <= {GOAL_PEER:.2f}: {verdict(ratio_peer[1] <= GOAL_PEER)} (median)",
        "",
        "Peak working set (highest of the timed runs), full and quarter payload:",
        f"  {'':<40} {full_mb:5.0f} MB product {quarter_mb:5.0f} MB product",
        f"  {'setup.exe':<40} {peak_setup:8.1f} MiB   {peak_quarter:8.1f} MiB  "
        f"({growth * 100:+.1f} %)",
        f"  {'bare loop':<40} {peak(bare):8.1f} MiB   {peak(bare_quarter):8.1f} MiB",
        f"  {'  its own reading':<40} {peak(bare, 'peak_self'):8.1f} MiB   "
        f"{peak(bare_quarter, 'peak_self'):8.1f} MiB",
        f"  {'setup.exe above the bare loop':<40} {peak_setup - peak(bare):8.1f} MiB   "
        f"{peak_quarter - peak(bare_quarter):8.1f} MiB",
        f"  {'peer installer':<40} {peak(peer):8.1f} MiB",
        f"  setup's peak memory not growing with the payload (full within "
        f"{GOAL_GROWTH * 100:.0f} % of quarter): {verdict(growth <= GOAL_GROWTH)}",
    ]
    figures = "\n".join(lines) + "\n"
    with open(os.path.join(args.out, "figures.txt"), "w", encoding="utf-8") as f:
        f.write(figures)
    sys.stdout.write(figures)
    chart(os.path.join(args.out, "chart.png"), full_mb, setup_median, bare_median, peer_median)


if __name__ == "__main__":
    main()
