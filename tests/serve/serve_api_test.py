"""The service's API over loopback: every route and status, the limits, the private request
folders, the log and a stop with a request in flight.

usage: serve_api_test.py QUILLON_CLI SOURCE_DIR"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from serve_support import NAME, SAMPLES, SAMPLE_VAN, Server, cli_json, sample_bytes

CLI, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


def write_temp(data):
    f = tempfile.NamedTemporaryFile(suffix=".pdf", delete=False)
    f.write(data)
    f.close()
    return f.name


def verify(server, body, name=NAME, headers=None):
    return server.request("POST", "/v1/verify?name=" + name, body, headers)


class Answers(unittest.TestCase):
    """Every sample gets exactly the object `verify --json` prints for it."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server(CLI, "--threads", "4")

    @classmethod
    def tearDownClass(cls):
        status, err = cls.server.stop()
        cls.server.close()
        assert status == 0, err

    def test_every_sample_as_the_cli_prints_it(self):
        for kind in SAMPLES:
            with self.subTest(kind=kind):
                van = SAMPLE_VAN if kind.startswith("sealed") else None
                path = os.path.join(SOURCE, "samples", kind, NAME)
                _, expected = cli_json(CLI, path, van)
                status, headers, body = verify(self.server, sample_bytes(SOURCE, kind),
                                               headers={"X-Quillon-VAN": van} if van else {})
                self.assertEqual(status, 200)
                self.assertTrue(headers["content-type"].startswith("application/json"))
                self.assertEqual(body, expected)

    def test_vans(self):
        plain = sample_bytes(SOURCE, "clean")
        _, _, without = verify(self.server, plain)
        _, _, withvan = verify(self.server, plain, headers={"X-Quillon-VAN": SAMPLE_VAN})
        self.assertEqual(without, withvan, "a VAN on a plain filing changes nothing")
        sealed = sample_bytes(SOURCE, "sealed-aes")
        status, _, body = verify(self.server, sealed, headers={"X-Quillon-VAN": "123456789"})
        self.assertEqual((status, json.loads(body)["outcome"]), (200, "decrypt-failed"))
        status, _, body = verify(self.server, sealed)
        answer = json.loads(body)
        self.assertEqual((status, answer["outcome"]), (200, "cancelled"))
        self.assertIn("X-Quillon-VAN", answer["message"])

    def test_error_list_as_text_and_pdf(self):
        errors = sample_bytes(SOURCE, "rule-errors")
        _, _, body = verify(self.server, errors)
        expected = json.loads(body)["errorList"]
        status, headers, text = verify(self.server, errors, headers={"Accept": "text/plain"})
        self.assertEqual(status, 200)
        self.assertEqual(text.decode("utf-8"), expected)
        status, headers, pdf = verify(self.server, errors, headers={"Accept": "application/pdf"})
        self.assertEqual(status, 200, pdf[:200])
        self.assertEqual(headers["content-type"], "application/pdf")
        self.assertTrue(pdf.startswith(b"%PDF-"))
        check = subprocess.run(["qpdf", "--show-encryption", write_temp(pdf)], stdout=subprocess.PIPE)
        self.assertIn(b"AESv3", check.stdout, "the error list is a protected PDF")
        status, _, body = verify(self.server, sample_bytes(SOURCE, "clean"), headers={"Accept": "application/pdf"})
        self.assertEqual(status, 409)
        self.assertIn("no error list", json.loads(body)["error"])

    def test_forms(self):
        for form in ["label", "delivery", "all"]:
            for kind, van in [("clean", None), ("sealed-aes", SAMPLE_VAN)]:
                with self.subTest(form=form, kind=kind):
                    status, headers, pdf = self.server.request(
                        "POST", "/v1/forms?name=%s&form=%s" % (NAME, form), sample_bytes(SOURCE, kind),
                        {"X-Quillon-VAN": van} if van else {})
                    self.assertEqual(status, 200, pdf[:300])
                    self.assertTrue(pdf.startswith(b"%PDF-"))
        pages = subprocess.run(["qpdf", "--show-npages", write_temp(pdf)], stdout=subprocess.PIPE).stdout
        self.assertEqual(pages.strip(), b"2", "all: the label and the delivery form")
        status, _, body = self.server.request("POST", "/v1/forms?name=%s" % NAME, sample_bytes(SOURCE, "sealed-aes"))
        self.assertEqual(status, 422)

    def test_wrong_requests(self):
        plain = sample_bytes(SOURCE, "clean")
        cases = [
            ("POST", "/v1/verify", plain, 400),
            ("POST", "/v1/verify?name=", plain, 400),
            ("POST", "/v1/verify?name=..", plain, 400),
            ("POST", "/v1/verify?name=../../etc/76397250.C01", plain, 400),
            ("POST", "/v1/verify?name=a%2Fb.C01", plain, 400),
            ("POST", "/v1/verify?name=%1B.C01", plain, 400),
            ("POST", "/v1/forms?name=76397250.C01&form=both", plain, 400),
            ("GET", "/v1/verify", None, 405),
            ("PUT", "/v1/verify?name=76397250.C01", plain, 405),
            ("DELETE", "/", None, 405),
            ("POST", "/healthz", b"x", 405),
            ("GET", "/nothing-here", None, 404),
            ("GET", "/v1/verify/../../etc/passwd", None, 404),
        ]
        for method, path, body, expected in cases:
            with self.subTest(method=method, path=path):
                status, headers, answer = self.server.request(method, path, body)
                self.assertEqual(status, expected, answer)
                self.assertIn("error", json.loads(answer))
                if expected == 405:
                    self.assertIn("allow", headers)
        # An odd name verifies as the CLI verifies a file of that name: its BAN is not a number.
        status, _, body = verify(self.server, plain, name="%E7%94%B3%E5%A0%B1.C01")
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["file"], "申報.C01")

    def test_pages_health_and_metrics(self):
        status, headers, page = self.server.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn("text/html", headers["content-type"])
        policy = headers["content-security-policy"]
        self.assertIn("default-src 'none'", policy)
        self.assertIn("script-src 'sha256-", policy)
        self.assertNotIn("unsafe-inline", policy)
        self.assertIn("申報檔".encode(), page)
        self.assertEqual(self.server.request("GET", "/healthz")[::2], (200, b"ok\n"))
        verify(self.server, sample_bytes(SOURCE, "clean"))
        status, headers, metrics = self.server.request("GET", "/metrics")
        self.assertEqual(status, 200)
        text = metrics.decode()
        self.assertIn('quillon_requests_total{route="/v1/verify",status="200",outcome="clean"}', text)
        self.assertIn('quillon_request_duration_seconds_bucket{route="/v1/verify",le="+Inf"}', text)
        self.assertIn("quillon_requests_in_flight 0", text)
        self.assertRegex(text, r"quillon_request_bytes_total [1-9]")


