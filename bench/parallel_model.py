#!/usr/bin/env python3
"""How busy the parallel deflate keeps its workers, by the deflate time of each block.

parallel_model.py [--block KIB] INPUT [THREADS...]

Deflates INPUT in the parallel deflate's blocks (128 KiB or --block KIB, each primed with the
32 KiB before it, level 9, through Python's zlib) on one thread and takes each block's time; then plays the
blocks through T workers fed from a pool of inputs and a ring of outputs written in order, and
prints the speed-up over one thread that the pool and ring sizes allow. The model leaves out the
reading, the writing and the machine's other load, so that it shows only what in-order writing
costs when one block takes longer than the others.
"""
import heapq
import sys
import time
import zlib

WINDOW = 32 * 1024


def block_times(data, block):
    times = []
    for offset in range(0, len(data), block):
        dictionary = data[max(0, offset - WINDOW):offset]
        if dictionary:
            stream = zlib.compressobj(9, zlib.DEFLATED, -15, 8, zlib.Z_DEFAULT_STRATEGY,
                                      dictionary)
        else:
            stream = zlib.compressobj(9, zlib.DEFLATED, -15)
        start = time.process_time()
        stream.compress(data[offset:offset + block])
        stream.flush(zlib.Z_SYNC_FLUSH)
        times.append(time.process_time() - start)
    return times


def elapsed(times, threads, inputs, outputs):
    """The time T workers take: a block is filled once an input is free and an output slot is
    (outputs are given back in order, once every earlier block is done); its input is free once
    it is deflated."""
    done = [False] * len(times)
    running = []  # (finish, block)
    free_inputs, written, submitted, idle, now = inputs, 0, 0, threads, 0.0
    queued = []
    while written < len(times):
        while submitted < len(times) and free_inputs > 0 and submitted - written < outputs:
            free_inputs -= 1
            queued.append(submitted)
            submitted += 1
        while idle > 0 and queued:
            block = queued.pop(0)
            heapq.heappush(running, (now + times[block], block))
            idle -= 1
        now, block = heapq.heappop(running)
        idle += 1
        free_inputs += 1
        done[block] = True
        while written < len(times) and done[written]:
            written += 1
    return now


def main():
    args = sys.argv[1:]
    block = 128 * 1024
    if args[:1] == ["--block"]:
        block = int(args[1]) * 1024
        args = args[2:]
    with open(args[0], "rb") as f:
        data = f.read()
    counts = [int(t) for t in args[1:]] or [2, 4, 5, 8, 15]
    times = block_times(data, block)
    total = sum(times)
    ordered = sorted(times)
    print("%d blocks, mean %.2f ms, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms" %
          (len(times), 1000 * total / len(times), 1000 * ordered[len(times) // 2],
           1000 * ordered[int(len(times) * 0.99)], 1000 * ordered[-1]))
    layouts = [("ring of T+2 blocks", lambda t: (t + 2, t + 2)),
               ("T+2 inputs, 2T+2 outputs", lambda t: (t + 2, 2 * t + 2)),
               ("T+2 inputs, 3T+2 outputs", lambda t: (t + 2, 3 * t + 2)),
               ("T+2 inputs, 4T+2 outputs", lambda t: (t + 2, 4 * t + 2)),
               ("unbounded", lambda t: (len(times), len(times)))]
    print("%-26s" % "speed-up over one thread" + "".join("%8s" % ("T=%d" % t) for t in counts))
    for name, sizes in layouts:
        row = "".join("%8.2f" % (total / elapsed(times, t, *sizes(t))) for t in counts)
        print("%-26s%s" % (name, row))


if __name__ == "__main__":
    main()
