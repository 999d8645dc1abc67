#!/usr/bin/env python3
"""The installation benchmark's figures and chart, from the lines its runs printed.

    bench-install-report.py --results DIR --payload DIR --peer FILE --out DIR

DIR holds setup-wizard-full.txt, setup-unattended-full.txt, setup-unattended-full-unrecorded.txt
(the same payload without Setup.ini's sizes and digests), setup-wizard-quarter.txt,
bare-full.txt, bare-quarter.txt, peer-full.txt (lines "RESULT <role> key=value ...") and
machine.txt, as tools/bench-install.sh leaves them. Setup's lines carry the installation's steps
as setup's own log timed them (tests/bench/setup_log_steps.h). Writes OUT/figures.txt (also
printed) and OUT/chart.png: the median times of setup.exe through its wizard and unattended
(each split into the three archives, the rest of its work and its fixed waits), the bare library
loop and the peer installer.
"""
import argparse
import os
import statistics
import sys

from PIL import Image, ImageDraw, ImageFont

# Setup's fixed waits on a fresh prefix (1000 ms after CompMod.pak, 500 ms with both bars full)
# come with every setup line as "fixed"; the goals are reported, not enforced.
GOAL_BARE = 0.80
GOAL_PEER = 0.45
# Setup's peak memory counts as not growing while the full payload's stays within this share
# of the quarter payload's.
GOAL_GROWTH = 0.10
# A whole unattended installation with the payload's sizes and digests in Setup.ini against the
# same run without them.
GOAL_PAYLOAD_CHECK = 1.03
MIB = 1024 * 1024  # memory
MB = 1000 * 1000  # sizes of files

# The steps of setup's table: the key of its lines, its label, and the key of the archive's own
# figure when it has one.
STEPS = [
    ("capture", "capture components: test for an older set", None),
    ("compmod", "CompMod.pak (its own figure)", "compmod_own"),
    (None, "fixed wait after CompMod.pak", None),
    ("registrations", "registrations (3 servers, regsvr32)", None),
    ("copies", "copies (Setup.ini, unrar.dll)", None),
    ("kcore", "KCore.pak (its own figure)", "kcore_own"),
    ("kdata", "KData.pak (its own figure)", "kdata_own"),
    ("records", "links, Config.INI, registry", None),
    (None, "fixed wait with both bars full", None),
    ("flist", "finish page and FList.txt", None),
]
FIXED_STEPS = {"fixed wait after CompMod.pak": 1.0, "fixed wait with both bars full": 0.5}


def read_results(path, role, runs_wanted="timed"):
    """The RESULT lines of `role` in `path`: "timed" leaves out run 0 (the untimed run that fills
    the file cache), "untimed" answers only run 0."""
    runs = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            if len(words) < 2 or words[0] != "RESULT" or words[1] != role:
                continue
            fields = dict(word.split("=", 1) for word in words[2:] if "=" in word)
            if (fields.get("run") == "0") != (runs_wanted == "untimed"):
                continue
            runs.append(fields)
    if not runs:
        sys.exit(f"bench-install-report: no {runs_wanted} '{role}' runs in {path}")
    return runs


def times(runs, key="seconds"):
    values = sorted(float(run[key]) for run in runs)
    return values[0], statistics.median(values), len(values)


def median(runs, key):
    return statistics.median(float(run[key]) for run in runs)


def archives(run):
    """The three archives in setup, line to line."""
    return float(run["compmod"]) + float(run["kcore"]) + float(run["kdata"])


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


def chart(path, product_mb, setups, bare_median, peer_median):
    """`setups`: (label, median total, median of the three archives, fixed waits) each."""
    left, right, top, row = 230, 80, 50, 70
    width, height = 760, top + (len(setups) + 2) * row + 30
    image = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(image)
    text, small = font(15), font(13)
    draw.text((20, 14),
              f"Installation of the same {product_mb:.0f} MB product, median of 3 runs (seconds)",
              fill="black", font=text)
    longest = max([total for _, total, _, _ in setups] + [bare_median, peer_median])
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

    y = top
    for label, total, unpacking, fixed in setups:
        rest = max(0.0, total - fixed - unpacking)
        bar(y, label, [(unpacking, "#2f6db5"), (rest, "#8fb3e0"), (fixed, "#f2b134")])
        y += row
    bar(y, "bare unrar.dll loop", [(bare_median, "#5a9e4b")])
    bar(y + row, "NSIS installer (/S)", [(peer_median, "#a0a0a0")])
    legend_y = y + 2 * row + 5
    for x, colour, label in ((20, "#2f6db5", "setup: the three archives"),
                             (230, "#8fb3e0", "setup: the rest of its work"),
                             (460, "#f2b134", "setup: fixed waits")):
        draw.rectangle([x, legend_y, x + 14, legend_y + 14], fill=colour, outline="black")
        draw.text((x + 20, legend_y - 1), label, fill="black", font=small)
    image.save(path, optimize=True)


