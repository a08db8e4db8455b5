#!/usr/bin/env python3
"""Copies the compressed data of an archive's first entry, as stored, to OUT.

first_entry_data.py ARCHIVE OUT

The data starts behind the local file header (30 bytes, the name and the extra field); its
length is the compressed size of the entry's central directory header, which every writer
fills in, also those that leave the local header's sizes to a data descriptor.
"""
import struct
import sys

LOCAL_SIGNATURE = 0x04034B50
CENTRAL_SIGNATURE = 0x02014B50
END_SIGNATURE = b"PK\x05\x06"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    data = open(sys.argv[1], "rb").read()
    end = data.rfind(END_SIGNATURE)
    if end < 0:
        sys.exit("first_entry_data: no end record")
    central = struct.unpack_from("<I", data, end + 16)[0]
    signature, compressed, local = struct.unpack_from("<I16xI18xI", data, central)
    if signature != CENTRAL_SIGNATURE:
        sys.exit("first_entry_data: no central header")
    signature, name_length, extra_length = struct.unpack_from("<I22xHH", data, local)
    if signature != LOCAL_SIGNATURE:
        sys.exit("first_entry_data: no local header")
    start = local + 30 + name_length + extra_length
    open(sys.argv[2], "wb").write(data[start : start + compressed])


if __name__ == "__main__":
    main()
