#!/usr/bin/env python3
"""Times programs from their spawn to the map of their first top-level window on the X display.

Usage: dialog_map.py RUNS NAME=COMMAND...  (run under an X server, e.g. xvfb-run -a)
Each program is started RUNS times, round by round across the programs so that the machine's
drift spreads over all alike, and ended once its window is mapped. Prints one line per program:
its name, the median milliseconds and the ratio to the first program's median.
Talks to the X server through libX11 itself, so that the watch costs no extra process.
"""
import ctypes
import os
import select
import shlex
import statistics
import subprocess
import sys
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
TIME_OUT_S = 30


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapEvent), ("pad", ctypes.c_long * 24)]


def open_display():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("dialog_map.py: no X display")
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 0)
    return x11, display


def wait_for_map(x11, display, process):
    """Answers when a top-level window (not a menu or tooltip) is mapped."""
    event = Event()
    deadline = time.monotonic() + TIME_OUT_S
    while True:
        while x11.XPending(display) > 0:
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == MAP_NOTIFY and not event.map.override_redirect:
                return
        if process.poll() is not None:
            sys.exit(f"dialog_map.py: {process.args[0]} ended without a window")
        if time.monotonic() > deadline:
            process.kill()
            sys.exit(f"dialog_map.py: no window from {process.args[0]}")
        select.select([x11.XConnectionNumber(display)], [], [], 0.05)


def time_once(x11, display, command, environment):
    x11.XSync(display, 1)  # drops events of an earlier run
    start = time.perf_counter()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    wait_for_map(x11, display, process)
    elapsed = time.perf_counter() - start
    process.kill()
    process.wait()
    return elapsed


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    runs = int(sys.argv[1])
    programs = [argument.split("=", 1) for argument in sys.argv[2:]]
    environment = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"}
    x11, display = open_display()
    times = {name: [] for name, _ in programs}
    for _ in range(runs):
        for name, command in programs:
            times[name].append(time_once(x11, display, shlex.split(command), environment))
    first = statistics.median(times[programs[0][0]])
    for name, _ in programs:
        median = statistics.median(times[name])
        print(f"{name:<10} {median * 1000:9.1f} {median / first:7.3f}")


if __name__ == "__main__":
    main()
