#!/usr/bin/env python3
"""Writes COUNT filings made from the samples with random changes into OUT/NNNN/<BAN>.C01,
the same files for the same SEED: lines dropped, doubled or swapped, fields changed, cut or
widened, other line ends, a byte-order mark, code page 950 text, stray bytes."""
import os
import random
import sys

PLAIN = ["clean", "rule-errors", "format-errors", "fatal"]
WORDS = ["樂筆科技股份有限公司", "陳美玲", "林志豪", "臺北市", "專利", "ＡＢＣ", "測試", "一二三",
         "A123456789", "B120000008", "F131104093", "00012345", "114", "113", "0", "12.5", "-3",
         "99999999999", "", " ", "|", "1.", "02-23456789", "許功蓋"]


def mutate_field(fields, rng):
    i = rng.randrange(len(fields))
    f = fields[i]
    op = rng.randrange(7)
    if op == 0 and f:
        pos = rng.randrange(len(f))
        f = f[:pos] + rng.choice("0123456789AZ ") + f[pos + 1:]
    elif op == 1:
        f = rng.choice(WORDS)
    elif op == 2:
        f = f[: rng.randrange(len(f) + 1)]
    elif op == 3:
        f = f * rng.randint(2, 6)
    elif op == 4:
        del fields[i]
        return
    elif op == 5:
        fields.insert(i, rng.choice(WORDS))
        return
    else:
        f = str(rng.randint(-10, 200000))
    fields[i] = f


def make(rng, bases):
    name = rng.choice(PLAIN)
    lines = list(bases[name])
    for _ in range(rng.randint(0, 6)):
        if not lines:
            break
        op = rng.randrange(6)
        i = rng.randrange(len(lines))
        if op == 0:
            del lines[i]
        elif op == 1:
            lines.insert(i, lines[i])
        elif op == 2:
            j = rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif op == 3:
            lines.insert(i, "")
        else:
            fields = lines[i].split("|")
            mutate_field(fields, rng)
            lines[i] = "|".join(fields)
    # Now and then a longer filing: more cards like the last one.
    if lines and rng.random() < 0.2:
        lines += [lines[-1]] * rng.randint(1, 300)
    eol = rng.choice(["\r\n"] * 6 + ["\n", "\r"])
    text = eol.join(lines) + (eol if rng.random() < 0.9 else "")
    data = None
    if rng.random() < 0.1:
        try:
            data = text.encode("cp950")
        except UnicodeEncodeError:
            data = None
    if data is None:
        data = text.encode("utf-8")
    if rng.random() < 0.07:
        data = b"\xef\xbb\xbf" + data
    if data and rng.random() < 0.05:
        pos = rng.randrange(len(data))
        data = data[:pos] + bytes([rng.choice([0x00, 0x1a, 0x80, 0xff, 0xa4])]) + data[pos:]
    ban = "76397250" if rng.random() < 0.9 else rng.choice(["12345675", "00000000", "7639725"])
    return ban, data


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: random_filings.py SAMPLES COUNT SEED OUT")
    samples, count, seed, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    bases = {}
    for name in PLAIN:
        with open(os.path.join(samples, name, "76397250.C01"), encoding="utf-8") as f:
            bases[name] = f.read().splitlines()
    rng = random.Random(seed)
    for n in range(count):
        ban, data = make(rng, bases)
        folder = os.path.join(out, "%04d" % n)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, ban + ".C01"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
