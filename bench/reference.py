#!/usr/bin/env python3
"""The same work as the C++ benchmarks, done with numpy and scipy, on the same kind of
machine in the same run: the yardstick the ratios of `make bench` are taken against.

Writes {benchmark name: milliseconds} as JSON to the file named on the command line.
Each figure is the fastest of several repetitions, as Google Benchmark's are close to."""

import json
import os
import sys
import tempfile
import time

import numpy as np
from scipy import signal

N = 1000001      # samples of the C++ benchmarks' recording
DT = 0.01        # their sampling interval, s


def fastest(work, repeat=7):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best * 1000.0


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
            samples = data[2:].copy()       # the recording's samples
            samples.mean()
        results["BM_LoadLdf1000001"] = fastest(load)

    results["BM_StatisticsKernel"] = fastest(
        lambda: (perfusion.mean(), perfusion.std(ddof=1), np.median(perfusion)))
    results["BM_Histogram4999Classes"] = fastest(
        lambda: np.histogram(perfusion, bins=4999, range=(0.0, 4999.0)))
    results["BM_TrendFullRecording"] = fastest(lambda: np.polyfit(t, perfusion, 1))

    nyquist = 0.5 / DT
    filters = {
        "BM_FilterPass/0": signal.butter(8, 1.0 / nyquist, "low", output="sos"),
        "BM_FilterPass/1": signal.butter(4, [0.05 / nyquist, 0.5 / nyquist], "band",
                                         output="sos"),
        "BM_FilterPass/2": signal.butter(8, 0.05 / nyquist, "high", output="sos"),
    }
    for name, sos in filters.items():
        results[name] = fastest(lambda sos=sos: signal.sosfilt(sos, diagram), repeat=3)

    for n in (1 << 16, 1 << 19):
        block = (120.0 + 10.0 * np.sin(0.001 * np.arange(n)) + np.arange(n) % 13)

        def spectrum(block=block, n=n):
            windowed = (block - block.mean()) * np.hanning(n)
            np.abs(np.fft.rfft(windowed)) * 2.0 / n
        # The first call of this length in this process, then the repeated calls.
        start = time.perf_counter()
        spectrum()
        results[f"BM_AnalyzeDataFirstCall/{n}"] = (time.perf_counter() - start) * 1000.0
        results[f"BM_AnalyzeDataRepeated/{n}"] = fastest(spectrum)

    with open(out_path, "w") as out:
        json.dump(results, out, indent=1)


if __name__ == "__main__":
    main(sys.argv[1])
