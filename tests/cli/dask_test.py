#!/usr/bin/python3
"""velliqor-dask.py on a local cluster of two workers gives what one load gives.

    dask_test.py VELLIQOR_REPORT VELLIQOR_DASK

A set of rotated logs, plain and compressed, with dated and undated lines,
CRLF and a last line without its end, is read by the driver and by one
velliqor-report load. The report must match byte for byte (the summary's
time aside), and a saved results file must give the same table by day.
"""

import bz2
import gzip
import lzma
import os
import random
import re
import subprocess
import sys
import tempfile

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

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
