#!/usr/bin/env python3
"""Zips one small file with Tolvane and with `zip -9` in many interleaved rounds on one processor.

small_zip_rounds.py [--rounds N] [--cpu C] [--before BUILD] TOLVANE FILE

A zip of a file of a few KiB is over in about a millisecond and a half, most of it the start and
end of the process; the machine's drift moves each run by tenths of that, so a difference of one
or two per cent shows only in thousands of rounds. Each round runs every program once, in an
order that turns from round to round, on the processor C (default: the last one), and Tolvane
writes its usual line, as a user sees it. The rounds' median ratio over `zip -9` is printed for
each program, with the medians, the page faults and the load before and after.
TOLVANE is the program to time; --before adds another build's program to the same rounds.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time


def load():
    with open("/proc/loadavg") as averages:
        return averages.read().split()[0]


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[2])
    parser.add_argument("--rounds", type=int, default=3000)
    parser.add_argument("--cpu", type=int, default=max(os.sched_getaffinity(0)))
    parser.add_argument("--before")
    parser.add_argument("tolvane")
    parser.add_argument("file")
    options = parser.parse_args()
    zip_program = shutil.which("zip")
    if zip_program is None:
        print("small_zip_rounds: zip is missing", file=sys.stderr)
        sys.exit(77)
    os.sched_setaffinity(0, {options.cpu})
    work = tempfile.mkdtemp(prefix="small-zip-")
    try:
        # A folder below the work folder, named in full, as a user names a file elsewhere.
        folder = os.path.join(work, "in", "put")
        os.makedirs(folder)
        source = os.path.join(folder, os.path.basename(options.file))
        shutil.copyfile(options.file, source)
        # Tolvane's archive takes the name up to its first dot; zip -9 is given the same.
        archive = os.path.join(folder, os.path.basename(source).split(".")[0] + ".zip")
        programs = {"zip -9": [zip_program, "-q", "-9", "-j", archive, source]}
        programs["tolvane"] = [options.tolvane, "zip", "-f", "-j", "1", source]
        if options.before:
            programs["before"] = [options.before, "zip", "-f", "-j", "1", source]
        output = os.open(os.path.join(work, "output"), os.O_WRONLY | os.O_CREAT, 0o600)
        names = list(programs)
        times = {name: [] for name in names}
        faults = dict.fromkeys(names, 0)
        load_before = load()
        for round_number in range(options.rounds):
            turn = round_number % len(names)
            order = names[turn:] + names[:turn]
            if round_number % 2:
                order.reverse()
            for name in order:
                if os.path.exists(archive):
                    os.unlink(archive)
                start = time.perf_counter_ns()
                pid = os.posix_spawn(programs[name][0], programs[name], os.environ,
                                     file_actions=[(os.POSIX_SPAWN_DUP2, output, 1),
                                                   (os.POSIX_SPAWN_DUP2, output, 2)])
                _, status, usage = os.wait4(pid, 0)
                times[name].append(time.perf_counter_ns() - start)
                if status != 0 or not os.path.exists(archive):
                    sys.exit("small_zip_rounds: %s failed (status %d)" % (name, status))
                faults[name] += usage.ru_minflt
        print("%s: %d bytes, %d rounds on processor %d, load %s before, %s after" % (
            os.path.basename(options.file), os.path.getsize(source), options.rounds, options.cpu,
            load_before, load()))
        for name in names:
            ratios = [mine / theirs for mine, theirs in zip(times[name], times["zip -9"])]
            quartiles = statistics.quantiles(ratios, n=4)
            print("%-8s median %7.1f us   over zip -9: %.3f (quartiles %.3f %.3f)   "
                  "page faults %.1f" % (name, statistics.median(times[name]) / 1e3,
                                        statistics.median(ratios), quartiles[0], quartiles[2],
                                        faults[name] / options.rounds))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
