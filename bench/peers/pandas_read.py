#!/usr/bin/env python3
"""pandas read_csv of the generated logger file, timed inside the process.
Usage: pandas_read.py IN.csv [--write OUT.csv] (--write adds to_csv of the three planes, slow)"""
import sys
import time

import numpy as np
import pandas as pd


def main() -> int:
    if len(sys.argv) not in (2, 4):
        print(__doc__, file=sys.stderr)
        return 2
    start = time.perf_counter()
    frame = pd.read_csv(sys.argv[1])
    print(f"pandas  read_csv:  {time.perf_counter() - start:.3f} s")
    if len(sys.argv) == 4:
        probes = frame.columns[5:]
        factor = 1.05 + 0.1 * (np.arange(len(frame)) % 97) / 97
        base = frame.copy()
        base[probes] = frame[probes].mul(factor, axis=0)
        conv = frame.copy()
        conv[probes] = 119 * (base[probes] / frame[probes] - 1) ** 1.23
        start = time.perf_counter()
        with open(sys.argv[3], "w", newline="") as out:
            for plane in (frame, base, conv):
                plane.to_csv(out, index=False, lineterminator="\r\n")
        print(f"pandas  to_csv:    {time.perf_counter() - start:.3f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
