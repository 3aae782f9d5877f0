#!/usr/bin/python3
"""The predawn zero-flow method (00:00-08:00, every tied maximum a point, B linear in rows between
points and held beyond the ends, 119*K^1.23) with numpy and pandas, on the arrays that
bench_zero_flow dumps, for a side-by-side comparison with its BM_ZeroFlow/pd.

    bench_zero_flow --dump-arrays=/tmp/xylo_pd.bin
    /usr/bin/python3 bench/peers/numpy_predawn.py /tmp/xylo_pd.bin [PROBES ROWS]
"""
import sys
import time

import numpy as np
import pandas as pd

BLANK = 99999.0


def predawn(doy, hhmm, x):
    # Day numbers: the day of year counts on by 365 at each fall; 2400 is 0:00 of the next day.
    falls = np.concatenate(([0], np.cumsum(np.diff(doy) < 0)))
    day = doy + 365 * falls + (hhmm >= 2400)
    clock = np.where(hhmm >= 2400, 0, (hhmm // 100) * 60 + hhmm % 100)
    in_window = (clock >= 0) & (clock <= 480)
    rows = np.arange(len(x[0]))
    base = np.empty_like(x)
    out = np.empty_like(x)
    for p in range(x.shape[0]):
        xp = x[p]
        present = xp != BLANK
        cand = in_window & present
        frame = pd.DataFrame({"day": day[cand], "x": xp[cand]})
        maxima = frame.groupby("day")["x"].transform("max").to_numpy()
        points = rows[cand][frame["x"].to_numpy() == maxima]
        b = np.interp(rows, points, xp[points])  # held beyond the first and last point
        lowered = np.minimum(xp, b)
        with np.errstate(invalid="ignore", divide="ignore"):
            o = 119 * (b / lowered - 1) ** 1.23
        base[p] = np.where(present, b, BLANK)
        out[p] = np.where(present & (xp > 0) & (b > 0), o, BLANK)
    return base, out


def main():
    path = sys.argv[1]
    probes = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
    data = np.fromfile(path, dtype=np.float64).reshape(probes + 2, rows)
    doy, hhmm, x = data[0], data[1], np.ascontiguousarray(data[2:])
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        base, out = predawn(doy, hhmm, x)
        best = min(best, time.perf_counter() - start)
    print(f"numpy {np.__version__} / pandas {pd.__version__} predawn: {best:.3f} s "
          f"({probes} x {rows}, best of 3), checksum {np.sum(base[:, ::997]):.6g}")


if __name__ == "__main__":
    main()
