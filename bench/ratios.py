#!/usr/bin/env python3
"""Prints each C++ benchmark beside the numpy/scipy figure of the same work, with their
ratio (below 1: Mirel5 is faster); both figures are medians of warm repetitions. Reads the
Google Benchmark JSON files and reference.json of one `make bench` run from the folder named
on the command line."""

import glob
import json
import os
import sys


def main(folder):
    with open(os.path.join(folder, "reference.json")) as f:
        reference = json.load(f)
    print(f"{'benchmark':44} {'Mirel5 ms':>10} {'numpy ms':>10} {'ratio':>7}")
    for path in sorted(glob.glob(os.path.join(folder, "*_bench.json"))):
        with open(path) as f:
            runs = json.load(f)["benchmarks"]
        for run in runs:
            # Repetitions are reported as aggregates: the median is the figure.
            if run.get("run_type") == "aggregate":
                if run.get("aggregate_name") != "median":
                    continue
                name = run["run_name"]
            else:
                name = run["name"]
            factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}[run.get("time_unit", "ns")]
            ours = run["real_time"] * factor
            theirs = reference.get(name)
            ratio = f"{ours / theirs:7.2f}" if theirs else "      -"
            shown = f"{theirs:10.3f}" if theirs else "         -"
            print(f"{name:44} {ours:10.3f} {shown} {ratio}")


if __name__ == "__main__":
    main(sys.argv[1])
