#!/usr/bin/env python3
"""Makes up the files the benchmarks pack and extract: many small files and a few large ones.

Every file is log-like text lines ("2024-03-01 12:MM:SS <word> <word> id=<hex> took <n> ms")
mixed half and half with base64 lines of 48 random bytes, cut to the file's size: they pack,
but not trivially. One random generator, seeded with --seed, makes all of it, the small files
first and in order, then the large ones, so the same arguments always give the same bytes.
The benchmarks make their archives and payloads from these files once and reuse them, and
their published figures were measured on exactly these bytes: a change to what this writes
for given arguments makes new figures incomparable with those. Add a layout rather than
change one.

Small files are 1024 to 4096 bytes each (uniform); file i of --small-count goes where
--small-layout says (folder numbers two digits, file numbers four):

  plain     small/Dir<i/100>/File<i>.txt: a hundred files a folder
  product   every fifth file (i % 5 == 0) with the programs (the payload's KCore.pak),
            product/Docs/Topic<i/250>/Part<i%3>/Page<i>.txt; the rest with the data
            (KData.pak), data/Data/Corpus/Dir<i/200>/Sub<i%4>/Page<i>.txt

The large files are <--large-dir>/Part<i>.bin, --large-bytes each, made a mebibyte of text at
a time.
"""
import argparse
import base64
import os
import random

SMALL_MIN_BYTES = 1024
SMALL_MAX_BYTES = 4096
CHUNK_BYTES = 1 << 20
WORDS = ("index dictionary entry meaning phrase example source volume page section word "
         "grammar noun verb adjective plural root pronunciation usage note").split()


def text(rng, size):
    """size bytes of log-like lines and base64 lines, the last one cut short."""
    lines, length = [], 0
    while length < size:
        if rng.random() < 0.5:
            line = "2024-03-01 12:%02d:%02d %-11s %-13s id=%08x took %d ms\n" % (
                rng.randrange(60), rng.randrange(60), rng.choice(WORDS), rng.choice(WORDS),
                rng.getrandbits(32), rng.randrange(1000))
        else:
            line = base64.b64encode(rng.randbytes(48)).decode() + "\n"
        lines.append(line)
        length += len(line)
    return "".join(lines).encode()[:size]


def plain_path(i):
    return os.path.join("small", "Dir%02d" % (i // 100), "File%04d.txt" % i)


def product_path(i):
    if i % 5 == 0:  # with the programs
        folder = os.path.join("product", "Docs", "Topic%02d" % (i // 250), "Part%d" % (i % 3))
    else:  # with the data
        folder = os.path.join("data", "Data", "Corpus", "Dir%02d" % (i // 200), "Sub%d" % (i % 4))
    return os.path.join(folder, "Page%04d.txt" % i)


SMALL_LAYOUTS = {"plain": plain_path, "product": product_path}


def count(value):
    number = int(value)
    if number < 0:
        raise argparse.ArgumentTypeError("must not be negative: %s" % value)
    return number


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, metavar="DIR",
                        help="the folder the files go into (made when missing)")
    parser.add_argument("--seed", required=True, type=int,
                        help="seed of the random generator that makes all the contents")
    parser.add_argument("--small-count", required=True, type=count, metavar="N",
                        help="how many small files")
    parser.add_argument("--small-layout", required=True, choices=sorted(SMALL_LAYOUTS),
                        help="where the small files go and their names (see above)")
    parser.add_argument("--large-count", required=True, type=count, metavar="N",
                        help="how many large files")
    parser.add_argument("--large-bytes", required=True, type=count, metavar="N",
                        help="the size of each large file in bytes")
    parser.add_argument("--large-dir", required=True, metavar="PATH",
                        help="the folder of the large files, relative to --out (made even "
                        "when there are none)")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    small_path = SMALL_LAYOUTS[args.small_layout]
    for i in range(args.small_count):
        path = os.path.join(args.out, small_path(i))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        size = rng.randint(SMALL_MIN_BYTES, SMALL_MAX_BYTES)
        with open(path, "wb") as f:
            f.write(text(rng, size))

    folder = os.path.join(args.out, args.large_dir)
    os.makedirs(folder, exist_ok=True)
    for i in range(args.large_count):
        with open(os.path.join(folder, "Part%d.bin" % i), "wb") as f:
            left = args.large_bytes
            while left > 0:
                chunk = text(rng, min(left, CHUNK_BYTES))
                f.write(chunk)
                left -= len(chunk)


if __name__ == "__main__":
    main()
