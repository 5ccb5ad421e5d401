#!/usr/bin/env python3
"""The heating template of the protocol response against numpy doing the same work, as a
ratio measured in the same run: a 2-h recording at 100 Hz with 4 channels (two fluxes, the
probe's temperature and the mean arterial pressure), loaded once; then, interleaved, medians
of several runs of
  mirel5.protocol(rec, template="heating") (the heating steps found in the temperature, the
  baseline, peak, nadir, plateau and maximum of the flux, and again of flux / MAP)
against
  numpy on rec.channels: the 5-s mean of the temperature and its steps, the 30-s moving
  means by cumulative sums, the same levels and extremes, of the flux and of flux / MAP.
The bar: the ratio below 1.
Usage: protocol_bench.py [RESULT.json]; the package must be importable."""

import json
import os
import statistics
import sys
import tempfile
import time

import numpy as np

import mirel5

DT = 0.01
N = 720_000  # 2 h at 100 Hz


def ramp(t, t0, t1, a, b):
    return a + (b - a) * np.clip((t - t0) / (t1 - t0), 0, 1)


def write_recording(path):
    t = (np.arange(N) + 1) * DT
    flux = (10 + ramp(t, 1800, 1920, 0, 50) - ramp(t, 1920, 2100, 0, 25) +
            ramp(t, 2100, 2700, 0, 15) + ramp(t, 4800, 5100, 0, 30))
    noise = np.random.default_rng(1).normal(0, 1, (2, N))
    temperature = 33 + ramp(t, 1800, 1830, 0, 9) + ramp(t, 4800, 4815, 0, 2)
    pressure = 90 + 5 * np.sin(2 * np.pi * t / 600)
    columns = np.column_stack([t, flux + noise[0], 0.8 * flux + noise[1], temperature, pressure])
    np.savetxt(path, columns, delimiter=",", fmt="%.4f",
               header="time,Flux (PU),Flux 2 (PU),Temp (degC),MAP (mmHg)", comments="")


def moving_mean(x, width):
    sums = np.concatenate([[0.0], np.cumsum(x, dtype=np.float64)])
    i = np.arange(len(x))
    lo = np.maximum(i - (width - 1) // 2, 0)
    hi = np.minimum(i + width - 1 - (width - 1) // 2, len(x) - 1)
    return (sums[hi + 1] - sums[lo]) / (hi - lo + 1)


def heating_steps(temperature, dt):
    """Step starts where the 5-s mean leaves its level by more than 1 °C, each step's level
    the mean of its settled part."""
    m = moving_mean(temperature, int(round(5 / dt)))
    starts, level, k = [], m[0], 0
    while True:
        away = np.flatnonzero(np.abs(m[k:] - level) > 1)
        if len(away) == 0:
            break
        start = k + away[0]
        settled = start + int(round(60 / dt))
        level = m[min(settled, len(m) - 1)]
        starts.append(start)
        k = settled
    return starts


def heating_measures(x, phases, dt):
    (s1, e1), (s2, e2) = phases
    w, b = int(round(30 / dt)), int(round(300 / dt))
    baseline = x[max(0, s1 - b):s1].mean()
    window = x[s1:min(e1, s1 + int(round(600 / dt)))]
    m = moving_mean(window, w)
    peak = s1 + int(m.argmax())
    nadir_range = x[peak + 1:e1 - b]
    nadir = moving_mean(nadir_range, w).min()
    plateau = x[e1 - b:e1].mean()
    maximum = x[e2 - b:e2].mean()
    return [baseline, m.max(), (peak - s1) * dt, nadir, plateau, maximum,
            100 * baseline / maximum, 100 * m.max() / maximum, 100 * plateau / maximum]


def numpy_heating(rec):
    ch = {name.split(" (")[0]: c for name, c in rec.channels.items()}
    flux = np.asarray(ch["Flux"].samples, dtype=np.float64)
    temperature = np.asarray(ch["Temp"].samples, dtype=np.float64)
    pressure = np.asarray(ch["MAP"].samples, dtype=np.float64)
    starts = heating_steps(temperature, DT)
    phases = [(starts[0], starts[1]), (starts[1], len(flux))]
    return heating_measures(flux, phases, DT), heating_measures(flux / pressure, phases, DT)


def ours(rec):
    r = mirel5.protocol(rec, template="heating")
    return r.tables["Heating"]["values"]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "heating.csv")
        write_recording(path)
        rec = mirel5.load(path, channel="Flux")
        assert len(rec.channels) == 4
        ours(rec), numpy_heating(rec)  # warm
        mine, theirs = [], []
        for _ in range(9):
            start = time.perf_counter()
            ours(rec)
            mine.append(time.perf_counter() - start)
            start = time.perf_counter()
            numpy_heating(rec)
            theirs.append(time.perf_counter() - start)
        # The same numbers: the plateau and the maximum of both.
        a, b = ours(rec), numpy_heating(rec)[0]
        assert abs(a[3][0] - b[4]) < 1e-3 * b[4] and abs(a[4][0] - b[5]) < 1e-3 * b[5], (a, b)
    result = {"protocol_heating_s": statistics.median(mine),
              "numpy_heating_s": statistics.median(theirs)}
    result["ratio"] = result["protocol_heating_s"] / result["numpy_heating_s"]
    print(f"protocol heating, 2 h at 100 Hz, 4 channels: {result['protocol_heating_s'] * 1e3:.1f} ms"
          f", numpy {result['numpy_heating_s'] * 1e3:.1f} ms, ratio {result['ratio']:.2f} "
          f"(bar < 1)")
    if out:
        with open(out, "w") as f:
            json.dump(result, f, indent=1)
    return 0 if result["ratio"] < 1 else 1


if __name__ == "__main__":
    sys.exit(main())