class Limits(unittest.TestCase):
    def setUp(self):
        self.server = Server(CLI, "--threads", "4", "--max-inflight", "2", "--max-body", "100K",
                             "--max-connections", "4")

    def tearDown(self):
        self.server.close()

    def stalled_upload(self):
        """An upload whose body is half sent: it holds its place until it is closed."""
        s = socket.create_connection(("127.0.0.1", self.server.port), timeout=10)
        s.sendall(b"POST /v1/verify?name=76397250.C01 HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n" + b"x" * 10)
        return s

    def test_too_large_refused_before_it_is_read(self):
        head = (b"POST /v1/verify?name=76397250.C01 HTTP/1.1\r\nHost: x\r\n"
                b"Content-Length: %d\r\n\r\n" % (2000 * 1024 * 1024 + 1))
        s = socket.create_connection(("127.0.0.1", self.server.port), timeout=5)
        s.sendall(head + b"x" * 65536)
        self.assertTrue(s.recv(12).startswith(b"HTTP/1.1 413"), "answered without waiting for the body")
        # The rest is never read: the server closes the connection while the body still comes.
        sent = 0
        with self.assertRaises(OSError):
            while sent < 2000 * 1024 * 1024:
                s.sendall(b"x" * 65536)
                sent += 65536
        self.assertLess(sent, 64 * 1024 * 1024)
        s.close()
        # Without a length, counted as it comes.
        body = b"x" * (200 * 1024)
        chunked = b"".join(b"%x\r\n%s\r\n" % (len(body[i:i + 8192]), body[i:i + 8192]) for i in range(0, len(body), 8192))
        answer = self.server.raw(b"POST /v1/verify?name=76397250.C01 HTTP/1.1\r\nHost: x\r\n"
                                 b"Transfer-Encoding: chunked\r\n\r\n" + chunked + b"0\r\n\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 413"), answer[:200])

    def test_busy_and_cut_off_uploads(self):
        held = [self.stalled_upload(), self.stalled_upload()]
        time.sleep(0.3)
        status, headers, body = verify(self.server, sample_bytes(SOURCE, "clean"))
        self.assertEqual(status, 503)
        self.assertEqual(headers.get("retry-after"), "1")
        self.assertEqual(self.server.request("GET", "/healthz")[0], 200, "health is answered while busy")
        for s in held:
            s.close()  # cut off half way
        time.sleep(0.5)
        status, _, body = verify(self.server, sample_bytes(SOURCE, "clean"))
        self.assertEqual(status, 200)
        self.assertEqual(self.server.request_folders(), [], "no request folder is left behind")

    def test_connections_beyond_the_cap_are_told_busy(self):
        # Idle connections fill the workers, the waiting places and the threads that say
        # "busy": the next one is told so, never given a worker, however long it waits.
        idle = []
        for _ in range(4 + 4 + 4):
            idle.append(socket.create_connection(("127.0.0.1", self.server.port), timeout=10))
            time.sleep(0.05)
        time.sleep(0.5)
        self.assertEqual(self.server.request("GET", "/healthz", timeout=20)[0], 503)
        for s in idle:
            s.close()
        time.sleep(0.5)
        self.assertEqual(self.server.request("GET", "/healthz", timeout=20)[0], 200)

    def test_huge_header_refused(self):
        answer = self.server.raw(b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 100000 + b"\r\n\r\n")
        self.assertFalse(answer.startswith(b"HTTP/1.1 200"), answer[:100])
        self.assertEqual(self.server.request("GET", "/healthz")[0], 200)


