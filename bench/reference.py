#!/usr/bin/env python3
"""The same work as the C++ benchmarks, done with numpy and scipy, on the same kind of
machine in the same run: the yardstick the ratios of `make bench` are taken against.

Writes {benchmark name: milliseconds} as JSON to the file named on the command line.
Each figure is the median of several warm repetitions, as `make bench` asks Google
Benchmark for the median of its repetitions; each yardstick does the work its benchmark
does (the same outputs), not less."""

import json
import os
import sys
import tempfile
import time

import numpy as np
from scipy import fft as scipy_fft
from scipy import signal

N = 1000001      # samples of the C++ benchmarks' recording
DT = 0.01        # their sampling interval, s


def median_time(work, repeat=7):
    work()  # warm
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return float(np.median(times)) * 1000.0


SEGMENT = 6000   # samples of a 60-s segment at DT


def statistics(x):
    """Mean, SD, SE and confidence, extremes, range, CV, successive differences (RMSSD,
    SDSD), the 60-s segments' means and SDs (SDANN, SDNN index) and the median."""
    n = len(x)
    mean = x.mean(dtype=np.float64)
    sd = x.std(dtype=np.float64, ddof=1)
    lo, hi = x.min(), x.max()
    d = np.diff(x.astype(np.float64))
    rmssd = np.sqrt(np.sum(d * d) / (n - 1))
    sdsd = d.std(ddof=1)
    m = n // SEGMENT
    segments = x[:m * SEGMENT].reshape(m, SEGMENT).astype(np.float64)
    seg_mean, seg_sd = segments.mean(axis=1), segments.std(axis=1, ddof=1)
    sdann, sdnn_index = seg_mean.std(ddof=1), seg_sd.mean()
    median = np.partition(x, (n + 1) // 2 - 1)[(n + 1) // 2 - 1]
    return mean, sd, sd / np.sqrt(n), lo, hi, hi - lo, rmssd, sdsd, sdann, sdnn_index, median


def histogram(x):
    """Counts of 4999 classes of 1 PU, moments to the fourth, mode and the Gauss curve."""
    counts, edges = np.histogram(x, bins=4999, range=(-0.5, 4998.5))
    mean = x.mean(dtype=np.float64)
    dev = x.astype(np.float64) - mean
    m2, m3, m4 = np.mean(dev ** 2), np.mean(dev ** 3), np.mean(dev ** 4)
    sd = np.sqrt(m2 * len(x) / (len(x) - 1))
    centres = edges[:-1] + 0.5
    gauss = len(x) / (np.sqrt(2 * np.pi) * sd) * np.exp(-0.5 * ((centres - mean) / sd) ** 2)
    return counts / counts.sum(), centres[np.argmax(counts)], m3 / m2 ** 1.5, m4 / m2 ** 2, gauss


def trends(t, x):
    """Least-squares lines of the whole recording, the range and each 60-s segment, with
    R squared."""
    def fit(tt, yy):
        b, a = np.polyfit(tt, yy, 1)
        r = np.corrcoef(tt, yy)[0, 1]
        return a, b, r * r
    fits = [fit(t, x), fit(t, x)]
    m = len(x) // SEGMENT
    for j in range(m):
        part = slice(j * SEGMENT, (j + 1) * SEGMENT)
        fits.append(fit(t[part], x[part]))
    return fits


def main(out_path):
    i = np.arange(N, dtype=np.float32)
    perfusion = (2500.0 + 2400.0 * np.sin(0.0007 * i) + (i % 17)).astype(np.float32)
    diagram = (120.0 + 10.0 * np.sin(0.01 * i)).astype(np.float32)
    t = (i + 1) * DT
    results = {}

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "big.ldf")
        np.concatenate([[1.0, DT], diagram]).astype("<f4").tofile(path)

        def load():
            data = np.fromfile(path, dtype="<f4")
            samples = data[2:]              # the recording's samples (no working copy)
            samples.mean(dtype=np.float64), samples.min(), samples.max()
        results["BM_LoadLdf1000001"] = median_time(load)

    results["BM_StatisticsKernel"] = median_time(lambda: statistics(perfusion))
    i16 = np.arange(16000000, dtype=np.float32)
    perfusion16 = (2500.0 + 2400.0 * np.sin(0.0007 * i16) + (i16 % 17)).astype(np.float32)
    results["BM_StatisticsKernel16M"] = median_time(lambda: statistics(perfusion16), repeat=3)
    del i16, perfusion16
    results["BM_Histogram4999Classes"] = median_time(lambda: histogram(perfusion))
    results["BM_TrendFullRecording"] = median_time(lambda: trends(t, perfusion))

    nyquist = 0.5 / DT
    filters = {
        "BM_FilterPass/0": signal.butter(8, 1.0 / nyquist, "low", output="sos"),
        "BM_FilterPass/1": signal.butter(4, [0.05 / nyquist, 0.5 / nyquist], "band",
                                         output="sos"),
        "BM_FilterPass/2": signal.butter(8, 0.05 / nyquist, "high", output="sos"),
    }
    def filtered(sos, centred):
        # The band and high pass run on the signal less its mean; then the new extent.
        out = signal.sosfilt(sos, diagram - diagram.mean() if centred else diagram)
        return out.min(), out.max()
    for name, sos in filters.items():
        centred = not name.endswith("/0")
        results[name] = median_time(lambda sos=sos, c=centred: filtered(sos, c), repeat=3)

    for n in (1 << 16, 1 << 19):
        block = (120.0 + 10.0 * np.sin(0.001 * np.arange(n)) + np.arange(n) % 13)

        def spectrum(block=block, n=n):
            windowed = (block - block.mean()) * np.hanning(n)
            np.abs(np.fft.rfft(windowed)) * 2.0 / n
        # The first call of this length in this process, then the repeated calls.
        start = time.perf_counter()
        spectrum()
        results[f"BM_AnalyzeDataFirstCall/{n}"] = (time.perf_counter() - start) * 1000.0
        results[f"BM_AnalyzeDataRepeated/{n}"] = median_time(spectrum)

    # The FFT run of a 16,000,000-sample recording: its 2^23 block less the mean, Hann
    # window, magnitudes, the smoothed curve (triangle of 10 lines each side) and the
    # five bands' peak and area.
    i16 = np.arange(16000000, dtype=np.float64)
    recording = (120 + 10 * np.sin(0.001 * i16) + (i16 % 13)).astype(np.float32)
    del i16
    bands = [(0.0095, 0.021), (0.021, 0.052), (0.052, 0.145), (0.145, 0.6), (0.6, 1.6)]

    def fft_run(n=1 << 23, dt=0.01, s=10):
        block = recording[:n].astype(np.float64) * 10.0
        block -= block.mean()
        magnitudes = np.abs(np.fft.rfft(block * np.hanning(n)))[: n // 2] * (2.0 / (n // 2))
        triangle = np.concatenate([np.arange(1, s + 1), np.arange(s - 1, 0, -1)]) / (s * s)
        smoothed = np.convolve(magnitudes, triangle, mode="same")
        f = np.arange(n // 2) / (n * dt)
        table = []
        for lo, hi in bands:
            inside = (f >= lo) & (f <= hi)
            table.append((f[inside][np.argmax(magnitudes[inside])], magnitudes[inside].sum()))
        return smoothed, table
    results["BM_FftRun16M"] = median_time(fft_run, repeat=3)

    # The flowmotion wavelet transform of 31,700 samples at 0.1 s, plain: the mirrored
    # range's real FFT, per scale the analytic Morlet wavelet's non-zero lines and an inverse
    # FFT, the cone and the means. The bands alone (the scales inside 0.0095-1.6 Hz, as a
    # study table needs them) and with every scale, the time-averaged spectrum and the
    # picture's column means (2048 columns), as the window needs them.
    n, dt = 31700, 0.1
    tt = np.arange(n) * dt
    fm = (12.0 + 2.0 * np.sin(0.6 * tt) + np.sin(0.06 * tt) + (np.arange(n) % 7) * 0.1)
    fm = fm.astype(np.float32).astype(np.float64)
    limits = [0.0095, 0.021, 0.052, 0.145, 0.6, 1.6]

    def wavelet(every_scale):
        y = fm / fm.mean() - 1.0
        m = scipy_fft.next_fast_len(3 * n)  # zero-padded to a fast length, as Mirel5 does
        spectrum = scipy_fft.rfft(np.concatenate([y[::-1], y, y[::-1]]), m)
        step = 2 * np.pi / m
        smin, smax = (6 + np.sqrt(2 * np.log(2))) / np.pi, n / (2 * np.sqrt(2))
        scales = smin * 2 ** (np.arange(int(np.log2(smax / smin) * 10) + 1) / 10)
        distance = np.minimum(np.arange(n) + 1, n - np.arange(n)) * dt
        columns = np.arange(n) * 2048 // n
        sums, counts = np.zeros(5), np.zeros(5)
        averaged, picture = [], []
        line = np.zeros(m, dtype=complex)
        for s in scales:
            f = 6 / (2 * np.pi * s * dt)
            if not every_scale and not limits[0] < f < limits[5]:
                continue
            lo = max(1, int(np.floor((6 - 9) / s / step)))
            hi = min(len(spectrum) - 1, int(np.ceil((6 + 9) / s / step)))
            j = np.arange(lo, hi + 1)
            line[:] = 0
            line[lo:hi + 1] = spectrum[lo:hi + 1] * 2 * np.exp(-0.5 * (s * step * j - 6) ** 2)
            power = np.abs(scipy_fft.ifft(line)[n:2 * n]) ** 2
            inside = f >= 6 * np.sqrt(2) / (2 * np.pi * distance)
            if every_scale:
                averaged.append(power[inside].mean() if inside.any() else np.nan)
                picture.append(np.bincount(columns[inside], power[inside], minlength=2048))
            for b in range(5):
                if limits[b] < f < limits[b + 1]:
                    sums[b] += power[inside].sum()
                    counts[b] += inside.sum()
        return sums / np.maximum(counts, 1), averaged, picture
    results["BM_WaveletBands31700/real_time"] = median_time(lambda: wavelet(False), repeat=3)
    results["BM_WaveletPicture31700/real_time"] = median_time(lambda: wavelet(True), repeat=3)

    with open(out_path, "w") as out:
        json.dump(results, out, indent=1)


if __name__ == "__main__":
    main(sys.argv[1])
