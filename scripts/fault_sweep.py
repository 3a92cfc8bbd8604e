#!/usr/bin/env python3
"""Fault sweep: quadrelctl against the simulated bench, one injected fault at every report.

For each case (a command line and the bench it runs on) the command is run once clean; that
run gives the reference: exit status, stdout, the file the command writes (if any) and the
drivers' state in the bench file after the run, and with --trace the number N of reports
it exchanges. Then, for each fault kind and each report position 1..N, the command runs on a
fresh copy of the bench with that one fault in the module's keys. A run that exits 0 while
its stdout, its written file or the drivers' state differs from the clean run's is a FALSE
SUCCESS: the tool said it worked and it did not do what the clean run did. Runs that exit
non-zero are failures (said so, fine); runs past the per-run time-out are hangs.

Fault kinds: unplug (unplug_after N), mute (mute_after N), late1500 / late3000
(late_reply_to N, late_reply_ms 1500 / 3000), interrupt (interrupt_at [N]); also, not in
the default set: double (double_reply_to N, the reply sent twice), refuse (refuse_report N,
a write the module does not take) and driver-unplug (the first driver's unplug_after N).

    python3 scripts/fault_sweep.py build/quadrelctl /tmp/sweep
    python3 scripts/fault_sweep.py build/quadrelctl /tmp/sweep --cases scan,store \\
        --faults unplug,mute --show-false --time-bound 600

Standard library only. Every run has a folder of its own under the work folder (the bench,
the files, HOME and the XDG folders), so runs go in parallel (--jobs, default 3). With
--time-bound S the runs not started after S seconds are left out and counted as skipped.
"""

import argparse
import concurrent.futures
import copy
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

BENCH = "bench.json"
TRACE_LINE = re.compile(r"^\s*(?:\S+\s+)?[<>] p\d")
FAULT_KINDS = ["unplug", "mute", "late1500", "late3000", "interrupt", "double", "refuse", "driver-unplug"]
DEFAULT_FAULTS = ["unplug", "mute", "late1500", "late3000", "interrupt"]
DEVICE_FAULT_KEYS = {"unplug_after"}  # the fault keys of a device, left out when comparing


# ---- benches and the files the cases use

def register_block(current_code=0x46, options=0x40):
    """Registers 0x02..0x11 as the default bench holds them: 350 mA, levels 0x800, all four
    channels on in I2C mode, linear, start slot 1, four channels."""
    regs = {"0x%02X" % r: "0x%02X" % current_code for r in range(0x02, 0x06)}
    regs.update({"0x%02X" % r: "0x800" for r in range(0x06, 0x0A)})
    regs.update({"0x0B": "0x0F", "0x0C": "0x%02X" % options, "0x0D": "0x001", "0x11": "0x04"})
    return regs


def device(address, serial, registers=None):
    return {"address": "0x%02X" % address, "serial": "0x%08X" % serial, "firmware": "0x1100",
            "registers": registers or register_block(), "stored": register_block(),
            "test_result": "0x00", "transfer_error": 0, "sequence": "00" * 255}


def bench(devices):
    return {"timeouts": "instant", "report_latency_us": 0,
            "interfaces": [{"product": "0x1501", "serial": "00001234", "unplug_after": 0,
                            "mute_after": 0, "devices": devices}]}


def two_drivers():
    return bench([device(0x20, 0x12345678), device(0x21, 0x12345679)])


def one_driver():
    """The driver's registers differ from its stored copy (current 1 at 400 mA, the
    logarithmic curve), so that store, reset and output-type linear each change something."""
    return bench([device(0x20, 0x12345678, register_block(current_code=0x50, options=0x00))])


