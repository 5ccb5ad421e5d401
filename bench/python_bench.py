#!/usr/bin/env python3
"""The Python module against its yardsticks, each as a ratio measured in the same run:
  load + stats of a 1 M-sample .ldf against numpy.fromfile + mean, std and median (bar 1.5),
  mirel5.dask.summary of 200 recordings on two workers against mirel5.summary with jobs=1
  (throughput, bar 1.6; jobs=1 runs the wavelet transform on every core) and against one
  worker (how the cluster scales).
Usage: python_bench.py MIREL5_BATCH [RESULT.json]; the package must be importable."""

import json
import os
import statistics
import sys
import tempfile
import time
import shutil
import subprocess

import numpy as np

import mirel5
import mirel5.dask


def median_seconds(work, repetitions):
    work()  # warm: the file in the page cache, the code loaded
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def load_and_stats(folder, batch):
    path = os.path.join(folder, "million.ldf")
    subprocess.run([batch, "generate", "-o", path, "--duration", "100000", "--interval", "0.1"],
                   check=True, capture_output=True)

    def ours():
        s = mirel5.stats(mirel5.load(path))
        return s.mean, s.sd, s.median

    def numpy():
        x = np.fromfile(path, dtype=np.float32, offset=8)  # after the header value and interval
        return x.mean(dtype=np.float64), x.std(dtype=np.float64, ddof=1), np.median(x)

    assert len(mirel5.load(path)) == 1_000_000
    return median_seconds(ours, 9), median_seconds(numpy, 9)


def study(folder, batch):
    from distributed import Client, LocalCluster
    source = os.path.join(folder, "one.ldf")
    subprocess.run([batch, "generate", "-o", source, "--duration", "3600", "--interval", "0.1"],
                   check=True, capture_output=True)
    paths = []
    for k in range(200):
        paths.append(os.path.join(folder, f"rec{k:03}.ldf"))
        shutil.copy(source, paths[-1])
    cluster_times = {}
    for workers in (2, 1):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                          host="127.0.0.1", dashboard_address=None) as cluster, \
                Client(cluster) as client:
            client.run(lambda: mirel5.summary(paths[:2]))  # the workers import the module first
            cluster_times[workers] = median_seconds(
                lambda: mirel5.dask.summary(paths, client=client, partition_size=4), 3)
    local_time = median_seconds(lambda: mirel5.summary(paths, jobs=1), 3)
    return cluster_times[2], cluster_times[1], local_time


def main():
    batch = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        ours, numpy = load_and_stats(folder, batch)
        two, one, local = study(folder, batch)
    rows = [
        ("load + stats, 1 M samples (s)", ours, numpy, ours / numpy, "<= 1.5"),
        ("study of 200: dask 2 workers vs jobs=1 (s)", two, local, local / two, ">= 1.6"),
        ("study of 200: dask 2 workers vs 1 worker (s)", two, one, one / two, "-"),
    ]
    print(f"{'python':44} {'Mirel5':>10} {'yardstick':>10} {'ratio':>7}  bar")
    for name, a, b, ratio, bar in rows:
        print(f"{name:44} {a:10.4f} {b:10.4f} {ratio:7.2f}  {bar}")
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w") as f:
            json.dump({name: {"mirel5_s": a, "yardstick_s": b, "ratio": r}
                       for name, a, b, r, _ in rows}, f, indent=1)


if __name__ == "__main__":
    main()
