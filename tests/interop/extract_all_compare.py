#!/usr/bin/env python3
"""Holds `tolvane unzip --all` to Python's zipfile.extractall on real archives.

For each archive Python's zipfile can read, both extract it into folders of their own; the two
must hold the same files with the same bytes and the same folders, each file and folder made for
an entry must have the entry's stored permissions less the umask and its stored time, and
`tolvane test` must pass the archive. One line per archive: "agree", "unreadable" (Python
cannot read it, which says nothing of tolvane) or "differ" with what differs. Exit status 1
when any archive differs.

Usage: extract_all_compare.py TOLVANE ARCHIVE...
       extract_all_compare.py TOLVANE [--sample N] --find FOLDER...
(--find: every ZIP file below the folders, links not followed, sorted by path; --sample: N of
them spread evenly over that order, of 4 MiB or less, the same N for the same files)
"""
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

UMASK = 0o022
SAMPLE_BYTES = 4 << 20


def find_archives(folders):
    found = set()
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in files:
                path = os.path.join(root, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                try:
                    with open(path, 'rb') as f:
                        head = f.read(4)
                except OSError:
                    continue
                if head in (b'PK\x03\x04', b'PK\x05\x06'):
                    found.add(os.path.realpath(path))
    return sorted(found)


def extra_fields(extra):
    fields = {}
    pos = 0
    while pos + 4 <= len(extra):
        tag, size = struct.unpack_from('<HH', extra, pos)
        fields.setdefault(tag, extra[pos + 4:pos + 4 + size])
        pos += 4 + size
    return fields


def local_extra(archive, info):
    with open(archive, 'rb') as f:
        f.seek(info.header_offset)
        header = f.read(30)
        if len(header) < 30 or header[:4] != b'PK\x03\x04':
            return b''
        name_length, extra_length = struct.unpack_from('<HH', header, 26)
        f.seek(info.header_offset + 30 + name_length)
        return f.read(extra_length)


def stored_time(archive, info):
    """The entry's modification time as the entries store it: an extended timestamp or NTFS
    field, central before local, over the DOS word read as local time."""
    for extra in (info.extra, local_extra(archive, info)):
        fields = extra_fields(extra)
        timestamp = fields.get(0x5455)
        if timestamp and len(timestamp) >= 5 and timestamp[0] & 1:
            return struct.unpack_from('<i', timestamp, 1)[0]
        ntfs = fields.get(0x000a)
        if ntfs and len(ntfs) >= 32:
            tag, size = struct.unpack_from('<HH', ntfs, 4)
            if tag == 1 and size >= 24:
                mtime = struct.unpack_from('<Q', ntfs, 8)[0]
                return mtime // 10_000_000 - 11644473600
    return int(time.mktime(info.date_time + (0, 0, -1)))


UNIX_TYPES = {0, 0o010000, 0o020000, 0o040000, 0o060000, 0o100000, 0o120000, 0o140000}


def stored_permissions(info, folder):
    """A Unix host's mode (its type bits naming a type or none) gives its permission bits less
    the umask; without one, a new file's or folder's permissions with the owner's write bit;
    the read-only attribute then takes every write bit away."""
    mode = info.external_attr >> 16 if info.create_system == 3 else 0
    if mode and mode & 0o170000 in UNIX_TYPES:
        permissions = mode & 0o777 & ~UMASK
    else:
        permissions = (0o777 if folder else 0o666) & ~UMASK | 0o200
    if info.external_attr & 1:
        permissions &= ~0o222
    return permissions


def tree(root):
    files, folders = {}, set()
    for folder, dirs, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative != '.':
            folders.add(relative)
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, root)] = path
    return files, folders


