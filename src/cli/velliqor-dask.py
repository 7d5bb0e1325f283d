#!/usr/bin/python3
"""Counts search phrases in logs on a Dask cluster, as velliqor-report would.

    velliqor-dask.py [--scheduler ADDRESS] [--workers N] [--save FILE.vqr] LOG...

Each log is read where a worker runs (`velliqor-report --save`), so the
workers must see the logs under the names given here. The results files come
back and are merged in a tree, neighbours with neighbours, so the first
spelling of a phrase stays the one of the earliest line, as in one load.
Without --save the merged table is reported on standard output and its
summary on standard error, exactly as `velliqor-report LOG...` would; the
logs' warnings come before them, and a failed load ends with its message and
status, as there too.
"""

import argparse
import collections
import contextlib
import errno
import itertools
import os
import shutil
import stat
import subprocess
import sys
import tempfile

# Results files merged by one task: few enough that the tree has depth to
# spread over the workers, enough that a task's start costs little beside it.
MERGE_WIDTH = 8

# Seconds to reach a scheduler, refused connections retried: a scheduler
# that is up answers within a fraction of that, one starting up within it,
# and a wrong address is told without Dask's half a minute.
CONNECT_TIMEOUT = 5


class ReportError(Exception):
    """velliqor-report failed: its exit status, what it printed, and whether
    the log it read opened (True where it read no log of the user's)."""

    def __init__(self, status, messages, opened=True):
        super().__init__(status, messages, opened)
        self.status, self.messages, self.opened = status, messages, opened


# A results file and what velliqor-report printed on standard error as it
# made it: the warnings of the logs it read.
Saved = collections.namedtuple("Saved", "results messages")


def find_report():
    """velliqor-report beside this script (the build puts a copy there), else on the PATH."""
    beside = os.path.join(os.path.dirname(os.path.realpath(__file__)), "velliqor-report")
    if os.access(beside, os.X_OK):
        return beside
    found = shutil.which("velliqor-report")
    if found is None:
        sys.exit("velliqor-dask.py: velliqor-report is neither beside this script nor on the PATH")
    return found


# Bidi controls: a terminal reorders the text around them, so a line would
# show what it does not hold.
BIDI_CONTROLS = frozenset([0x061C, 0x200E, 0x200F, *range(0x202A, 0x202F), *range(0x2066, 0x206A)])
NAMED_ESCAPES = {ord("\t"): b"\\t", ord("\r"): b"\\r", ord("\\"): b"\\\\"}


def utf8_length(data, at):
    """The length of the valid UTF-8 sequence that starts at `at`, 0 where none does."""
    lead = data[at]
    length = 2 if 0xC2 <= lead <= 0xDF else 3 if 0xE0 <= lead <= 0xEF else 4 if 0xF0 <= lead <= 0xF4 else 0
    if length == 0:
        return 0
    try:
        data[at:at + length].decode("utf-8")  # strict: no overlong form, surrogate or code beyond U+10FFFF
    except UnicodeDecodeError:
        return 0
    return length


def escaped_for_terminal(data):
    """`data` as velliqor-report writes its messages on a terminal, so that a
    file name cannot drive the terminal: C0 controls, DEL, C1 controls (in
    UTF-8 or as bytes outside it) and bidi controls as \\xHH a byte, tab,
    CR and backslash by name. LF, and CR before LF, stay: they end its lines."""
    out = bytearray()
    at = 0
    while at < len(data):
        byte = data[at]
        if byte >= 0x80:
            length = utf8_length(data, at)
            if length == 0:
                out += b"\\x%02X" % byte if byte <= 0x9F else bytes([byte])
                at += 1
                continue
            sequence = data[at:at + length]
            code = ord(sequence.decode("utf-8"))
            escaped = code <= 0x9F or code in BIDI_CONTROLS
            out += b"".join(b"\\x%02X" % b for b in sequence) if escaped else sequence
            at += length
            continue
        if byte == 0x0A or (byte == 0x0D and data[at + 1:at + 2] == b"\n"):
            out.append(byte)
        elif byte in NAMED_ESCAPES:
            out += NAMED_ESCAPES[byte]
        elif byte < 0x20 or byte == 0x7F:
            out += b"\\x%02X" % byte
        else:
            out.append(byte)
        at += 1
    return bytes(out)


def pass_on(messages):
    """What velliqor-report said on the workers, on our standard error: there
    it wrote to a pipe, so on a terminal it is escaped here as it would have
    escaped it itself."""
    if os.isatty(sys.stderr.fileno()):
        messages = escaped_for_terminal(messages)
    sys.stderr.buffer.write(messages)
    sys.stderr.flush()