def write_json(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def run_tool(tool, folder, args, timeout):
    """Runs quadrelctl in folder (its own HOME and XDG folders); (status, stdout, stderr),
    status None on a time-out."""
    env = dict(os.environ)
    for name, sub in (("HOME", "home"), ("XDG_STATE_HOME", "home/state"),
                      ("XDG_CONFIG_HOME", "home/config"), ("XDG_RUNTIME_DIR", "home/run")):
        env[name] = os.path.join(folder, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    env.pop("VIAKIT_VENDOR_ID", None)
    env["LANG"] = env["LC_ALL"] = "C"
    proc = subprocess.Popen([tool] + args, cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        out, err = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode(errors="replace"), err.decode(errors="replace")
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        out, err = proc.communicate()
        return None, out.decode(errors="replace"), err.decode(errors="replace")


def prepare_or_die(tool, folder, args, what):
    status, out, err = run_tool(tool, folder, ["--sim=" + BENCH, "--yes"] + args, 60)
    if status != 0:
        sys.exit("preparing %s: quadrelctl %s exited %s\n%s%s" % (what, " ".join(args), status, out, err))


def make_config(tool, folder, device_args):
    """CFG: the clean bench's driver saved, with current 1 changed."""
    prepare_or_die(tool, folder, device_args + ["save", "base.cfg"], "the configuration file")
    with open(os.path.join(folder, "base.cfg")) as f:
        lines = f.read().splitlines(True)
    changed = False
    for i, line in enumerate(lines):
        key, sep, value = line.partition("=")
        if key.strip() == "current_ch1" and sep:
            old = int(value.strip())
            new = old + 30 if old + 30 <= 200 else old - 30
            lines[i] = "%s=%d\n" % (key, new)
            changed = True
    if not changed:
        sys.exit("preparing the configuration file: no current_ch1 line in base.cfg")
    with open(os.path.join(folder, "cfg.cfg"), "w") as f:
        f.writelines(lines)
    os.remove(os.path.join(folder, "base.cfg"))


def make_sequence(folder):
    with open(os.path.join(folder, "seq.xseq"), "w") as f:
        for i in range(255):
            f.write("%02X\n" % ((i * 37 + 11) & 0xFF))


def prep_config1(tool, folder):
    make_config(tool, folder, [])


def prep_config2(tool, folder):
    make_config(tool, folder, ["--device", "20"])


def prep_sequence(tool, folder):
    make_sequence(folder)


def prep_restore(tool, folder):
    """A snapshot of the clean bench, then the bench changed by a current, so that restore
    has something to write."""
    prepare_or_die(tool, folder, ["snapshot", "snap.json"], "the snapshot")
    prepare_or_die(tool, folder, ["current", "500", "500", "500", "500"], "the changed bench")


# name, bench, command line, preparation, the file the command writes (compared)
CASES = [
    ("scan", two_drivers, ["scan"], None, None),
    ("snapshot", two_drivers, ["snapshot", "out.json"], None, "out.json"),
    ("bench-dump", two_drivers, ["bench-dump", "out-bench.json"], None, "out-bench.json"),
    ("broadcast dmx", two_drivers, ["broadcast", "dmx"], None, None),
    ("apply --all", two_drivers, ["apply", "cfg.cfg", "--all"], prep_config2, None),
    ("apply --all --verify", two_drivers, ["apply", "cfg.cfg", "--all", "--verify"], prep_config2, None),
    ("set-address", one_driver, ["set-address", "30"], None, None),
    ("current", one_driver, ["current", "500", "500", "500", "500"], None, None),
    ("channel off", one_driver, ["channel", "2", "off"], None, None),
    ("mode dmx", one_driver, ["mode", "dmx"], None, None),
    ("level", one_driver, ["level", "1", "4000"], None, None),
    ("start-slot", one_driver, ["start-slot", "17"], None, None),
    ("output-type", one_driver, ["output-type", "linear"], None, None),
    ("channel-count", one_driver, ["channel-count", "2"], None, None),
    ("store", one_driver, ["store"], None, None),
    ("reset", one_driver, ["reset"], None, None),
    ("save", one_driver, ["save", "out.cfg"], None, "out.cfg"),
    ("info", one_driver, ["info"], None, None),
    ("upload", one_driver, ["upload", "seq.xseq"], prep_sequence, None),
    ("apply", one_driver, ["apply", "cfg.cfg"], prep_config1, None),
    ("apply --verify", one_driver, ["apply", "cfg.cfg", "--verify"], prep_config1, None),
    ("restore", one_driver, ["restore", "snap.json"], prep_restore, None),
]


# ---- what a run leaves

def drivers_state(path):
    """The drivers as the bench file holds them, without their fault keys; the module keys
    (where the faults are) are left out. A bench that does not read gives its text."""
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        return "unreadable: %s" % e
    state = []
    for module in doc.get("interfaces", []):
        kept = []
        for group in ("devices", "line"):
            for dev in module.get(group, []):
                kept.append((group, {k: v for k, v in dev.items() if k not in DEVICE_FAULT_KEYS}))
        state.append(kept)
    return state


def written_file(path):
    """The file a command wrote; a snapshot's time of taking is left out."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    try:
        doc = json.loads(data)
        if isinstance(doc, dict) and "taken" in doc:
            doc["taken"] = "*"
            return json.dumps(doc, sort_keys=True)
    except ValueError:
        pass
    return data


def count_reports(stderr):
    return sum(1 for line in stderr.splitlines() if TRACE_LINE.match(line))


def with_fault(doc, kind, position):
    doc = copy.deepcopy(doc)
    module = doc["interfaces"][0]
    if kind == "unplug":
        module["unplug_after"] = position
    elif kind == "mute":
        module["mute_after"] = position
    elif kind in ("late1500", "late3000"):
        module["late_reply_to"] = position
        module["late_reply_ms"] = 1500 if kind == "late1500" else 3000
    elif kind == "interrupt":
        module["interrupt_at"] = [position]
    elif kind == "double":
        module["double_reply_to"] = position
    elif kind == "refuse":
        module["refuse_report"] = position
    elif kind == "driver-unplug":
        module["devices"][0]["unplug_after"] = position
    else:
        raise ValueError(kind)
    return doc


class Case:
    def __init__(self, root, tool, name, make_bench, args, prep, output):
        self.name, self.args, self.output = name, args, output
        self.folder = os.path.join(root, "cases", re.sub(r"[^A-Za-z0-9]+", "-", name).strip("-"))
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        write_json(os.path.join(self.folder, BENCH), make_bench())
        if prep:
            prep(tool, self.folder)
        with open(os.path.join(self.folder, BENCH)) as f:
            self.bench = json.load(f)
        self.inputs = [n for n in os.listdir(self.folder) if n != BENCH and n != "home"]

    def command(self):
        return ["--sim=" + BENCH, "--trace", "--yes"] + self.args

    def setup_run(self, folder, doc):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        write_json(os.path.join(folder, BENCH), doc)
        for name in self.inputs:
            shutil.copy(os.path.join(self.folder, name), folder)

    def run(self, tool, folder, doc, timeout):
        self.setup_run(folder, doc)
        began = time.monotonic()
        status, out, err = run_tool(tool, folder, self.command(), timeout)
        result = {"status": status, "stdout": out, "stderr": err,
                  "seconds": time.monotonic() - began,
                  "drivers": drivers_state(os.path.join(folder, BENCH)),
                  "file": written_file(os.path.join(folder, self.output)) if self.output else None}
        return result


def differences(reference, result):
    what = []
    if result["stdout"] != reference["stdout"]:
        what.append("stdout")
    if result["file"] != reference["file"]:
        what.append("written file")
    if result["drivers"] != reference["drivers"]:
        what.append("drivers' state")
    return what


def tail(text, lines):
    parts = text.rstrip("\n").splitlines()
    return "\n".join("    | " + line for line in parts[-lines:]) if parts else "    | (empty)"


def summarize_positions(positions):
    positions = sorted(positions)
    ranges = []
    for p in positions:
        if ranges and p == ranges[-1][1] + 1:
            ranges[-1][1] = p
        else:
            ranges.append([p, p])
    return ",".join(str(a) if a == b else "%d-%d" % (a, b) for a, b in ranges)


def parse_positions(text):
    chosen = set()
    for item in text.split(","):
        a, _, b = item.partition("-")
        chosen.update(range(int(a), int(b or a) + 1))
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("quadrelctl", help="the quadrelctl to sweep")
    parser.add_argument("workdir", help="folder for the runs (its cases/ and runs/ are replaced)")
    parser.add_argument("--cases", help="comma-separated case names (default: all; --list names them)")
    parser.add_argument("--faults", default=",".join(DEFAULT_FAULTS),
                        help="comma-separated fault kinds of: %s (default: %s)"
                        % (", ".join(FAULT_KINDS), ",".join(DEFAULT_FAULTS)))
    parser.add_argument("--positions", help="report positions to try, e.g. 1-40,100 (default: 1..N)")
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds per run before it counts as a hang")
    parser.add_argument("--time-bound", type=float, default=0,
                        help="seconds for the whole sweep; runs not started by then are skipped (0: none)")
    parser.add_argument("--jobs", type=int, default=3, help="runs at once (default 3)")
    parser.add_argument("--show-false", action="store_true",
                        help="print each false success: command, fault, position, what differs, output tails")
    parser.add_argument("--show-hangs", action="store_true", help="print each hang likewise")
    parser.add_argument("--tail", type=int, default=6, help="lines of stdout/stderr shown (default 6)")
    parser.add_argument("--list", action="store_true", help="list the cases and exit")
    opts = parser.parse_args()

    if opts.list:
        for name, _, args, _, _ in CASES:
            print("%-22s quadrelctl --sim=bench.json --yes %s" % (name, " ".join(args)))
        return 0
    tool = os.path.abspath(opts.quadrelctl)
    if not os.access(tool, os.X_OK):
        sys.exit("%s: not an executable" % tool)
    faults = [f for f in opts.faults.split(",") if f]
    for f in faults:
        if f not in FAULT_KINDS:
            sys.exit("unknown fault kind %r (known: %s)" % (f, ", ".join(FAULT_KINDS)))
    cases = CASES
    if opts.cases:
        wanted = [c.strip() for c in opts.cases.split(",")]
        known = {c[0] for c in CASES}
        for w in wanted:
            if w not in known:
                sys.exit("unknown case %r (--list names them)" % w)
        cases = [c for c in CASES if c[0] in wanted]
    chosen_positions = parse_positions(opts.positions) if opts.positions else None

    root = os.path.abspath(opts.workdir)
    os.makedirs(root, exist_ok=True)
    shutil.rmtree(os.path.join(root, "runs"), ignore_errors=True)
    started = time.monotonic()
    print("quadrelctl: %s" % tool)
    print("faults: %s; per-run time-out %g s; %d at once%s" % (
        ", ".join(faults), opts.timeout, opts.jobs,
        "; time bound %g s" % opts.time_bound if opts.time_bound else ""))
    print()

    # the clean runs: the references
    prepared = []
    for name, make_bench, args, prep, output in cases:
        case = Case(root, tool, name, make_bench, args, prep, output)
        ref = case.run(tool, os.path.join(root, "runs", case.folder.rsplit("/", 1)[1], "clean"),
                       case.bench, opts.timeout)
        ref["reports"] = count_reports(ref["stderr"])
        note = "" if ref["status"] == 0 else "  <-- the clean run did not exit 0"
        print("clean  %-22s exit %s, %d reports, %.2f s%s" % (name, ref["status"], ref["reports"],
                                                              ref["seconds"], note))
        if ref["status"] != 0:
            print(tail(ref["stdout"] + ref["stderr"], opts.tail))
        prepared.append((case, ref))
    print()

    jobs = []
    for case, ref in prepared:
        for kind in faults:
            for position in range(1, ref["reports"] + 1):
                if chosen_positions is None or position in chosen_positions:
                    jobs.append((case, ref, kind, position))

    lock = threading.Lock()
    stats = {}
    false_successes, hangs = [], []
    done = [0]

    def one(job):
        case, ref, kind, position = job
        key = case.name
        if opts.time_bound and time.monotonic() - started > opts.time_bound:
            with lock:
                stats[key]["skipped"] += 1
            return
        folder = os.path.join(root, "runs", case.folder.rsplit("/", 1)[1], "%s-%d" % (kind, position))
        result = case.run(tool, folder, with_fault(case.bench, kind, position), opts.timeout)
        with lock:
            s = stats[key]
            s["runs"] += 1
            if result["status"] is None:
                s["hangs"] += 1
                hangs.append((case, kind, position, result, []))
            elif result["status"] != 0:
                s["failed"] += 1
            else:
                diff = differences(ref, result)
                if diff:
                    s["false"] += 1
                    false_successes.append((case, kind, position, result, diff))
                else:
                    s["right"] += 1
            done[0] += 1
        if result["status"] is not None:
            shutil.rmtree(folder, ignore_errors=True)  # a hang's folder is kept to look at

    for case, _ in prepared:
        stats[case.name] = {"runs": 0, "right": 0, "false": 0, "failed": 0, "hangs": 0, "skipped": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        list(pool.map(one, jobs))

    # the table
    columns = ["runs", "right", "false", "failed", "hangs", "skipped"]
    titles = ["runs", "exit 0 right", "exit 0 FALSE", "exit != 0", "hangs", "skipped"]
    width = max(len(c.name) for c, _ in prepared) + 2
    head = "%-*s" % (width, "command") + "".join("%14s" % t for t in titles)
    print(head)
    print("-" * len(head))
    totals = dict.fromkeys(columns, 0)
    for case, _ in prepared:
        s = stats[case.name]
        print("%-*s" % (width, case.name) + "".join("%14d" % s[c] for c in columns))
        for c in columns:
            totals[c] += s[c]
    print("-" * len(head))
    print("%-*s" % (width, "total") + "".join("%14d" % totals[c] for c in columns))
    print()
    print("wall time %.0f s" % (time.monotonic() - started))

    if false_successes:
        print()
        print("false successes by command and fault (report positions):")
        grouped = {}
        for case, kind, position, _, diff in false_successes:
            grouped.setdefault((case.name, kind), []).append((position, diff))
        order = [c.name for c, _ in prepared]
        for (name, kind), items in sorted(grouped.items(), key=lambda g: (order.index(g[0][0]), g[0][1])):
            kinds = sorted({d for _, ds in items for d in ds})
            print("  %-22s %-14s %3d at %s  (differs: %s)" % (
                name, kind, len(items), summarize_positions(p for p, _ in items), ", ".join(kinds)))
    if hangs:
        print()
        print("hangs by command and fault (report positions):")
        grouped = {}
        for case, kind, position, _, _ in hangs:
            grouped.setdefault((case.name, kind), []).append(position)
        for (name, kind), items in sorted(grouped.items()):
            print("  %-22s %-14s %3d at %s" % (name, kind, len(items), summarize_positions(items)))

    def show(title, entries):
        print()
        print(title)
        refs = {c.name: r for c, r in prepared}
        for case, kind, position, result, diff in sorted(entries, key=lambda e: (e[0].name, e[1], e[2])):
            ref = refs[case.name]
            print()
            print("quadrelctl %s   fault %s at report %d (of %d)%s" % (
                " ".join(case.command()), kind, position, ref["reports"],
                "; differs: " + ", ".join(diff) if diff else ""))
            print("  exit %s, %.2f s" % (result["status"], result["seconds"]))
            print("  stdout:")
            print(tail(result["stdout"], opts.tail))
            if "stdout" in diff:
                print("  clean stdout:")
                print(tail(ref["stdout"], opts.tail))
            print("  stderr (without the trace):")
            print(tail("\n".join(l for l in result["stderr"].splitlines() if not TRACE_LINE.match(l)),
                       opts.tail))

    if opts.show_false and false_successes:
        show("each false success:", false_successes)
    if opts.show_hangs and hangs:
        show("each hang:", hangs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
