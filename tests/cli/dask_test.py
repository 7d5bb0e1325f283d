#!/usr/bin/python3
"""velliqor-dask.py on a local cluster of two workers gives what one load gives.

    dask_test.py VELLIQOR_REPORT VELLIQOR_DASK

A set of rotated logs, plain and compressed, with dated and undated lines,
CRLF and a last line without its end, is read by the driver and by one
velliqor-report load. The report must match byte for byte (the summary's
time aside), and a saved results file must give the same table by day.
--save writes a regular file as velliqor-report does and refuses any other.
Warnings and errors come as one load gives them, with its exit status; the
driver's own failures are one line and status 1. On a terminal the warnings
are escaped as one load escapes them there, line breaks aside.
"""

import bz2
import gzip
import lzma
import os
import pty
import random
import re
import select
import socket
import stat
import subprocess
import sys
import tempfile
import tty

WORDS = ["red", "Red", "shoes", "SHOES", "blue", "hat", "caf%C3%A9", "%E4pfel", "c%2B%2B", "sky", "Sky"]
HOSTS = ["www.google.com/search?", "www.google.de/search?hl=de&", "www.bing.com/search?", "shop.example/search?"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def log_line(draw, number):
    phrase = "+".join(draw.choice(WORDS) for _ in range(draw.randint(1, 3)))
    start = draw.choice(["", "&start=10", "&start=20", "&start=0", "&start=x"])
    referrer = f"https://{draw.choice(HOSTS)}q={phrase}{start}"
    if draw.random() < 0.05:
        return f'10.0.0.{number % 250} "GET / HTTP/1.1" 200 1 "{referrer}" "-"'
    day = draw.randint(1, 28)
    month = MONTHS[draw.choice([9, 10, 11])]
    stamp = f"[{day:02d}/{month}/2026:{draw.randint(0, 23):02d}:17:00 +0000]"
    return f'10.0.0.{number % 250} - - {stamp} "GET / HTTP/1.1" 200 1 "{referrer}" "Mozilla/5.0"'


def write_logs(folder):
    """Six files as a rotation leaves them, oldest last, each in its own form."""
    draw = random.Random(20261213)
    forms = [("access.log", open, "\n"), ("access.log.1", open, "\r\n"), ("access.log.2.gz", gzip.open, "\n"),
             ("access.log.3.xz", lzma.open, "\r\n"), ("access.log.4.bz2", bz2.open, "\n"),
             ("access.log.5.gz", gzip.open, "\n")]
    names = []
    for number, (name, opener, end) in enumerate(forms):
        lines = [log_line(draw, line) for line in range(draw.randint(500, 3000))]
        text = end.join(lines) + ("" if number == 1 else end)  # one file's last line has no end
        path = os.path.join(folder, name)
        with opener(path, "wb") as file:
            file.write(text.encode("latin-1"))
        names.append(path)
    return names


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
    return done.stdout, done.stderr


def attempt(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def entries(folder):
    """What a folder holds: each name with its kind and, for a link, where it points."""
    found = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        kind = stat.filemode(os.lstat(path).st_mode)[0]  # "-", "d", "l", "p"...
        found.append((name, kind, os.readlink(path) if kind == "l" else None))
    return found


# Names that --save must not replace, each made in a folder of its own.
REFUSED_TARGETS = [
    ("a FIFO", lambda at: os.mkfifo(at)),
    ("a link to a FIFO", lambda at: (os.mkfifo(at + ".fifo"), os.symlink(os.path.basename(at) + ".fifo", at))),
    ("a link to a character device", lambda at: os.symlink("/dev/null", at)),
    ("a link to standard output, a pipe", lambda at: os.symlink("/dev/stdout", at)),
    ("a symbolic-link loop", lambda at: (os.symlink(at + ".back", at), os.symlink(at, at + ".back"))),
    ("a folder", lambda at: os.mkdir(at)),
    ("a link to a folder", lambda at: (os.mkdir(at + ".d"), os.symlink(at + ".d", at))),
]


def check_refused_targets(folder, driver, log, failures):
    for number, (what, make) in enumerate(REFUSED_TARGETS):
        place = os.path.join(folder, f"refused-{number}")
        os.mkdir(place)
        target = os.path.join(place, "all.vqr")
        make(target)
        before = entries(place)
        done = attempt([driver, "--workers", "1", "--save", target, log])
        lines = done.stderr.splitlines()
        if done.returncode != 1 or len(lines) != 1 or target.encode() not in lines[0]:
            failures.append(f"--save onto {what} gave status {done.returncode} and {done.stderr!r}, "
                            "not one line naming it and status 1")
        if entries(place) != before:
            failures.append(f"--save onto {what} changed its folder: {before} became {entries(place)}")


def check_saved_files(folder, driver, log, failures):
    """A new file has the mode the umask leaves; a link is written through and its file keeps its mode."""
    expected = os.path.join(folder, "expected.vqr")
    run([driver, "--workers", "1", "--save", expected, log])

    fresh = os.path.join(folder, "fresh")
    os.mkdir(fresh)
    old_umask = os.umask(0o027)
    try:
        run([driver, "--workers", "1", "--save", os.path.join(fresh, "new.vqr"), log])
    finally:
        os.umask(old_umask)
    mode = stat.S_IMODE(os.stat(os.path.join(fresh, "new.vqr")).st_mode)
    if mode != 0o640:
        failures.append(f"a new results file under umask 027 has mode {mode:o}, not 640")

    linked, kept = os.path.join(folder, "linked"), os.path.join(folder, "kept")
    os.mkdir(linked)
    os.mkdir(kept)
    final = os.path.join(kept, "old.vqr")
    with open(final, "wb") as file:
        file.write(b"old results")
    os.chmod(final, 0o604)
    link = os.path.join(linked, "all.vqr")
    os.symlink(final, link)
    run([driver, "--workers", "1", "--save", link, log])
    if entries(linked) != [("all.vqr", "l", final)]:
        failures.append(f"--save replaced the symbolic link instead of writing through it: {entries(linked)}")
    if entries(kept) != [("old.vqr", "-", None)]:
        failures.append(f"--save through a link left its file's folder as {entries(kept)}")
    with open(final, "rb") as file, open(expected, "rb") as wanted:
        if file.read() != wanted.read():
            failures.append("--save through a link did not write the results to its file")
    mode = stat.S_IMODE(os.stat(final).st_mode)
    if mode != 0o604:
        failures.append(f"--save through a link changed its file's mode 604 to {mode:o}")


def write_message_logs(folder, logs):
    """Gzip files that warn (text after the compressed data) or fail (cut short), and a missing name."""
    with open(logs[0], "rb") as file:
        text = file.read()
    mixed = os.path.join(folder, "mix.gz")
    with open(mixed, "wb") as file:
        file.write(gzip.compress(text) + text[:67626])
    tailed = os.path.join(folder, "tail.gz")
    with open(tailed, "wb") as file:
        file.write(gzip.compress(text[:1000]) + b"\n\n")
    cut = os.path.join(folder, "cut.gz")
    with open(cut, "wb") as file:
        file.write(gzip.compress(text)[:2000])
    return mixed, tailed, cut, os.path.join(folder, "missing.log")


# A file name may hold any byte but "/" and NUL: each kind of control character
# that velliqor-report escapes on a terminal (C0, DEL, C1 as a byte and in
# UTF-8, a bidi control), a backslash, and what it keeps (UTF-8, bytes that
# are no UTF-8 at or above 0xA0). No LF: the driver cannot tell one in a name
# from the end of a message, and keeps both.
HOSTILE_NAME = (b"esc\x1b[31m csi\x9b[1m c1\xc2\x9b tab\t cr\r del\x7f back\\slash"
                b" rlo\xe2\x80\xae lri\xe2\x81\xa6 lrm\xe2\x80\x8e alm\xd8\x9c caf\xc3\xa9 \xf0\x9f\x8d\x8e"
                b" cut\xe2\x80 overlong\xc0\x80 surrogate\xed\xa0\x80 \xff.log")


def write_hostile_log(folder, logs):
    """A log of that name with a zero byte in its first lines: it warns, naming itself."""
    path = os.path.join(os.fsencode(folder), HOSTILE_NAME)
    with open(logs[0], "rb") as source, open(path, "wb") as file:
        file.write(b"\0" + source.read(20000))
    return path


def stderr_on_terminal(command):
    """What `command` writes on its standard error when that is a terminal,
    taken as written (the terminal's own translation of LF is off)."""
    main, side = pty.openpty()
    tty.setraw(side)
    said = b""
    with subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=side) as process:
        os.close(side)
        while True:
            ready = select.select([main], [], [], 0.1)[0]
            chunk = b""
            if ready:
                try:
                    chunk = os.read(main, 65536)
                except OSError:  # EIO: every process has closed the terminal
                    pass
            said += chunk
            if not chunk and process.poll() is not None:
                break
    os.close(main)
    return said


def without_progress(said):
    """velliqor-report's standard error on a terminal without its progress bar."""
    return re.sub(rb"\r\[[#-]{40}\] *[0-9.]+%|\r {50}\r", b"", said)


def check_messages_on_terminal(folder, report, driver, logs, failures):
    hostile = write_hostile_log(folder, logs)
    saved = os.path.join(folder, "terminal.vqr")
    expected = without_progress(stderr_on_terminal([report, "--save", saved, hostile]))
    said = stderr_on_terminal([driver, "--workers", "1", "--save", saved, hostile])
    if b"\\x1B[31m" not in expected:
        failures.append(f"velliqor-report on a terminal gave {expected!r}, not the warning escaped")
    if said != expected:
        failures.append(f"on a terminal the driver gave {said!r}, one load {expected!r}")


def check_messages(folder, report, driver, logs, failures):
    mixed, tailed, cut, missing = write_message_logs(folder, logs)
    hostile = write_hostile_log(folder, logs)
    # Two workers where the order the files finish in may differ from theirs.
    cases = [
        ("warnings of two files", 2, [mixed, logs[1], tailed]),
        ("a file that fails after one that warns", 1, [mixed, cut, tailed]),
        ("a file that fails before one that warns", 1, [cut, mixed]),
        ("a file that does not open after one that fails", 1, [mixed, cut, missing]),
        ("a file whose name holds control characters, not on a terminal", 1, [hostile]),
    ]
    for what, workers, files in cases:
        expected, done = attempt([report, *files]), attempt([driver, "--workers", str(workers), *files])
        if (done.returncode, done.stdout, without_time(done.stderr)) != \
                (expected.returncode, expected.stdout, without_time(expected.stderr)):
            failures.append(f"with {what}, the driver gave status {done.returncode} and {done.stderr!r}, "
                            f"one load {expected.returncode} and {expected.stderr!r}")


def check_one_line_failures(folder, driver, log, failures):
    # A port bound but not listening refuses connections, and no one else takes it meanwhile.
    with socket.socket() as refusing:
        refusing.bind(("127.0.0.1", 0))
        scheduler = "tcp://127.0.0.1:%d" % refusing.getsockname()[1]
        cases = [
            ("a scheduler that refuses", scheduler, ["--scheduler", scheduler, log]),
            ("--save into a missing folder", "missing/all.vqr",
             ["--workers", "1", "--save", os.path.join(folder, "missing", "all.vqr"), log]),
        ]
        for what, named, arguments in cases:
            done = attempt([driver, *arguments])
            lines = done.stderr.splitlines()
            if done.returncode != 1 or len(lines) != 1 or named.encode() not in lines[0]:
                failures.append(f"{what} gave status {done.returncode} and {done.stderr!r}, "
                                "not one line naming it and status 1")


def without_time(summary):
    return re.sub(rb"for [0-9:.]+, with average rate [0-9,.]+ ", b"for T, with average rate R ", summary)


def main():
    report, driver = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="velliqor-dask-test-") as folder:
        logs = write_logs(folder)

        expected_out, expected_err = run([report, *logs])
        out, err = run([driver, "--workers", "2", *logs])
        if not expected_out.count(b"\n") > 20:
            failures.append("the logs gave too few rows to compare")
        if out != expected_out:
            failures.append("the driver's table differs from one load's")
        if without_time(err) != without_time(expected_err):
            failures.append(f"the driver's summary {err!r} differs from one load's {expected_err!r}")

        saved = os.path.join(folder, "all.vqr")
        run([driver, "--workers", "2", "--save", saved, *logs])
        for view in (["--by", "day"], ["--format", "json", "--days"]):
            if run([report, *view, saved])[0] != run([report, *view, *logs])[0]:
                failures.append(f"the saved results differ from one load with {' '.join(view)}")

        check_messages(folder, report, driver, logs, failures)
        check_messages_on_terminal(folder, report, driver, logs, failures)
        check_refused_targets(folder, driver, logs[0], failures)
        check_one_line_failures(folder, driver, logs[0], failures)
        check_saved_files(folder, driver, logs[0], failures)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
