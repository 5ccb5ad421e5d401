#!/usr/bin/python3
"""The flowmotion analysis of mirel5-batch against numpy, computed here from the method's
formulas (mirrored signal, analytic Morlet wavelet, cone of influence, band means) and not
from the program's code. Usage: flowmotion_numpy.py MIREL5_BATCH WORK_FOLDER"""

import os
import subprocess
import sys

import numpy as np

DT = 0.1
LIMITS = [0.0095, 0.021, 0.052, 0.145, 0.6, 1.6]


def reference(y, voices=10):
    n = len(y)
    extended = np.concatenate([y[::-1], y, y[::-1]])
    spectrum = np.fft.fft(extended)
    omega = 2 * np.pi * np.fft.fftfreq(len(extended))
    smallest = (6 + np.sqrt(2 * np.log(2))) / np.pi
    largest = n / (2 * np.sqrt(2))
    distance = np.minimum(np.arange(n) + 1, n - np.arange(n)) * DT
    frequencies, averaged = [], []
    sums, counts = np.zeros(5), np.zeros(5)
    k = 0
    while smallest * 2 ** (k / voices) <= largest:
        s = smallest * 2 ** (k / voices)
        psi = np.where(omega > 0, 2 * np.exp(-0.5 * (s * omega - 6) ** 2), 0.0)
        power = np.abs(np.fft.ifft(spectrum * psi)[n:2 * n]) ** 2
        f = 6 / (2 * np.pi * s * DT)
        kept = f >= 6 * np.sqrt(2) / (2 * np.pi * distance)
        frequencies.append(f)
        averaged.append(power[kept].mean() if kept.any() else np.nan)
        for b in range(5):
            if LIMITS[b] < f < LIMITS[b + 1]:
                sums[b] += power[kept].sum()
                counts[b] += kept.sum()
        k += 1
    bands = np.where(counts > 0, sums / np.maximum(counts, 1), np.nan)
    return np.array(frequencies), np.array(averaged), bands


def main(batch, folder):
    # Two tones and a slow drift over 20 minutes at 0.1 s.
    t = np.arange(12000) * DT
    x = (20 + 3 * np.sin(2 * np.pi * 0.1 * t) + 0.5 * np.sin(2 * np.pi * 1.1 * t)
         + 0.8 * np.sin(2 * np.pi * 0.03 * t)).astype(np.float32)
    path = os.path.join(folder, "flowmotion_check.ldf")
    np.concatenate([[1.0, DT], x]).astype("<f4").tofile(path)
    out = subprocess.run([batch, "flowmotion", path, "--normalize", "none", "--artifacts", "off",
                          "--spectrum", "-o", "-"], capture_output=True, text=True, check=True)
    lines = out.stdout.splitlines()
    bands = {}
    spectrum = []
    reading_spectrum = False
    for line in lines:
        words = line.split()
        if reading_spectrum and len(words) == 2:
            spectrum.append((float(words[0]), float(words[1])))
        elif words[:2] == ["Frequency", "(Hz)"]:
            reading_spectrum = True
        elif len(words) == 5 and words[0] in ("endothelial", "neurogenic", "myogenic",
                                              "respiratory", "cardiac"):
            bands[words[0]] = float(words[2])
    frequencies, averaged, band_powers = reference(x.astype(np.float64))
    ours = np.array(spectrum)[::-1]  # the file lists the highest frequency first
    assert len(ours) == len(frequencies), (len(ours), len(frequencies))
    assert np.allclose(ours[:, 0], frequencies, rtol=0, atol=2e-6), "frequencies differ"
    # The program computes each scale's coefficients exactly at every step-th sample (the
    # step up to a 16th of the scale) and interpolates the power between them: each scale's
    # mean agrees to 5e-4 of itself (the trapezoid rule's error on the beats of two tones),
    # or to 5e-7 of the peak for the scales that hold only the leakage of the range's ends
    # (a millionth of the peak here); so does each band's.
    floor = 1e-3 * np.nanmax(averaged)
    for (f, p), q in zip(ours, averaged):
        assert abs(p - q) <= 5e-4 * max(q, floor), f"spectrum at {f} Hz: {p} against {q}"
    for name, q in zip(("endothelial", "neurogenic", "myogenic", "respiratory", "cardiac"),
                       band_powers):
        p = bands[name]
        assert abs(p - q) <= 5e-4 * max(q, 1e-3 * np.nanmax(band_powers)), f"{name}: {p} against {q}"
    print(f"flowmotion agrees with numpy on {len(ours)} scales and 5 bands")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
