#!/usr/bin/env python3
"""quillon-cli interrupted at the VAN prompt, on a real pseudo-terminal.

The tool turns echo off while it asks for the VAN. An interrupt (^C typed on the terminal),
a termination, a hang-up or a quit at that moment must give the terminal its echo back and end
the tool with status 128 + the signal, for verify and for forms (whose prompt lives in the
painting library). Stopped (^Z) the tool gives the echo back while it waits, and continued it
hides the input again.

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
SKIPPED = 77  # ctest's SKIP_RETURN_CODE of this test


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
        elif how == "typed-quit":
            os.write(master, b"\x1c")
        elif how == "too long":
            os.write(master, b"x" * 300 + b"\n")
        else:
            os.kill(proc.pid, sig)
        while proc.poll() is None and time.monotonic() < deadline:
            drain(0.1)
        if proc.poll() is None:
            proc.kill()
            return "did not end"
        status = proc.returncode
        problems = []
        expected = 3 if how == "too long" else 128 + sig
        if status != expected:
            problems.append(f"status {status}, expected {expected}")
        if not echo_on(slave):
            problems.append("echo left off")
        return "; ".join(problems) or None
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)
        os.close(slave)


def run_stop_case(cli, args):
    """^Z and fg under a small job-controlling shell: the tool runs in a process group of its
    own below a session leader, so that a stop is not discarded as for an orphaned group."""
    master, slave = os.openpty()
    report_r, report_w = os.pipe()
    leader = os.fork()
    if leader == 0:  # the shell: session leader, waits for its job and reports on the pipe
        try:
            os.close(master)
            os.close(report_r)
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            job = os.fork()
            if job == 0:
                os.setpgid(0, 0)
                os.tcsetpgrp(slave, os.getpid())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.execv(cli, [cli] + args)
            os.setpgid(job, job)
            os.write(report_w, f"pid {job}\n".encode())
            while True:
                _, status = os.waitpid(job, os.WUNTRACED)
                if os.WIFSTOPPED(status):
                    os.write(report_w, b"stopped\n")
                    continue
                code = os.waitstatus_to_exitcode(status)
                os.write(report_w, f"exit {code}\n".encode())
                break
        finally:
            os._exit(0)
    os.close(report_w)
    reports = b""
    seen = b""
    deadline = time.monotonic() + TIMEOUT

    def drain(wait):
        nonlocal seen, reports
        ready, _, _ = select.select([master, report_r], [], [], wait)
        for fd in ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                continue
            if fd == master:
                seen += data
            else:
                reports += data

    def until(what, test):
        while not test():
            if time.monotonic() > deadline:
                return f"{what} never came: {seen!r} {reports!r}"
            drain(0.05)
        return None

    job = None
    try:
        problem = until("the job's pid", lambda: b"pid " in reports and reports.count(b"\n") >= 1)
        if problem:
            return problem
        job = int(reports.split(b"\n")[0].split()[1])
        problem = until("the VAN prompt", lambda: b"VAN for " in seen) or until("echo off", lambda: not echo_on(slave))
        if problem:
            return problem
        os.kill(job, signal.SIGTSTP)
        problem = until("the stop", lambda: b"stopped" in reports)
        if problem:
            return problem
        if not echo_on(slave):
            return "echo left off while stopped"
        os.kill(job, signal.SIGCONT)
        problem = until("echo off again after continuing", lambda: not echo_on(slave))
        if problem:
            return problem
        os.kill(job, signal.SIGINT)
        problem = until("the end", lambda: b"exit " in reports)
        if problem:
            return problem
        code = int(reports.split(b"exit ")[1].split()[0])
        problems = []
        if code != 128 + signal.SIGINT:
            problems.append(f"status {code}, expected {128 + signal.SIGINT}")
        if not echo_on(slave):
            problems.append("echo left off")
        return "; ".join(problems) or None
    finally:
        if job is not None and b"exit " not in reports:
            try:
                os.kill(job, signal.SIGKILL)
            except ProcessLookupError:
                pass
        os.waitpid(leader, 0)
        os.close(master)
        os.close(slave)
        os.close(report_r)


def have_terminal():
    # A chroot or container without /dev/pts has no pseudo-terminals to give.
    try:
        master, slave = os.openpty()
    except OSError as e:
        return f"no pseudo-terminal can be opened here ({e.strerror})"
    os.close(master)
    os.close(slave)
    return None


def main():
    cli, source = sys.argv[1], sys.argv[2]
    why = have_terminal()
    if why:
        print(f"skipped: {why}")
        return SKIPPED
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
        ("verify, SIGQUIT", verify, "kill", signal.SIGQUIT),
        ("verify, ^\\ typed", verify, "typed-quit", signal.SIGQUIT),
        ("forms, SIGQUIT", forms, "kill", signal.SIGQUIT),
        ("verify, a VAN line too long", verify, "too long", 0),
        ("forms, a VAN line too long", forms, "too long", 0),
    ]
    failures = 0
    for name, args, how, sig in cases:
        problem = run_case(cli, args, how, sig)
        print(f"{'FAIL' if problem else 'ok'}: {name}" + (f": {problem}" if problem else ""))
        failures += bool(problem)
    for name, args in [("verify, ^Z then continued", verify), ("forms, ^Z then continued", forms)]:
        problem = run_stop_case(cli, args)
        print(f"{'FAIL' if problem else 'ok'}: {name}" + (f": {problem}" if problem else ""))
        failures += bool(problem)
    if os.path.exists(out):
        print(f"FAIL: forms wrote {out} after the interrupt")
        failures += 1
    work.cleanup()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
