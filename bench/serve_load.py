#!/usr/bin/env python3
"""Load on quillon-cli serve over loopback, bounded in time: CLIENTS clients post a mix of
the samples and random small filings for SECONDS; every answer is compared with what
`quillon-cli verify --json` prints for the same file. Prints the throughput beside that of
`quillon-cli verify --jobs` over the same files on the same cores, p50/p99 latency, and the
server's memory at the start and at the end of the run.

usage: serve_load.py QUILLON_CLI SOURCE_DIR [--clients 64] [--seconds 20] [--files 300]
A benchmark, not a test: run it by hand on an otherwise idle machine."""
import argparse
import http.client
import json
import multiprocessing
import os
import random
import resource
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "serve"))
from serve_support import NAME, SAMPLE_VAN, SAMPLES, Server  # noqa: E402

HEAD = "76397250|A000000|樂筆科技股份有限公司|A|03|1|1|財務部|王小明|李大同|02-23456789|臺北市中正區忠孝西路一段1號|02-23456780"


def random_filing(rng):
    """A small filing; some carry rule errors, a few a line of another company."""
    lines = [HEAD]
    rights = rng.randint(0, 4)
    for i in range(1, rights + 1):
        lines.append("76397250|%07d|1|%02d|低功耗感測晶片專利第%d項|經授字第11400012345號|%s|1|114"
                     % (i, i, i, rng.choice(["113", "113", "113", "112"])))
    for i in range(rights + 1, rights + 1 + rng.randint(0, 60)):
        pid = rng.choice(["A123456789"] * 8 + ["A123456788", ""])
        ban = "76397250" if rng.random() > 0.01 else "12345675"
        name = rng.choice(["陳美玲"] * 9 + [""])
        lines.append("%s|%07d|2|%02d|%s|%s|0|12.5|10000|125000|1|10000|0|1|00012345|||"
                     % (ban, i, (i % 4) + 1, name, pid))
    return ("\r\n".join(lines) + "\r\n").encode()


def make_inputs(cli, source, folder, count):
    rng = random.Random(20261229)
    files = []
    for kind in SAMPLES:
        with open(os.path.join(source, "samples", kind, NAME), "rb") as f:
            files.append((f.read(), SAMPLE_VAN if kind.startswith("sealed") else None))
    while len(files) < count:
        files.append((random_filing(rng), None))
    paths = []
    for i, (body, van) in enumerate(files):
        d = os.path.join(folder, "%04d" % i)
        os.mkdir(d)
        with open(os.path.join(d, NAME), "wb") as f:
            f.write(body)
        paths.append(os.path.join(d, NAME))
    # The expected answers, with the file as the service names it.
    expected = []
    for (body, van), path in zip(files, paths):
        p = subprocess.run([cli, "verify", "--json"] + (["--van-stdin"] if van else []) + [NAME],
                           cwd=os.path.dirname(path), input=(van + "\n").encode() if van else None,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        expected.append(p.stdout)
    return files, paths, expected


def cli_rate(cli, paths, cores):
    """Files a second of one batch over the plain files, and its CPU time a file."""
    plain = [p for p in paths if b"76397250|" in open(p, "rb").read(9)]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    subprocess.run([cli, "verify", "--json", "--jobs", str(cores)] + plain,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return len(plain) / wall, cpu / len(plain)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def client_process(port, files, expected, threads, seconds, offset, queue):
    latencies, wrong, unexpected = [], 0, 0
    lock = threading.Lock()
    deadline = time.monotonic() + seconds

    def client(n):
        nonlocal wrong, unexpected
        i = offset + n * 7
        mine = []
        while time.monotonic() < deadline:
            body, van = files[i % len(files)]
            want = expected[i % len(files)]
            i += 1
            started = time.monotonic()
            try:
                c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
                c.request("POST", "/v1/verify?name=" + NAME, body, {"X-Quillon-VAN": van} if van else {})
                r = c.getresponse()
                got = r.read()
                c.close()
                status = r.status
            except OSError:
                status, got = 0, b""
            mine.append(time.monotonic() - started)
            with lock:
                if status != 200:
                    unexpected += 1
                elif got != want:
                    wrong += 1
        with lock:
            latencies.extend(mine)

    ts = [threading.Thread(target=client, args=(n,)) for n in range(threads)]
    for t in ts:
        t.start()
    for t in ts:
        t.join()
    queue.put((latencies, wrong, unexpected))


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    a = argparse.ArgumentParser()
    a.add_argument("cli")
    a.add_argument("source")
    a.add_argument("--clients", type=int, default=64)
    a.add_argument("--seconds", type=float, default=20)
    a.add_argument("--files", type=int, default=300)
    o = a.parse_args()
    cli = os.path.abspath(o.cli)
    cores = os.cpu_count()
    work = tempfile.TemporaryDirectory()
    files, paths, expected = make_inputs(cli, os.path.abspath(o.source), work.name, o.files)
    baseline, baseline_cpu = cli_rate(cli, paths, cores)

    server = Server(cli, "--threads", str(cores))
    try:
        processes = min(8, o.clients)
        per = [o.clients // processes + (1 if k < o.clients % processes else 0) for k in range(processes)]
        queue = multiprocessing.Queue()
        procs = [multiprocessing.Process(target=client_process,
                                         args=(server.port, files, expected, per[k], o.seconds, k * 1000, queue))
                 for k in range(processes)]
        memory = []
        started = time.monotonic()
        for p in procs:
            p.start()
        while any(p.is_alive() for p in procs) and time.monotonic() - started < o.seconds + 60:
            memory.append((time.monotonic() - started, rss_kib(server.proc.pid)))
            time.sleep(1)
            if not queue.empty():
                break
        results = [queue.get() for _ in procs]
        for p in procs:
            p.join()
        elapsed = time.monotonic() - started
        server_cpu = cpu_seconds(server.proc.pid)
    finally:
        server.close()
    latencies = sorted(l for r in results for l in r[0])
    wrong = sum(r[1] for r in results)
    unexpected = sum(r[2] for r in results)
    rate = len(latencies) / elapsed
    early = max((m for t, m in memory if t <= min(10, o.seconds / 3)), default=0)
    late = max((m for t, m in memory if t >= o.seconds - min(10, o.seconds / 3)), default=0)
    pct = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))] * 1000 if latencies else 0
    print("serve load: %d clients, %.0f s, %d files (%d samples, the rest random)" % (o.clients, o.seconds, len(files), len(SAMPLES)))
    print("  requests %d, wrong %d, unexpected status %d" % (len(latencies), wrong, unexpected))
    print("  throughput %.0f files/s; quillon-cli verify --jobs %d: %.0f files/s; ratio %.2f (aim >= 0.5)"
          % (rate, cores, baseline, rate / baseline if baseline else 0))
    print("  CPU a file: serve %.2f ms, verify --jobs %.2f ms; ratio %.2f (load-independent)"
          % (1000 * server_cpu / max(1, len(latencies)), 1000 * baseline_cpu, server_cpu / max(1, len(latencies)) / baseline_cpu))
    print("  latency p50 %.1f ms, p99 %.1f ms (aim p99 <= 20 ms)" % (pct(0.5), pct(0.99)))
    print("  server RSS: %.1f MiB in the first part, %.1f MiB in the last (flat: within 10 %%)" % (early / 1024, late / 1024))
    return 1 if wrong or unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
