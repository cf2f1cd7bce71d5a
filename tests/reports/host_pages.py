#!/usr/bin/env python3
"""The pages the Windows report tests left for the host: each REQUEST.json beside its PDF says
which page to render with the host's poppler (pdftoppm) and what it must show (see
expectPageLook in PdfClients.h). Fails with one line per page that does not.
    host_pages.py FOLDER"""
import json
import pathlib
import subprocess
import sys
import tempfile


def read_pgm(path):
    data = path.read_bytes()
    fields, pos = [], 0
    while len(fields) < 4:  # P5 width height maxval, then one byte of white space
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P5" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit grey PGM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height]


def check(folder, request):
    what = request["what"]
    with tempfile.TemporaryDirectory() as work:
        out = pathlib.Path(work) / "page"
        args = ["pdftoppm", "-f", str(request["page"]), "-l", str(request["page"]), "-r", str(request["dpi"]),
                "-gray", "-singlefile"]
        if request["password"]:
            args += ["-upw", request["password"]]
        done = subprocess.run(args + [str(folder / request["pdf"]), str(out)], capture_output=True, text=True)
        if done.returncode != 0:
            return [f"{what}: poppler cannot render it: {done.stderr.strip()}"]
        width, height, grey = read_pgm(out.with_suffix(".pgm"))

    def dark(x, y):
        return 0 <= x < width and 0 <= y < height and grey[y * width + x] < 128

    faults = []
    if request["size"] and [width, height] != request["size"]:
        faults.append(f"{what}: {width} x {height} pixels, not {request['size'][0]} x {request['size'][1]}")
    ink = sum(1 for v in grey if v < 230)
    if ink < request["minInk"]:
        faults.append(f"{what}: {ink} pixels of ink, fewer than {request['minInk']}")
    for group in request["dark"]:
        if not any(dark(x, y) for x, y in group):
            faults.append(f"{what}: no dark pixel near ({group[0][0]}, {group[0][1]})")
    for x, y in request["light"]:
        if dark(x, y):
            faults.append(f"{what}: dark at ({x}, {y})")
    return faults


def main():
    folder = pathlib.Path(sys.argv[1])
    requests = sorted(folder.glob("*.json")) if folder.is_dir() else []
    if not requests:
        print(f"host_pages: no pages in {folder}: the report tests left none to look at")
        return 1
    faults = []
    for path in requests:
        faults += check(folder, json.loads(path.read_text(encoding="utf-8")))
    for fault in faults:
        print(fault)
    print(f"host_pages: {len(requests)} pages rendered, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
