#!/usr/bin/env python3
"""The coherence with 100 surrogates against numpy doing the same work, as a ratio measured in
the same run: 30 min at 10 Hz, two probes,
  mirel5-batch coherence FILE --with B (loading, the artefact filter, 100 IAAFT surrogates,
  the coherence of each on the flowmotion band scales, the result file)
against
  numpy: the same IAAFT (rfft, irfft and argsort until the ranks stop changing or 100 times)
  and per surrogate and scale the analytic Morlet transform by an inverse FFT of the mirrored
  series, the unit phasors' mean outside the cone, and the percentile.
The goals: a ratio of at most 0.05 and under 10 s on 2 cores.
Usage: coherence_bench.py MIREL5_BATCH [RESULT.json]"""

import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

DT = 0.1
N = 18000


def write_probes(path):
    rng = np.random.default_rng(4)
    drift = np.zeros(N + 15)
    for i in range(1, len(drift)):
        drift[i] = 0.999 * drift[i - 1] + 0.05 * rng.normal()
    shared = 4 * np.sin(np.cumsum(2 * np.pi * (0.1 + 0.02 * np.tanh(drift)) * DT))
    t = (np.arange(N) + 1) * DT
    a = 30 + shared[15:] + rng.normal(0, 2, N)
    b = 25 + shared[:N] + rng.normal(0, 2, N)
    np.savetxt(path, np.column_stack([t, a, b]), delimiter=",", fmt="%.5f",
               header="time,A (PU),B (PU)", comments="")
    return a, b


def iaaft(y, rng, iterations=100):
    amplitudes = np.abs(np.fft.rfft(y))
    values = np.sort(y)
    s = rng.permutation(y)
    previous = None
    for _ in range(iterations):
        spectrum = np.fft.rfft(s)
        shaped = np.fft.irfft(amplitudes * np.exp(1j * np.angle(spectrum)), len(y))
        order = np.argsort(shaped, kind="stable")
        s = np.empty_like(y)
        s[order] = values
        if previous is not None and np.array_equal(order, previous):
            break
        previous = order
    return s


def numpy_coherence(x, y, surrogates=100):
    n = len(x)
    m = 3 * n
    while True:  # a length without prime factors above 7
        k = m
        for p in (2, 3, 5, 7):
            while k % p == 0:
                k //= p
        if k == 1:
            break
        m += 1

    def spectrum(v):
        v = v - v.mean()
        return np.fft.fft(np.concatenate([v[::-1], v, v[::-1]]), m)

    smallest = (6 + np.sqrt(2 * np.log(2))) / np.pi
    scales = [smallest * 2 ** (k / 10) for k in range(400)]
    scales = [s for s in scales if s <= n / (2 * np.sqrt(2)) and 0.0095 < 6 / (2 * np.pi * s * DT) < 1.6]
    j = np.arange(m)
    i = np.arange(n)
    d = np.minimum(i + 1, n - i) * DT
    first = []
    fx = spectrum(x)
    filters = []
    for s in scales:
        psi = np.where((j >= 1) & (j <= m // 2), 2 * np.exp(-0.5 * (s * 2 * np.pi * j / m - 6) ** 2), 0)
        f = 6 / (2 * np.pi * s * DT)
        outside = f >= 6 * np.sqrt(2) / (2 * np.pi * d)
        w = np.fft.ifft(fx * psi)[n:2 * n][outside]
        first.append(w / abs(w))
        filters.append((psi, outside))

    def coherence(v):
        fv = spectrum(v)
        out = []
        for (psi, outside), u in zip(filters, first):
            w = np.fft.ifft(fv * psi)[n:2 * n][outside]
            out.append(abs(np.mean(u * np.conj(w / abs(w)))))
        return np.array(out)

    rng = np.random.default_rng(1)
    c = coherence(y)
    thresholds = np.percentile([coherence(iaaft(y, rng)) for _ in range(surrogates)], 95, axis=0)
    return c, thresholds


def main():
    batch = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "probes.csv")
        a, b = write_probes(path)
        start = time.perf_counter()
        subprocess.run([batch, "coherence", path, "--channel", "A", "--with", "B", "-o",
                        os.path.join(folder, "c.txt")], check=True, capture_output=True)
        ours = time.perf_counter() - start
        start = time.perf_counter()
        numpy_coherence(a, b)
        theirs = time.perf_counter() - start
    result = {"coherence_s": ours, "numpy_s": theirs, "ratio": ours / theirs}
    print(f"coherence, 30 min at 10 Hz, 100 surrogates: {ours:.2f} s, numpy {theirs:.2f} s, "
          f"ratio {result['ratio']:.3f} (goals: at most 0.05 and 10 s)")
    if out:
        with open(out, "w") as f:
            json.dump(result, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
