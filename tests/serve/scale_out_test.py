"""Three instances behind haproxy on loopback, under a steady load: one is killed and later
started again. No request gets a wrong verdict or an unexpected status, haproxy's retries
carry the requests of the killed one, and the restarted instance takes load again.

usage: scale_out_test.py QUILLON_CLI SOURCE_DIR HAPROXY"""
import http.client
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from serve_support import NAME, SAMPLE_VAN, Server, cli_json, sample_bytes

CLI, SOURCE, HAPROXY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
KINDS = ["clean", "rule-errors", "fatal", "format-errors", "sealed-aes"]


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def haproxy_config(front, ports):
    with open(os.path.join(SOURCE, "examples", "haproxy", "haproxy.cfg")) as f:
        text = f.read()
    text = text.replace("bind 127.0.0.1:8443", "bind 127.0.0.1:%d" % front)
    if not os.environ.get("HAPROXY_LOG"):
        text = text.replace("    log stdout format raw local0\n", "")
    for i, port in enumerate(ports):
        text = text.replace("127.0.0.1:%d check" % (8081 + i), "127.0.0.1:%d check" % port)
    return text


def main():
    expected = {}
    for kind in KINDS:
        van = SAMPLE_VAN if kind.startswith("sealed") else None
        expected[kind] = (sample_bytes(SOURCE, kind), van, cli_json(CLI, os.path.join(SOURCE, "samples", kind, NAME), van)[1])

    ports = [free_port() for _ in range(3)]
    servers = [Server(CLI, "--threads", "2", listen=("127.0.0.1", p)) for p in ports]
    front = free_port()
    work = tempfile.TemporaryDirectory()
    config = os.path.join(work.name, "haproxy.cfg")
    with open(config, "w") as f:
        f.write(haproxy_config(front, ports))
    proxy = subprocess.Popen([HAPROXY, "-db", "-f", config], stdout=None if os.environ.get("HAPROXY_LOG") else subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        for _ in range(100):
            try:
                c = http.client.HTTPConnection("127.0.0.1", front, timeout=2)
                c.request("GET", "/healthz")
                if c.getresponse().status == 200:
                    break
            except OSError:
                pass
            time.sleep(0.1)
        time.sleep(1.5)  # every instance seen up

        stop = threading.Event()
        counts = {"ok": 0, "wrong": 0, "status": 0}
        lock = threading.Lock()

        def client(n):
            i = n
            while not stop.is_set():
                kind = KINDS[i % len(KINDS)]
                i += 1
                body, van, want = expected[kind]
                headers = {"X-Quillon-VAN": van} if van else {}
                try:
                    c = http.client.HTTPConnection("127.0.0.1", front, timeout=30)
                    c.request("POST", "/v1/verify?name=" + NAME, body, headers)
                    r = c.getresponse()
                    got = r.read()
                    c.close()
                    key = "status" if r.status != 200 else ("ok" if got == want else "wrong")
                except OSError:
                    key = "status"
                with lock:
                    counts[key] += 1

        threads = [threading.Thread(target=client, args=(n,)) for n in range(8)]
        for t in threads:
            t.start()
        time.sleep(2)
        servers[1].proc.send_signal(signal.SIGKILL)
        servers[1].proc.wait()
        killed_at = dict(counts)
        time.sleep(3)
        servers[1].close()
        servers[1] = Server(CLI, "--threads", "2", listen=("127.0.0.1", ports[1]))
        time.sleep(4)  # haproxy sees it up again and sends it its share
        stop.set()
        for t in threads:
            t.join()
        _, log = servers[1].stop()
        taken = log.count('"route":"/v1/verify"')
        print("answers %s; before the kill %s; the restarted instance took %d" % (counts, killed_at, taken))
        failures = []
        if counts["wrong"] or counts["status"]:
            failures.append("wrong verdicts or statuses: %s" % counts)
        if counts["ok"] < 100:
            failures.append("too little load went through: %s" % counts)
        if taken == 0:
            failures.append("the restarted instance took no load")
        if failures:
            print("FAILED: " + "; ".join(failures))
            return 1
        print("PASSED")
        return 0
    finally:
        proxy.terminate()
        proxy.wait()
        for s in servers:
            s.close()


if __name__ == "__main__":
    sys.exit(main())
