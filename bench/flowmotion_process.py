#!/usr/bin/env python3
"""The flowmotion analysis as a whole process, side by side with a plain scipy transform of
the same band scales, interleaved, medians of several runs, with each one's peak memory:
  mirel5-batch flowmotion FILE (loading, the artefact filter, the normalisation, the
  transform of the bands' scales and the result file)
against
  python3 this-script --plain FILE (numpy.fromfile, the mean normalisation, the mirrored
  range's rfft, per band scale the analytic Morlet wavelet's non-zero lines and an inverse
  FFT, the cone and the band means).
Recordings: 31,700, 100 k and 1 M samples at 0.1 s, and 10 M at 0.1 s and 16 M at 0.01 s
(mirel5-batch alone: the plain transform of these takes minutes to hours). The memory goal
is four times the file and 50 MB.
Usage: flowmotion_process.py MIREL5_BATCH [RESULT.json] [--sizes 31700,100000,...]"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

LIMITS = [0.0095, 0.021, 0.052, 0.145, 0.6, 1.6]


def plain_bands(y, dt):
    """The five band powers of y (already normalised) by the plain transform."""
    from scipy import fft
    n = len(y)
    m = fft.next_fast_len(3 * n)
    spectrum = fft.rfft(np.concatenate([y[::-1], y, y[::-1]]), m)
    step = 2 * np.pi / m
    smallest, largest = (6 + np.sqrt(2 * np.log(2))) / np.pi, n / (2 * np.sqrt(2))
    sums, counts = np.zeros(5), np.zeros(5)
    k = 0
    while smallest * 2 ** (k / 10) <= largest:
        s = smallest * 2 ** (k / 10)
        k += 1
        f = 6 / (2 * np.pi * s * dt)
        if not LIMITS[0] < f < LIMITS[5]:
            continue
        lo = max(1, int(np.floor((6 - 9) / s / step)))
        hi = min(len(spectrum) - 1, int(np.ceil((6 + 9) / s / step)))
        lines = np.zeros(m, complex)
        j = np.arange(lo, hi + 1)
        lines[lo:hi + 1] = spectrum[lo:hi + 1] * 2 * np.exp(-0.5 * (s * step * j - 6) ** 2)
        power = np.abs(fft.ifft(lines)[n:2 * n]) ** 2
        edge = int(np.ceil(6 * np.sqrt(2) / (2 * np.pi * f) / dt - 1))
        kept = power[edge:n - edge]
        for b in range(5):
            if LIMITS[b] < f < LIMITS[b + 1]:
                sums[b] += kept.sum()
                counts[b] += len(kept)
    return sums / np.maximum(counts, 1)


def plain(path):
    raw = np.fromfile(path, "<f4")
    dt = float(raw[1])
    y = raw[2:].astype(np.float64)
    print(plain_bands(y / y.mean() - 1, dt))


def recording(folder, n, dt):
    path = os.path.join(folder, f"flow_{n}_{dt}.ldf")
    t = np.arange(n) * dt
    rng = np.random.default_rng(1)
    x = (12 + 2 * np.sin(0.6 * t) + np.sin(0.06 * t) + np.sin(2 * np.pi * 1.1 * t)
         + rng.normal(0, 0.3, n)).astype("<f4")
    np.concatenate([np.array([1.0, dt], "<f4"), x]).tofile(path)
    return path


def run(command):
    """Seconds and peak memory (MB) of one whole process. GNU time starts it: a child started
    from this Python process would count this process's own memory as its peak."""
    start = time.perf_counter()
    child = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if child.returncode != 0:
        raise RuntimeError(f"{command} failed with {child.returncode}: {child.stderr}")
    return seconds, int(child.stderr.split()[-1]) / 1024.0


def main(argv):
    batch = argv[1]
    out_path = argv[2] if len(argv) > 2 and not argv[2].startswith("--") else None
    sizes = [(31700, 0.1, True), (100000, 0.1, True), (1000000, 0.1, True),
             (10000000, 0.1, False), (16000000, 0.01, False)]
    if "--sizes" in argv:
        wanted = [int(v) for v in argv[argv.index("--sizes") + 1].split(",")]
        sizes = [s for s in sizes if s[0] in wanted]
    results = {}
    with tempfile.TemporaryDirectory() as folder:
        print(f"{'samples':>10} {'mirel5 s':>9} {'plain s':>9} {'ratio':>7} "
              f"{'mirel5 MB':>10} {'file MB':>8} {'bound MB':>9}")
        for n, dt, compare in sizes:
            path = recording(folder, n, dt)
            ours, theirs, memory = [], [], 0.0
            repetitions = 5 if n <= 1000000 else 2
            for _ in range(repetitions):
                seconds, peak = run([batch, "flowmotion", path, "-o", os.devnull])
                ours.append(seconds)
                memory = peak
                if compare:
                    theirs.append(run([sys.executable, __file__, "--plain", path])[0])
            mine = statistics.median(ours)
            other = statistics.median(theirs) if theirs else float("nan")
            size = os.path.getsize(path) / 2 ** 20
            # The memory goal: four times the file and 50 MB.
            bound = 4 * size + 50
            print(f"{n:>10} {mine:>9.3f} {other:>9.3f} {mine / other:>7.3f} "
                  f"{memory:>10.0f} {size:>8.1f} {bound:>9.0f}")
            results[str(n)] = {"mirel5_s": mine, "plain_s": other, "mirel5_MB": memory,
                               "file_MB": size, "bound_MB": bound}
    if out_path:
        with open(out_path, "w") as out:
            json.dump(results, out, indent=1)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--plain":
        plain(sys.argv[2])
    else:
        main(sys.argv)
