#!/usr/bin/python3
"""Counts search phrases in logs on a Dask cluster, as velliqor-report would.

    velliqor-dask.py [--scheduler ADDRESS] [--workers N] [--save FILE.vqr] LOG...

Each log is read where a worker runs (`velliqor-report --save`), so the
workers must see the logs under the names given here. The results files come
back and are merged in a tree, neighbours with neighbours, so the first
spelling of a phrase stays the one of the earliest line, as in one load.
Without --save the merged table is reported on standard output and its
summary on standard error, exactly as `velliqor-report LOG...` would.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# Results files merged by one task: few enough that the tree has depth to
# spread over the workers, enough that a task's start costs little beside it.
MERGE_WIDTH = 8


class ReportError(Exception):
    """velliqor-report failed; its message is what it printed."""


def find_report():
    """velliqor-report beside this script (the build puts a copy there), else on the PATH."""
    beside = os.path.join(os.path.dirname(os.path.realpath(__file__)), "velliqor-report")
    if os.access(beside, os.X_OK):
        return beside
    found = shutil.which("velliqor-report")
    if found is None:
        sys.exit("velliqor-dask.py: velliqor-report is neither beside this script nor on the PATH")
    return found


def run_report(report, args):
    # A remote worker may keep the program elsewhere than the client.
    if not os.access(report, os.X_OK):
        report = shutil.which("velliqor-report") or report
    done = subprocess.run([report, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise ReportError(done.stderr.decode("utf-8", "replace").rstrip("\n"))


def save_log(report, log):
    """The results file of one log, read on the worker that runs this."""
    with tempfile.TemporaryDirectory(prefix="velliqor-dask-") as folder:
        saved = os.path.join(folder, "part.vqr")
        run_report(report, ["--save", saved, log])
        with open(saved, "rb") as file:
            return file.read()


def merge_saved(report, parts):
    """One results file of several, in their order."""
    with tempfile.TemporaryDirectory(prefix="velliqor-dask-") as folder:
        names = []
        for number, part in enumerate(parts):
            name = os.path.join(folder, f"{number}.vqr")
            with open(name, "wb") as file:
                file.write(part)
            names.append(name)
        merged = os.path.join(folder, "merged.vqr")
        run_report(report, ["--save", merged, *names])
        with open(merged, "rb") as file:
            return file.read()


def merge_tree(client, report, futures):
    """Merges neighbouring results a group at a time until one is left."""
    while len(futures) > 1:
        futures = [
            futures[start] if len(futures[start:start + MERGE_WIDTH]) == 1
            else client.submit(merge_saved, report, futures[start:start + MERGE_WIDTH], pure=False)
            for start in range(0, len(futures), MERGE_WIDTH)
        ]
    return futures[0]


def write_atomically(path, data):
    """A reader of `path` sees the old file or the whole new one, never a part."""
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=".velliqor-dask-", dir=folder)
    try:
        with os.fdopen(handle, "wb") as file:
            file.write(data)
            file.flush()
            os.fsync(file.fileno())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def parse_arguments():
    parser = argparse.ArgumentParser(
        prog="velliqor-dask.py",
        description="Counts search phrases in logs on a Dask cluster and reports them as velliqor-report does.")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the scheduler to use (tcp://host:8786); by default a local cluster is started")
    parser.add_argument("--workers", metavar="N", type=int,
                        help="workers of the local cluster (default: one per core)")
    parser.add_argument("--save", metavar="FILE.vqr", help="write the merged results file instead of the report")
    parser.add_argument("logs", metavar="LOG", nargs="+", help="log or results file, as velliqor-report takes them")
    arguments = parser.parse_args()
    if arguments.workers is not None and arguments.workers < 1:
        parser.error("--workers needs a number of 1 or more")
    if arguments.scheduler and arguments.workers is not None:
        parser.error("--workers starts a local cluster; it does not go with --scheduler")
    if "-" in arguments.logs:
        parser.error("standard input cannot be read on a worker")
    return arguments


def connect(arguments):
    # A failed task is reported once, by its own message, not again in the
    # workers' log; set before Dask is imported, which reads it, and passed
    # on to the local workers.
    os.environ.setdefault("DASK_LOGGING__DISTRIBUTED", "error")
    from dask.distributed import Client, LocalCluster

    if arguments.scheduler:
        return Client(arguments.scheduler)
    cluster = LocalCluster(n_workers=arguments.workers or os.cpu_count(), threads_per_worker=1,
                           processes=True, dashboard_address=None)
    return Client(cluster)


def main():
    arguments = parse_arguments()
    report = find_report()
    # A remote worker has a working folder of its own; a local one shares ours.
    logs = [os.path.abspath(log) for log in arguments.logs] if arguments.scheduler else arguments.logs
    client = connect(arguments)
    try:
        parts = [client.submit(save_log, report, log, pure=False) for log in logs]
        merged = merge_tree(client, report, parts).result()
    except ReportError as error:
        print(error, file=sys.stderr)
        return 1
    finally:
        cluster = client.cluster
        client.close()
        if cluster is not None:
            cluster.close()

    if arguments.save:
        write_atomically(arguments.save, merged)
        return 0
    with tempfile.TemporaryDirectory(prefix="velliqor-dask-") as folder:
        table = os.path.join(folder, "merged.vqr")
        with open(table, "wb") as file:
            file.write(merged)
        sys.stdout.flush()
        return subprocess.run([report, table]).returncode


if __name__ == "__main__":
    sys.exit(main())
