"""Study tables on a Dask cluster: the rows of mirel5.summary computed by the cluster's
workers, one file per task, for studies larger than one machine.

    from distributed import Client
    import mirel5.dask
    table = mirel5.dask.summary(paths, client=Client("tcp://scheduler:8786"))

Each worker imports mirel5 itself: it must be importable there (PYTHONPATH) and the
files readable at the same paths.
"""

import os as _os

import dask.bag as _bag

from . import _analyses_text, _core, read_summary


def _rows(path, occlusions, by_phase, settings, analyses):
    # Workers trim freed memory at once by default, which makes each buffer of a run a
    # fresh mapping: a file takes five times as long. They keep it for the next file.
    _core._keep_heap()
    return _core._summary_rows(path, occlusions, by_phase, settings, _worker_threads(), analyses)


def _worker_threads():
    """The threads a worker's runs may take: the worker's OMP_NUM_THREADS (which Dask sets to
    its threads per task, 1 by default), else one per core."""
    try:
        return max(0, int(_os.environ.get("OMP_NUM_THREADS", "0")))
    except ValueError:
        return 0


def summary(paths, client=None, partition_size=8, occlusions=None, *, by_phase=False,
            analyses=None, **settings):
    """The DataFrame of mirel5.summary, its rows computed as a dask.bag of the files.
    client: a distributed.Client (any scheduler: a LocalCluster, Slurm, PBS, Kubernetes);
    None runs on the local processes. partition_size: files per task. analyses: as in
    mirel5.summary. A file that fails is
    a row with its message, as in the batch tool."""
    ordered = _core._study_order(paths)
    analyses = _analyses_text(analyses)
    header = _core._summary_header(bool(by_phase), settings, analyses)
    if not ordered:
        return read_summary(_core._csv(header, []))
    if isinstance(occlusions, dict):
        occlusions = dict(occlusions)
    bag = _bag.from_sequence(ordered, partition_size=max(1, int(partition_size)))
    rows_of_files = bag.map(_rows, occlusions, bool(by_phase), dict(settings), analyses)
    if client is not None:
        result = client.compute(rows_of_files).result()
    else:
        result = rows_of_files.compute(scheduler="processes")
    rows = [row for file_rows in result for row in file_rows]
    return read_summary(_core._csv(header, rows))