def run_report(report, args):
    """What velliqor-report printed on standard error; raises ReportError when it fails."""
    # A remote worker may keep the program elsewhere than the client.
    if not os.access(report, os.X_OK):
        report = shutil.which("velliqor-report") or report
    done = subprocess.run([report, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise ReportError(done.returncode, done.stderr)
    return done.stderr


def opens(log):
    """Whether velliqor-report gets past opening `log`: it reads a regular file only."""
    try:
        handle = os.open(log, os.O_RDONLY | os.O_NONBLOCK)
    except OSError:
        return False
    try:
        return stat.S_ISREG(os.fstat(handle).st_mode)
    finally:
        os.close(handle)


def save_log(report, log):
    """The results file of one log, read on the worker that runs this."""
    with tempfile.TemporaryDirectory(prefix="velliqor-dask-") as folder:
        saved = os.path.join(folder, "part.vqr")
        try:
            messages = run_report(report, ["--save", saved, log])
        except ReportError as error:
            raise ReportError(error.status, error.messages, opens(log)) from None
        with open(saved, "rb") as file:
            return Saved(file.read(), messages)


def messages_of(saved):
    return saved.messages


def merge_saved(report, parts):
    """One results file of several, in their order."""
    with tempfile.TemporaryDirectory(prefix="velliqor-dask-") as folder:
        names = []
        for number, part in enumerate(parts):
            name = os.path.join(folder, f"{number}.vqr")
            with open(name, "wb") as file:
                file.write(part.results)
            names.append(name)
        merged = os.path.join(folder, "merged.vqr")
        run_report(report, ["--save", merged, *names])
        with open(merged, "rb") as file:
            return Saved(file.read(), b"")  # the warnings are the logs', told by save_log


def merge_tree(client, report, futures):
    """Merges neighbouring results a group at a time until one is left."""
    while len(futures) > 1:
        futures = [
            futures[start] if len(futures[start:start + MERGE_WIDTH]) == 1
            else client.submit(merge_saved, report, futures[start:start + MERGE_WIDTH], pure=False)
            for start in range(0, len(futures), MERGE_WIDTH)
        ]
    return futures[0]


class SaveError(Exception):
    """The results file cannot be written; the message names it and says why."""


def save_error(path, reason):
    return SaveError(f'Cannot write file "{path}": {reason}')


def refuse_unless_regular(path, status):
    """A folder, device, FIFO or socket is not replaced by a results file."""
    if stat.S_ISDIR(status.st_mode):
        raise save_error(path, os.strerror(errno.EISDIR))
    if not stat.S_ISREG(status.st_mode):
        raise save_error(path, "Not a regular file")


class AtomicFile:
    """A file written whole or not at all, as velliqor-report writes one.

    The bytes go to a new file in the folder of the final target (a symbolic
    link is written through), which is synced and renamed over it, so a
    reader sees the old file or the whole new one. The temporary file is made
    at once, so that a name that cannot be written fails before the work.
    """

    def __init__(self, path):
        self.path = path
        self.handle = None
        try:
            refuse_unless_regular(path, os.stat(path))
        except FileNotFoundError:
            pass  # a new file, or a link to one yet to be made
        except OSError as error:  # a symbolic-link loop, a file taken for a folder
            raise save_error(path, error.strerror) from None
        self.target = os.path.realpath(path)
        folder, name = os.path.split(self.target)
        # O_EXCL on names of our own rather than mkstemp, so that the umask
        # gives a new file its mode.
        for attempt in itertools.count():
            self.temporary = os.path.join(folder, f".{name}.{os.getpid()}-{attempt}.tmp")
            try:
                self.handle = os.open(self.temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOCTTY, 0o666)
                return
            except FileExistsError:
                if attempt == 1000:
                    raise save_error(path, os.strerror(errno.EEXIST)) from None
            except OSError as error:
                raise save_error(path, error.strerror) from None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        if self.handle is not None:
            os.close(self.handle)
        if self.temporary is not None:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(self.temporary)

    def commit(self, data):
        """Writes `data` and renames it over the target, which keeps its mode."""
        try:
            with os.fdopen(self.handle, "wb", closefd=False) as file:
                file.write(data)
            try:
                old = os.stat(self.target)
            except FileNotFoundError:
                pass
            else:
                refuse_unless_regular(self.path, old)  # it may have changed since
                os.fchmod(self.handle, stat.S_IMODE(old.st_mode))
            os.fsync(self.handle)
            handle, self.handle = self.handle, None
            os.close(handle)
            os.rename(self.temporary, self.target)
            self.temporary = None
        except OSError as error:
            raise save_error(self.path, error.strerror) from None
        # The rename itself must reach the disk before the file counts as written.
        with contextlib.suppress(OSError):
            folder = os.open(os.path.dirname(self.target), os.O_RDONLY | os.O_DIRECTORY)
            try:
                os.fsync(folder)
            finally:
                os.close(folder)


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
    if arguments.save == "":
        parser.error("--save needs a file name")
    if "-" in arguments.logs:
        parser.error("standard input cannot be read on a worker")
    return arguments


class ConnectError(Exception):
    """The scheduler cannot be reached; the message names it and says why."""


def connection_problem(error):
    """Why the scheduler was not reached: the system's reason where one was given."""
    cause = error
    while cause is not None:
        if isinstance(cause, TimeoutError):
            return f"no answer in {CONNECT_TIMEOUT} seconds"
        if isinstance(cause, OSError) and cause.strerror:
            return cause.strerror
        cause = cause.__cause__ or cause.__context__
    return str(error)


def connect(arguments):
    # A failed task is reported once, by its own message, not again in the
    # workers' log; set before Dask is imported, which reads it, and passed
    # on to the local workers.
    os.environ.setdefault("DASK_LOGGING__DISTRIBUTED", "error")
    from dask.distributed import Client, LocalCluster

    if arguments.scheduler:
        try:
            return Client(arguments.scheduler, timeout=CONNECT_TIMEOUT)
        except (OSError, ValueError) as error:  # ValueError: an address Dask cannot read
            raise ConnectError(f"Cannot reach the scheduler at {arguments.scheduler}: "
                               f"{connection_problem(error)}") from None
    cluster = LocalCluster(n_workers=arguments.workers or os.cpu_count(), threads_per_worker=1,
                           processes=True, dashboard_address=None)
    return Client(cluster)


def load_messages(outcomes):
    """What velliqor-report LOG... prints before its table, and its status.

    `outcomes` holds, in file order, each log's warnings or its ReportError.
    The warnings come in order up to the first log that fails, whose message
    ends them. A log that does not open fails the load before any is read,
    so the first such is all that is said.
    """
    unopened = [outcome for outcome in outcomes if isinstance(outcome, ReportError) and not outcome.opened]
    if unopened:
        return unopened[0].messages, unopened[0].status
    said = b""
    for outcome in outcomes:
        if isinstance(outcome, ReportError):
            return said + outcome.messages, outcome.status
        said += outcome
    return said, 0


def outcome_of(future):
    try:
        return future.result()
    except ReportError as error:
        return error


def count_logs(arguments, report):
    """The merged results file of the logs, counted on the cluster (None when
    the load fails), what velliqor-report would print before its table, and
    its status."""
    # A remote worker has a working folder of its own; a local one shares ours.
    logs = [os.path.abspath(log) for log in arguments.logs] if arguments.scheduler else arguments.logs
    client = connect(arguments)
    try:
        parts = [client.submit(save_log, report, log, pure=False) for log in logs]
        merged = merge_tree(client, report, parts)
        # Only the warnings come back here, not each log's results.
        said = [client.submit(messages_of, part, pure=False) for part in parts]
        messages, status = load_messages([outcome_of(future) for future in said])
        if status != 0:
            return None, messages, status
        return merged.result().results, messages, 0
    finally:
        cluster = client.cluster
        client.close()
        if cluster is not None:
            cluster.close()


def report_table(report, merged):
    """The table and its summary, as velliqor-report reports them."""
    with tempfile.TemporaryDirectory(prefix="velliqor-dask-") as folder:
        table = os.path.join(folder, "merged.vqr")
        with open(table, "wb") as file:
            file.write(merged)
        sys.stdout.flush()
        return subprocess.run([report, table]).returncode


def main():
    arguments = parse_arguments()
    report = find_report()
    try:
        # Opened first, so that a name that cannot be written fails at once.
        with AtomicFile(arguments.save) if arguments.save is not None else contextlib.nullcontext() as saved:
            merged, messages, status = count_logs(arguments, report)
            pass_on(messages)
            if status != 0:
                return status
            if saved is None:
                return report_table(report, merged)
            saved.commit(merged)
            return 0
    except ReportError as error:  # a merge failed
        pass_on(error.messages)
        return error.status
    except (SaveError, ConnectError) as error:
        print(f"velliqor-dask.py: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
