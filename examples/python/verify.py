#!/usr/bin/env python3
"""Verifies each filing named on the command line through the C interface with ctypes and
prints its outcome; with --json, its JSON report instead, one object a line. With --van-stdin
the VAN of sealed filings is the first line of standard input."""
import ctypes
import json
import sys

lib = ctypes.CDLL("libquillon.so.1")
lib.quillon_version.restype = ctypes.c_char_p
lib.quillon_verify_file.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
lib.quillon_verify_file.restype = ctypes.c_int
lib.quillon_free.argtypes = [ctypes.c_void_p]


def verify(path, van=None):
    """The exit status and the JSON report of one filing."""
    out = ctypes.c_void_p()
    status = lib.quillon_verify_file(path.encode(), van.encode() if van else None, ctypes.byref(out))
    try:
        text = ctypes.string_at(out.value).decode("utf-8") if out.value else "{}"
    finally:
        lib.quillon_free(out)
    return status, text


def main(args):
    as_json = "--json" in args
    van = sys.stdin.readline().rstrip("\r\n") if "--van-stdin" in args else None
    worst = 0
    for path in (a for a in args if not a.startswith("--")):
        status, text = verify(path, van)
        print(text if as_json else f"{path}: {json.loads(text)['outcome']}")
        worst = max(worst, status)
    return worst


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