def compare(tolvane, archive, scratch):
    try:
        with zipfile.ZipFile(archive) as z:
            infos = z.infolist()
            if z.testzip() is not None:
                return 'unreadable', 'a CRC-32 fails'
            python_out = os.path.join(scratch, 'python')
            z.extractall(python_out)
    except Exception as error:  # Python cannot read it: nothing to hold tolvane to
        return 'unreadable', type(error).__name__ + ': ' + str(error)
    tolvane_out = os.path.join(scratch, 'tolvane')
    run = subprocess.run([tolvane, 'unzip', '--all', '-q', '-d', tolvane_out, archive],
                         capture_output=True, text=True, errors='replace')
    problems = []
    if run.returncode != 0:
        problems.append('unzip --all exit %d: %s' % (run.returncode, run.stderr.strip()[:300]))
    tested = subprocess.run([tolvane, 'test', '-q', archive], capture_output=True, text=True,
                            errors='replace')
    if tested.returncode != 0:
        problems.append('test exit %d: %s' % (tested.returncode, tested.stderr.strip()[:300]))
    python_files, python_folders = tree(python_out)
    tolvane_files, tolvane_folders = tree(tolvane_out)
    for name in sorted(set(python_files) ^ set(tolvane_files))[:5]:
        problems.append('file %s only in %s' % (name, 'python' if name in python_files else 'tolvane'))
    for name in sorted(python_folders ^ tolvane_folders)[:5]:
        problems.append('folder %s only in %s' % (name, 'python' if name in python_folders else 'tolvane'))
    for name in sorted(set(python_files) & set(tolvane_files)):
        with open(python_files[name], 'rb') as a, open(tolvane_files[name], 'rb') as b:
            if a.read() != b.read():
                problems.append('bytes of %s differ' % name)
    # Each entry's file or folder: the entry's permissions and time. Where names repeat, the
    # first entry's (tolvane keeps it and skips the later ones).
    seen = set()
    for info in infos:
        name = info.filename.rstrip('/')
        if name in seen or not name:
            continue
        seen.add(name)
        path = os.path.join(tolvane_out, name)
        if not os.path.lexists(path):
            continue
        status = os.lstat(path)
        folder = info.is_dir()
        if stat.S_IMODE(status.st_mode) != stored_permissions(info, folder):
            problems.append('mode of %s: %o, stored %o' % (
                name, stat.S_IMODE(status.st_mode), stored_permissions(info, folder)))
        expected = stored_time(archive, info)
        if int(status.st_mtime) != expected:
            problems.append('time of %s: %d, stored %d' % (name, int(status.st_mtime), expected))
    if problems:
        return 'differ', '; '.join(problems[:8])
    return 'agree', '%d entries' % len(infos)


def main():
    os.umask(UMASK)
    tolvane = sys.argv[1]
    archives = sys.argv[2:]
    sample = 0
    if archives[:1] == ['--sample']:
        sample = int(archives[1])
        archives = archives[2:]
    # Tolvane refuses an archive named through a link: each is named by its own path.
    archives = find_archives(archives[1:]) if archives[:1] == ['--find'] else [
        os.path.realpath(archive) for archive in archives]
    if sample:
        small = [archive for archive in archives if os.path.getsize(archive) <= SAMPLE_BYTES]
        step = max(1, len(small) / sample)
        archives = sorted({small[int(k * step)] for k in range(min(sample, len(small)))})
    counts = {}
    for archive in archives:
        scratch = tempfile.mkdtemp(prefix='tolvane-compare-')
        try:
            outcome, detail = compare(tolvane, archive, scratch)
        finally:
            for folder, dirs, names in os.walk(scratch):
                os.chmod(folder, 0o755)
            shutil.rmtree(scratch)
        counts[outcome] = counts.get(outcome, 0) + 1
        print('%s %s: %s' % (outcome, archive, detail), flush=True)
    print('archives %d: %s' % (len(archives), ', '.join(
        '%s %d' % item for item in sorted(counts.items()))))
    return 1 if counts.get('differ') else 0


if __name__ == '__main__':
    sys.exit(main())
