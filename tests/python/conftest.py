"""Shared fixtures of the Python module's tests: the test recordings and the batch tool."""

import os
import shutil
import subprocess

import pytest

FIXTURES = os.environ.get("MIREL5_FIXTURES", os.path.join(os.path.dirname(__file__), "..",
                                                          "fixtures"))
BATCH = os.environ.get("MIREL5_BATCH", "mirel5-batch")


def fixture(name):
    return os.path.join(FIXTURES, name)


def batch(*args):
    """Runs mirel5-batch; returns its standard output (the run must succeed or fail with
    failed recordings only)."""
    # A sanitized interpreter preloads the sanitizer's runtime; the tool carries its own.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    run = subprocess.run([BATCH, *args], capture_output=True, check=False, env=env)
    assert run.returncode < 100, run.stderr
    return run.stdout.decode("utf-8")  # its CR LF line ends as written


@pytest.fixture
def study(tmp_path):
    """Recordings of several formats, one with phases, and a file that is no recording."""
    names = []
    for source, name in [("labchart_bp_0.1s.ldf", "a.ldf"), ("table_lf.prn", "b.prn"),
                         ("moor_40hz.txt", "c.txt"), ("flowmotion_full_0.1s.ldf", "e.ldf")]:
        shutil.copy(fixture(source), tmp_path / name)
        names.append(str(tmp_path / name))
    (tmp_path / "e.ldf.events.csv").write_text(
        "start_s,end_s,kind,label\r\n0,2100,phase,Baseline\r\n"
        "2101.1,2400.3,phase,Occlusion\r\n500,530,excluded,moved\r\n")
    (tmp_path / "d.ldf").write_bytes(b"xx")
    names.append(str(tmp_path / "d.ldf"))
    return names
