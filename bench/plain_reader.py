# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
"""The yardstick of the summary's speed: what any program must do to list a
folder of data files, then open, read and unpack each one (the 143-byte
record: 19 singles, the texts, 5 singles), and nothing more. Prints the
number of records read.

    python3 plain_reader.py [FOLDER]
"""
import os
import struct
import sys

RECORD = struct.Struct("<2f6s16f20s1s15s9s5f")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    records = []
    for name in sorted(os.listdir(folder)):
        if name.upper().endswith(".QOV"):
            with open(os.path.join(folder, name), "rb") as data_file:
                records.append(RECORD.unpack(data_file.read()[: RECORD.size]))
    sys.stdout.write("%d\n" % len(records))


if __name__ == "__main__":
    main()
