"""Starts `quillon-cli serve` on a free loopback port for a test and talks to it."""
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import tempfile
import threading
import time

SAMPLES = ["clean", "rule-errors", "fatal", "format-errors", "sealed-aes", "sealed-legacy"]
SAMPLE_VAN = "987654321"
NAME = "76397250.C01"


class Server:
    def __init__(self, cli, *args, env=None, listen=("127.0.0.1", 0)):
        self.runtime = tempfile.TemporaryDirectory(prefix="quillon-serve-test-")
        e = dict(os.environ)
        e["XDG_RUNTIME_DIR"] = self.runtime.name
        e.update(env or {})
        self.proc = subprocess.Popen([cli, "serve", "--listen", "%s:%d" % listen, *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=e)
        line = self.proc.stdout.readline().decode()
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", line)
        if not m:
            self.proc.kill()
            raise RuntimeError("serve did not start: %r %r" % (line, self.proc.stderr.read()))
        self.port = int(m.group(1))
        # The access log is read as it comes: a full pipe would hold the workers.
        self.err = []
        self.reader = threading.Thread(target=lambda: self.err.extend(iter(self.proc.stderr.readline, b"")))
        self.reader.start()

    def request(self, method, path, body=None, headers=None, timeout=60):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r.status, dict((k.lower(), v) for k, v in r.getheaders()), data

    def raw(self, data, timeout=5):
        """Sends bytes as they are and reads what comes back until the server closes."""
        s = socket.create_connection(("127.0.0.1", self.port), timeout=timeout)
        s.sendall(data)
        out = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                out += chunk
        except socket.timeout:
            pass
        s.close()
        return out

    def request_folders(self, prefix="request-"):
        """The folders of requests; with prefix "ORVCjob-serve-" those of the workers too."""
        found = []
        for root, dirs, _ in os.walk(self.runtime.name):
            found += [os.path.join(root, d) for d in dirs if d.startswith(prefix)]
        return found

    def stop(self, sig=signal.SIGTERM, timeout=30):
        """Signals it (unless sig is None) and waits for its end."""
        if sig is not None and self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.reader.join()
        err = b"".join(self.err).decode("utf-8", "replace")
        self.proc.stdout.close()
        self.proc.stderr.close()
        return self.proc.returncode, err

    def close(self):
        if self.proc.poll() is None or not self.proc.stderr.closed:
            self.stop(signal.SIGKILL)
        self.runtime.cleanup()


def cli_json(cli, path, van=None, cwd=None):
    """What `quillon-cli verify --json` prints for a file named NAME in its folder."""
    args = [cli, "verify", "--json"]
    if van is not None:
        args.append("--van-stdin")
    p = subprocess.run(args + [os.path.basename(path)], cwd=cwd or os.path.dirname(path),
                       input=(van + "\n").encode() if van is not None else None,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout


def sample_bytes(source, kind):
    with open(os.path.join(source, "samples", kind, NAME), "rb") as f:
        return f.read()
