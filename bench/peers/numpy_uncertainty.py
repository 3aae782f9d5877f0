#!/usr/bin/python3
"""The uncertainty run of the predawn method with numpy, on the readings that bench_daily dumps,
for a side-by-side comparison with its BM_UncertaintyPredawn: the same draws (the counter-based
stream of src/engine/uncertainty.cpp in uint64 arithmetic) of the window's end, a and b, the same
baselines (00:00 to the drawn end, every tied maximum a point, B linear in rows between points and
held beyond the ends), a*K^b per run, the daily totals (days below the coverage limit have none)
and per probe and day the median and the 5 % and 95 % quantiles over the runs.

A baseline depends on the drawn end only through the readings the window takes in, so each
distinct window is laid once and its K kept for the runs that draw it.

    bench_daily --dump-uncertainty=/tmp/xylo_unc.bin
    /usr/bin/python3 bench/peers/numpy_uncertainty.py /tmp/xylo_unc.bin [REPEATS]

The dump holds no long runs of missing readings, so the rule that keeps a baseline from being drawn
across one is left out.
"""
import sys
import time

import numpy as np

M64 = np.uint64(0xFFFFFFFFFFFFFFFF)


def mix(z):
    z = z + np.uint64(0x9E3779B97F4A7C15)
    z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
    z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    return z ^ (z >> np.uint64(31))


def uniforms(seed, runs, factor):
    run = np.arange(runs, dtype=np.uint64)
    h = mix(mix(mix(np.full(runs, seed, dtype=np.uint64)) ^ run) ^ np.uint64(factor))
    return (h >> np.uint64(11)).astype(np.float64) * 2.0**-53


def draw(low, high, u):
    return np.full_like(u, low) if not high > low else low + (high - low) * u


def baseline_k(x, present, in_window, day, rows):
    """K = B/X - 1 per probe and row for one window (NaN where there is no value)."""
    k = np.full(x.shape, np.nan)
    for p in range(x.shape[0]):
        xp = x[p]
        cand = np.flatnonzero(in_window & present[p])
        if cand.size == 0:
            continue
        d, v = day[cand], xp[cand]
        # The day's maximum on every candidate of that day (days ascend with the rows).
        starts = np.flatnonzero(np.r_[True, d[1:] != d[:-1]])
        maxima = np.repeat(np.maximum.reduceat(v, starts), np.diff(np.r_[starts, d.size]))
        points = cand[v == maxima]
        b = np.interp(rows, points, xp[points])  # held beyond the first and last point
        ok = present[p] & (xp > 0) & (b > 0)
        lowered = np.minimum(xp, b)
        with np.errstate(divide="ignore", invalid="ignore"):
            k[p] = np.where(ok, b / lowered - 1, np.nan)
    return k


def run(doy, hhmm, x, blank, seed, runs, window_start, end_range, a_range, b_range, coverage):
    probes, nrows = x.shape
    rows = np.arange(nrows)
    falls = np.concatenate(([0], np.cumsum(np.diff(doy) < 0)))
    day = (doy + 365 * falls + (hhmm >= 2400)).astype(np.int64)
    clock = np.where(hhmm >= 2400, 0, (hhmm // 100) * 60 + hhmm % 100)
    present = x != blank
    day_starts = np.flatnonzero(np.r_[True, day[1:] != day[:-1]])
    interval = float(np.median(np.diff(clock[clock > 0]))) if nrows > 1 else 15.0
    steps_per_day = 1440 / interval

    # The factors' numbers: the window's end is factor 1, a factor 6, b factor 7.
    ends = np.maximum(draw(*end_range, uniforms(seed, runs, 1)), window_start)
    a = draw(*a_range, uniforms(seed, runs, 6))
    b = draw(*b_range, uniforms(seed, runs, 7))
    clocks = np.unique(clock)
    window_of = np.searchsorted(clocks, ends, side="right")  # the window by the clocks it takes in

    cache = {}
    totals = np.empty((runs, probes, day_starts.size))
    for r in range(runs):
        key = window_of[r]
        if key not in cache:
            cache[key] = baseline_k(x, present, (clock >= window_start) & (clock <= ends[r]), day, rows)
        k = cache[key]
        v = a[r] * k ** b[r]
        has = ~np.isnan(v)
        sums = np.add.reduceat(np.where(has, v, 0.0), day_starts, axis=1)
        counts = np.add.reduceat(has, day_starts, axis=1)
        total = sums * interval * 60 / 1000
        ok = (counts > 0) & (counts / steps_per_day + 1e-9 >= coverage)
        totals[r] = np.where(ok, total, np.nan)

    enough = 2 * np.sum(np.isfinite(totals), axis=0) >= runs
    with np.errstate(invalid="ignore"):
        import warnings
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)
            q = np.nanquantile(totals, [0.5, 0.05, 0.95], axis=0)
    q[:, ~enough] = np.nan
    return q  # median, q05, q95 per probe and day


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    raw = np.fromfile(path, dtype=np.float64)
    nrows, probes, days, runs, seed, blank = (int(v) for v in raw[:6])
    window_start, end_lo, end_hi, a_lo, a_hi, b_lo, b_hi, coverage = raw[6:14]
    at = 14
    doy, hhmm = raw[at:at + nrows], raw[at + nrows:at + 2 * nrows]
    at += 2 * nrows
    x = raw[at:at + probes * nrows].reshape(probes, nrows)
    at += probes * nrows
    ours = raw[at:at + 3 * probes * days].reshape(3, probes, days)
    doy, hhmm = doy.astype(np.int64), hhmm.astype(np.int64)
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        q = run(doy, hhmm, x, float(blank), np.uint64(seed), runs, window_start, (end_lo, end_hi),
                (a_lo, a_hi), (b_lo, b_hi), coverage)
        times.append(time.perf_counter() - start)
    both = np.isfinite(q) & np.isfinite(ours)
    same_blanks = bool(np.array_equal(np.isfinite(q), np.isfinite(ours)))
    rel = np.max(np.abs(q[both] - ours[both]) / np.abs(ours[both])) if both.any() else float("nan")
    print(f"numpy {np.__version__} uncertainty: {np.median(times):.3f} s (median of {repeats}, "
          f"{min(times):.3f}-{max(times):.3f}; {runs} runs, {probes} x {nrows}); largest relative "
          f"difference from ours {rel:.3g}, same empty cells: {same_blanks}")


if __name__ == "__main__":
    main()
