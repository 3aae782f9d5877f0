#!/usr/bin/env python3
"""Reads a comma file with a labels line and writes it back once: the peer figure for
xylotrace-batch. Usage: pandas_roundtrip.py IN.csv OUT.csv"""
import sys

import pandas as pd


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: pandas_roundtrip.py IN.csv OUT.csv", file=sys.stderr)
        return 2
    frame = pd.read_csv(sys.argv[1])
    frame.to_csv(sys.argv[2], index=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
