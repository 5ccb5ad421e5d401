#!/usr/bin/env python3
"""A study table as a whole process, side by side with a numpy/scipy script computing the
same columns, interleaved, medians of a few runs:
  mirel5-batch summary FILES --jobs 2 (every analysis of every recording)
against
  python3 this-script --plain FILES (two processes: per recording the statistics, the 60 s
  segments, the trend, the histogram, the FFT and Burg spectra and their five bands, and the
  flowmotion bands after a Hampel filter and the mean normalisation).
Recordings: 50 of 30 min at 0.1 s and 50 of 2 h at 0.05 s (synthetic, from `generate`).
Usage: study_process.py MIREL5_BATCH [RESULT.json] [--count N]"""

import json
import multiprocessing
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flowmotion_process import LIMITS, plain_bands  # noqa: E402


def band_columns(freqs, power):
    """Per band its power, peak and share; then LF/HF."""
    powers = []
    row = []
    for b in range(5):
        inside = (freqs > LIMITS[b]) & (freqs <= LIMITS[b + 1])
        p = power[inside].sum()
        powers.append(p)
        row += [p, freqs[inside][np.argmax(power[inside])] if inside.any() else np.nan]
    total = sum(powers)
    return row + [p / total for p in powers] + [powers[2] / powers[3]]


def burg(x, order):
    """Burg's AR coefficients and noise variance."""
    f, b = x[1:].copy(), x[:-1].copy()
    a = np.array([1.0])
    e = np.dot(x, x) / len(x)
    for _ in range(order):
        k = -2 * np.dot(f, b) / (np.dot(f, f) + np.dot(b, b))
        f, b = (f + k * b)[1:], (b + k * f)[:-1]
        a = np.concatenate([a, [0.0]])
        a = a + k * a[::-1]
        e *= 1 - k * k
    return a, e


def hampel(y, dt):
    from scipy import ndimage
    w = 2 * int(np.ceil(20 / dt / 2)) + 1
    med = ndimage.median_filter(y, w, mode="nearest")
    mad = ndimage.median_filter(np.abs(y - med), w, mode="nearest")
    bad = np.abs(y - med) > 5 * 1.4826 * mad
    bad = np.convolve(bad, np.ones(5), "same") > 0
    good = np.flatnonzero(~bad)
    y = y.copy()
    y[bad] = np.interp(np.flatnonzero(bad), good, y[good])
    return y


def columns(path):
    from scipy import fft, stats
    raw = np.fromfile(path, "<f4")
    dt = float(raw[1])
    x = raw[2:].astype(np.float64)
    n = len(x)
    d = np.diff(x)
    seg = int(round(60 / dt))
    parts = x[:n // seg * seg].reshape(-1, seg)
    row = [x.mean(), np.median(x), x.std(ddof=1), x.std(ddof=1) / np.sqrt(n), x.min(), x.max(),
           d.std(ddof=1), np.sqrt(np.mean(d * d)), parts.mean(1).std(ddof=1),
           parts.std(1, ddof=1).mean(), stats.ttest_ind(parts[0], parts[-1]).pvalue]
    fit = stats.linregress(np.arange(n) * dt, x)
    row += [fit.intercept, fit.slope, fit.rvalue ** 2]
    counts, edges = np.histogram(x, np.arange(np.floor(x.min()), np.ceil(x.max()) + 1))
    row += [edges[np.argmax(counts)], stats.skew(x), stats.kurtosis(x)]
    y = x - x.mean()
    m = fft.next_fast_len(n)
    power = np.abs(fft.rfft(y * np.hanning(n), m)) ** 2
    row += band_columns(fft.rfftfreq(m, dt), power)
    a, e = burg(y, 10)
    spectrum = e * dt / np.abs(fft.rfft(a, 4096)) ** 2
    row += band_columns(fft.rfftfreq(4096, dt), spectrum)
    z = hampel(x, dt)
    row += list(plain_bands(z / z.mean() - 1, dt))
    return row


def plain(paths):
    with multiprocessing.Pool(2) as pool:
        table = pool.map(columns, paths)
    print(len(table), len(table[0]))


def run(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main(argv):
    batch = argv[1]
    out_path = argv[2] if len(argv) > 2 and not argv[2].startswith("--") else None
    count = int(argv[argv.index("--count") + 1]) if "--count" in argv else 100
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i in range(count):
            duration, interval = (1800, 0.1) if i % 2 == 0 else (7200, 0.05)
            path = os.path.join(folder, f"r{i:03}.ldf")
            subprocess.run([batch, "generate", "-o", path, "--duration", str(duration),
                            "--interval", str(interval), "--seed", str(i + 1)], check=True,
                           stdout=subprocess.DEVNULL)
            paths.append(path)
        ours, theirs = [], []
        for _ in range(3):
            ours.append(run([batch, "summary", "--jobs", "2", "-o",
                             os.path.join(folder, "table.csv")] + paths))
            theirs.append(run([sys.executable, __file__, "--plain"] + paths))
        mine, other = statistics.median(ours), statistics.median(theirs)
        print(f"study of {count}: mirel5-batch summary {mine:.2f} s, numpy/scipy {other:.2f} s, "
              f"ratio {mine / other:.3f} (goal <= 0.1)")
        if out_path:
            with open(out_path, "w") as out:
                json.dump({"recordings": count, "mirel5_s": mine, "plain_s": other,
                           "ratio": mine / other}, out, indent=1)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--plain":
        plain(sys.argv[2:])
    else:
        main(sys.argv)
