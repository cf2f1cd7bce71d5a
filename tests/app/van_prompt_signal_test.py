#!/usr/bin/env python3
"""quillon-cli interrupted at the VAN prompt, on a real pseudo-terminal.

The tool turns echo off while it asks for the VAN. An interrupt (^C typed on the terminal),
a termination or a hang-up at that moment must give the terminal its echo back and end the
tool with status 128 + the signal, for verify and for forms (whose prompt lives in the
painting library).

    van_prompt_signal_test.py QUILLON_CLI SOURCE_DIR
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

TIMEOUT = 60


def echo_on(fd):
    return bool(termios.tcgetattr(fd)[3] & termios.ECHO)


def take_terminal():
    # In the child: a session of its own with the pseudo-terminal as its controlling
    # terminal, so that ^C typed there reaches it as the line discipline sends it.
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def run_case(cli, args, how, sig):
    master, slave = os.openpty()
    assert echo_on(slave), "a new terminal echoes"
    proc = subprocess.Popen([cli] + args, stdin=slave, stdout=slave, stderr=slave, preexec_fn=take_terminal,
                            close_fds=True)
    seen = b""
    deadline = time.monotonic() + TIMEOUT

    def drain(wait):
        nonlocal seen
        ready, _, _ = select.select([master], [], [], wait)
        if ready:
            try:
                seen += os.read(master, 4096)
            except OSError:  # the other side is closed
                pass

    try:
        while b"VAN for " not in seen:
            if time.monotonic() > deadline or proc.poll() is not None:
                return f"no VAN prompt (status {proc.poll()}): {seen!r}"
            drain(0.1)
        # The prompt is written before echo goes off; the handler is in place once it is off.
        while echo_on(slave):
            if time.monotonic() > deadline:
                return f"echo never went off: {seen!r}"
            time.sleep(0.01)
        if how == "typed":
            os.write(master, b"\x03")
        else:
            os.kill(proc.pid, sig)
        while proc.poll() is None and time.monotonic() < deadline:
            drain(0.1)
        if proc.poll() is None:
            proc.kill()
            return "did not end"
        status = proc.returncode
        problems = []
        if status != 128 + sig:
            problems.append(f"status {status}, expected {128 + sig}")
        if not echo_on(slave):
            problems.append("echo left off")
        return "; ".join(problems) or None
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)
        os.close(slave)


def main():
    cli, source = sys.argv[1], sys.argv[2]
    sealed = os.path.join(source, "samples", "sealed-aes", "76397250.C01")
    work = tempfile.TemporaryDirectory()
    out = os.path.join(work.name, "label.pdf")
    verify = ["verify", sealed]
    forms = ["forms", sealed, "--label", "--pdf", out]
    cases = [
        ("verify, ^C typed", verify, "typed", signal.SIGINT),
        ("verify, SIGINT", verify, "kill", signal.SIGINT),
        ("verify, SIGTERM", verify, "kill", signal.SIGTERM),
        ("verify, SIGHUP", verify, "kill", signal.SIGHUP),
        ("forms, ^C typed", forms, "typed", signal.SIGINT),
        ("forms, SIGTERM", forms, "kill", signal.SIGTERM),
    ]
    failures = 0
    for name, args, how, sig in cases:
        problem = run_case(cli, args, how, sig)
        print(f"{'FAIL' if problem else 'ok'}: {name}" + (f": {problem}" if problem else ""))
        failures += bool(problem)
    if os.path.exists(out):
        print(f"FAIL: forms wrote {out} after the interrupt")
        failures += 1
    work.cleanup()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