class Stopping(unittest.TestCase):
    def test_a_stop_answers_the_request_in_flight_first(self):
        server = Server(CLI, "--threads", "2")
        try:
            body = sample_bytes(SOURCE, "rule-errors")
            s = socket.create_connection(("127.0.0.1", server.port), timeout=20)
            s.sendall(b"POST /v1/verify?name=76397250.C01 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                      b"X-Quillon-VAN: 555666777\r\nContent-Length: %d\r\n\r\n" % len(body) + body[:100])
            time.sleep(0.3)
            server.proc.send_signal(signal.SIGTERM)
            time.sleep(0.3)
            s.sendall(body[100:])
            answer = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                answer += chunk
            self.assertTrue(answer.startswith(b"HTTP/1.1 200"), answer[:200])
            self.assertIn(b'"outcome":"content-errors"', answer)
            status, err = server.stop(None)
            self.assertEqual(status, 0, err)
            # The log has a line per request and nothing of the filing or the VAN.
            self.assertIn('"route":"/v1/verify","status":200,"outcome":"content-errors"', err)
            self.assertNotIn("555666777", err)
            self.assertNotIn("76397250", err)
            self.assertEqual(server.request_folders("ORVCjob-serve-"), [], "the workers' folders go at the end")
        finally:
            server.close()

    def test_a_second_signal_ends_it_at_once(self):
        server = Server(CLI, "--threads", "2")
        try:
            s = socket.create_connection(("127.0.0.1", server.port), timeout=20)
            s.sendall(b"POST /v1/verify?name=76397250.C01 HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nxx")
            time.sleep(0.3)
            server.proc.send_signal(signal.SIGTERM)
            time.sleep(0.3)
            self.assertIsNone(server.proc.poll(), "the first signal waits for the request in flight")
            status, err = server.stop(signal.SIGINT, timeout=5)
            self.assertEqual(status, 128 + signal.SIGINT, err)
            self.assertEqual(server.request_folders("ORVCjob-serve-"), [], "a second signal leaves no folder either")
            s.close()
        finally:
            server.close()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