def payload_check_lines(recorded, unrecorded, wizard):
    """The payload test's comparison with Setup.ini's sizes and digests: its time as setup's log
    gives it, and a whole unattended run (log start to its exit code) with the keys against the
    same run without them, round by round."""
    checks = [float(run["payload_check"]) for run in recorded + wizard
              if run.get("payload_recorded") == "1"]
    if not checks or not unrecorded:
        return ["Payload check: no runs with and without Setup.ini's sizes and digests"]
    with_keys = [float(run["exit_at"]) for run in recorded]
    without = [float(run["exit_at"]) for run in unrecorded]
    rounds = statistics.median(a / b for a, b in zip(with_keys, without))
    middle = statistics.median(with_keys) / statistics.median(without)
    return [
        "Payload check (sizes, then SHA-256 of the 9 recorded files, by setup's log):",
        f"  {'time of the check, best and median':<52} best {min(checks):7.3f} s   "
        f"median {statistics.median(checks):7.3f} s",
        f"  {'unattended run, log start to exit code, with keys':<52} "
        f"best {min(with_keys):7.3f} s   median {statistics.median(with_keys):7.3f} s",
        f"  {'the same payload without the keys':<52} "
        f"best {min(without):7.3f} s   median {statistics.median(without):7.3f} s",
        f"  {'with / without (best, median, rounds)':<52} {min(with_keys) / min(without):5.3f}, "
        f"{middle:5.3f}, {rounds:5.3f}   goal <= {GOAL_PAYLOAD_CHECK:.2f}: "
        f"{verdict(middle <= GOAL_PAYLOAD_CHECK)} (median)",
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--payload", required=True)
    parser.add_argument("--peer", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    res = args.results

    def results(name, role, runs_wanted="timed"):
        return read_results(os.path.join(res, name), role, runs_wanted)

    bare = results("bare-full.txt", "bare")
    bare_quarter = results("bare-quarter.txt", "bare")
    bare_untimed = results("bare-full.txt", "bare", "untimed")
    bare_quarter_untimed = results("bare-quarter.txt", "bare", "untimed")
    peer = results("peer-full.txt", "peer")
    peer_untimed = results("peer-full.txt", "peer", "untimed")
    wizard = results("setup-wizard-full.txt", "setup")
    unattended = results("setup-unattended-full.txt", "setup")
    quarter = results("setup-wizard-quarter.txt", "setup")
    unrecorded = results("setup-unattended-full-unrecorded.txt", "setup")
    with open(os.path.join(res, "machine.txt"), encoding="utf-8") as f:
        machine = f.read().rstrip("\n")

    bare_best, bare_median, n = times(bare)
    peer_best, peer_median, _ = times(peer)
    fixed = float(wizard[0]["fixed"])
    full_mb = int(wizard[0]["bytes"]) / MB
    quarter_mb = int(quarter[0]["bytes"]) / MB
    archive_sizes = {name: os.path.getsize(os.path.join(args.payload, name)) / MB
                     for name in ("CompMod.pak", "KCore.pak", "KData.pak")}

    def row(label, best, median_value, *_):
        return f"  {label:<52} best {best:7.3f} s   median {median_value:7.3f} s"

    # A ratio three ways: best against best, median against median, and the median of each
    # round's own ratio (the script runs setup, the bare loop and the peer in rounds, so a round
    # saw one load of the machine).
    def ratio(label, runs, against, goal):
        best, middle, _ = times(runs, "net")
        against_best, against_median, _ = times(against)
        rounds = statistics.median(float(run["net"]) / float(other["seconds"])
                                   for run, other in zip(runs, against))
        return (f"  {label:<52} {best / against_best:5.2f}, {middle / against_median:5.2f}, "
                f"{rounds:5.2f}   goal <= {goal:.2f}: "
                f"{verdict(middle / against_median <= goal)} (median)")

    def step_row(label, wizard_cell, unattended_cell):
        return f"  {label:<44} {wizard_cell:<20} {unattended_cell}".rstrip()

    def cell(seconds, own=None):
        return f"{seconds:8.3f} s" + (f" ({own:.3f})" if own is not None else "")

    step_rows = []
    for key, label, own in STEPS:
        if key is None:
            step_rows.append(step_row(label, cell(FIXED_STEPS[label]), cell(FIXED_STEPS[label])))
            continue
        step_rows.append(step_row(label, *(
            cell(median(runs, key), median(runs, own) if own else None)
            for runs in (wizard, unattended))))

    def total_row(label, value):
        return step_row(label, cell(value(wizard)), cell(value(unattended)))

    lines = [
        "Installation benchmark (tools/bench-install.sh)",
        machine,
        "",
        f"Product: {wizard[0]['files']} files, {full_mb:.1f} MB installed by setup.exe (its "
        "folder; the shared components go to the system folder); archives "
        + ", ".join(f"{name} {size:.1f} MB" for name, size in archive_sizes.items())
        + f"; peer installer {os.path.getsize(args.peer) / MB:.1f} MB (NSIS, amd64-unicode, "
        "solid LZMA)",
        f"Files written per run: setup.exe {wizard[0]['files']} (+ 7 in the system folder), "
        f"bare loop {bare[0]['files']}, peer {peer[0]['files']}",
        "Every timed run went into a freshly made folder: setup.exe on a fresh copy of a clean "
        "prefix (it makes its folder itself), the bare loop and the peer into a folder made "
        "empty before the run.",
        "Setup's times are its own log's (/LOG=), \"started\" to \"finished\"; while it "
        "installs nothing looks at its windows or the process list (the wizard's driver reads "
        "the log file every 500 ms for its end; the unattended run is only waited for). The "
        "bare loop times itself; it and the peer are only waited for.",
        "",
        f"Times, {n} timed runs each, in rounds (the bare loop and the peer after one untimed "
        "run):",
        row("setup.exe, wizard, \"started\" to \"finished\"", *times(wizard)),
        row("setup.exe, wizard, without the fixed waits", *times(wizard, "net")),
        row("setup.exe, unattended, \"started\" to \"finished\"", *times(unattended)),
        row("setup.exe, unattended, without the fixed waits", *times(unattended, "net")),
        row("setup.exe, unattended, process start to end", *times(unattended, "process_seconds")),
        f"    fixed waits in each                                {fixed:.3f} s (1.0 s after "
        "CompMod.pak, 0.5 s with both bars full)",
        row("bare unrar.dll loop, 3 archives", bare_best, bare_median),
        row("  the same, process start to end", *times(bare, "process_seconds")),
        row("peer installer /S, process start to end", peer_best, peer_median),
        row("setup.exe, wizard, quarter payload, without waits", *times(quarter, "net")),
        row("bare unrar.dll loop, quarter payload", *times(bare_quarter)),
        "",
        "Setup's steps by its log (medians of each step; an archive's own figure in brackets):",
        step_row("step", f"{'wizard':>10}", f"{'unattended':>10}"),
        *step_rows,
        total_row("\"started\" to \"finished\"", lambda runs: median(runs, "seconds")),
        total_row("without the fixed waits", lambda runs: median(runs, "net")),
        total_row("  of which the three archives", lambda runs: statistics.median(
            archives(run) for run in runs)),
        total_row("  of which the rest", lambda runs: statistics.median(
            float(run["net"]) - archives(run) for run in runs)),
        "",
        "Ratios (best, median, median of the rounds' own ratios):",
        ratio("setup (wizard) without waits / bare loop", wizard, bare, GOAL_BARE),
        ratio("setup (unattended) without waits / bare loop", unattended, bare, GOAL_BARE),
        ratio("setup (wizard) without waits / peer installer", wizard, peer, GOAL_PEER),
        ratio("setup (unattended) without waits / peer installer", unattended, peer, GOAL_PEER),
        f"  {'bare loop / peer installer':<52} {bare_best / peer_best:5.2f}, "
        f"{bare_median / peer_median:5.2f}",
        "",
        *payload_check_lines(unattended, unrecorded, wizard),
        "",
        "Peak working set (highest of the runs), full and quarter payload:",
        f"  {'':<40} {full_mb:5.0f} MB product {quarter_mb:5.0f} MB product",
        f"  {'setup.exe (wizard, at its finish page)':<40} {peak(wizard):8.1f} MiB   "
        f"{peak(quarter):8.1f} MiB  ({(peak(wizard) / peak(quarter) - 1) * 100:+.1f} %)",
        f"  {'bare loop (its own reading)':<40} {peak(bare):8.1f} MiB   "
        f"{peak(bare_quarter):8.1f} MiB",
        f"  {'  read from outside (untimed run)':<40} "
        f"{peak(bare_untimed, 'peak_outside'):8.1f} MiB   "
        f"{peak(bare_quarter_untimed, 'peak_outside'):8.1f} MiB",
        f"  {'setup.exe above the bare loop':<40} {peak(wizard) - peak(bare):8.1f} MiB   "
        f"{peak(quarter) - peak(bare_quarter):8.1f} MiB",
        f"  {'peer installer (untimed run)':<40} {peak(peer_untimed):8.1f} MiB",
        f"  setup's peak memory not growing with the payload (full within "
        f"{GOAL_GROWTH * 100:.0f} % of quarter): "
        f"{verdict(peak(wizard) / peak(quarter) - 1 <= GOAL_GROWTH)}",
    ]
    figures = "\n".join(lines) + "\n"
    with open(os.path.join(args.out, "figures.txt"), "w", encoding="utf-8") as f:
        f.write(figures)
    sys.stdout.write(figures)
    setups = [(label, median(runs, "seconds"),
               statistics.median(archives(run) for run in runs), fixed)
              for label, runs in (("setup.exe, wizard", wizard),
                                  ("setup.exe, unattended", unattended))]
    chart(os.path.join(args.out, "chart.png"), full_mb, setups, bare_median, peer_median)


if __name__ == "__main__":
    main()
