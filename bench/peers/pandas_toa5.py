#!/usr/bin/env python3
"""pandas read_csv of the generated TOA5 file with its timestamp parsed, timed inside the process.
Usage: pandas_toa5.py IN.dat"""
import sys
import time

import pandas as pd


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    start = time.perf_counter()
    frame = pd.read_csv(sys.argv[1], skiprows=[0, 2, 3], na_values=["NAN"], parse_dates=[0])
    print(f"pandas  read_csv(parse_dates=[0]): {time.perf_counter() - start:.3f} s "
          f"({len(frame)} rows x {len(frame.columns)} columns, {frame.dtypes.iloc[0]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
