#!/usr/bin/env python3
"""Builds the benchmark inputs from what this machine holds, so that nobody here wrote them.

gather_inputs.py text OUT BYTES        documentation, man pages (decompressed) and headers
gather_inputs.py compressed OUT BYTES  the machine's largest already-compressed files
gather_inputs.py many DIR COUNT        COUNT small headers copied to DIR/f0001, DIR/f0002, ...
"""
import gzip
import os
import sys

TEXT_ROOTS = ["/usr/share/doc", "/usr/share/man", "/usr/include"]
COMPRESSED_SUFFIXES = (".gz", ".xz", ".bz2", ".zst", ".jar", ".png", ".jpg", ".deb")


def files_under(roots):
    """Regular files under roots, sorted, without following symbolic links."""
    for root in roots:
        for folder, subfolders, names in os.walk(root):
            subfolders.sort()
            for name in sorted(names):
                path = os.path.join(folder, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    yield path


def text_of(path):
    """The file's text (a .gz decompressed), or None when it holds binary data."""
    try:
        if path.endswith(".gz"):
            with gzip.open(path, "rb") as f:
                data = f.read()
        else:
            with open(path, "rb") as f:
                data = f.read()
    except (OSError, EOFError):
        return None
    return None if b"\0" in data[:8192] else data


def write_text(out, wanted):
    written = 0
    with open(out, "wb") as target:
        # The machine's text is taken again from the start when it holds less than wanted.
        while written < wanted:
            before = written
            for path in files_under(TEXT_ROOTS):
                data = text_of(path)
                if not data:
                    continue
                data = data[: wanted - written]
                target.write(data)
                written += len(data)
                if written >= wanted:
                    break
            if written == before:
                sys.exit("gather_inputs: no text found")


def write_compressed(out, wanted):
    candidates = []
    for path in files_under(["/usr"]):
        if path.endswith(COMPRESSED_SUFFIXES):
            candidates.append((-os.path.getsize(path), path))
    written = 0
    with open(out, "wb") as target:
        for _, path in sorted(candidates):
            with open(path, "rb") as f:
                data = f.read(wanted - written)
            target.write(data)
            written += len(data)
            if written >= wanted:
                break
        if written < wanted:
            target.write(os.urandom(wanted - written))


def write_many(folder, count):
    os.makedirs(folder, exist_ok=True)
    taken = 0
    for path in files_under(["/usr/include"]):
        if not 1024 <= os.path.getsize(path) <= 65536:
            continue
        taken += 1
        with open(path, "rb") as source, open(os.path.join(folder, "f%04d" % taken), "wb") as f:
            f.write(source.read())
        if taken == count:
            return
    sys.exit("gather_inputs: fewer than %d small files" % count)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    kind, out, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
    {"text": write_text, "compressed": write_compressed, "many": write_many}[kind](out, amount)


if __name__ == "__main__":
    main()
