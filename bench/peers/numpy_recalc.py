#!/usr/bin/python3
"""The default equation 119*((B/X)-1)^1.23 evaluated by numpy over the arrays of the Recalculate
All benchmark, for a side-by-side comparison with bench_engine's BM_RecalculateAll.

    bench_engine --dump-arrays=/tmp/xylo_xb.bin
    /usr/bin/python3 bench/peers/numpy_recalc.py /tmp/xylo_xb.bin [SENSORS ROWS]
"""
import sys
import time

import numpy as np


def main():
    path = sys.argv[1]
    sensors = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
    data = np.fromfile(path, dtype=np.float64).reshape(sensors, 2, rows)
    x = np.ascontiguousarray(data[:, 0, :])
    b = np.ascontiguousarray(data[:, 1, :])
    best = float("inf")
    with np.errstate(invalid="ignore", divide="ignore"):
        for _ in range(7):
            start = time.perf_counter()
            out = 119 * ((b / x) - 1) ** 1.23
            best = min(best, time.perf_counter() - start)
    cells = sensors * rows
    print(f"numpy {np.__version__}: {best:.3f} s, {best / cells * 1e9:.2f} ns per cell "
          f"({sensors} x {rows}, best of 7), checksum {np.nansum(out[:, ::997]):.6g}")


if __name__ == "__main__":
    main()
