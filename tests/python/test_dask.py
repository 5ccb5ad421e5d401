"""Study tables on a Dask cluster equal mirel5.summary on the same files."""

import pytest
from distributed import Client, LocalCluster

import mirel5
import mirel5.dask


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as c:
        yield c


def test_cluster_table_equals_the_local_one(study, client):
    expected = mirel5.summary(study)
    got = mirel5.dask.summary(study, client=client, partition_size=2)
    assert got.equals(expected)
    # A failed file is a row with its message, in path order.
    assert got["error"].iloc[3] != "" and got["file"].iloc[3].endswith("d.ldf")
    by_phase = mirel5.dask.summary(study, client=client, by_phase=True,
                                   occlusions={"e.ldf": (2100, 2401)})
    assert by_phase.equals(mirel5.summary(study, by_phase=True,
                                          occlusions={"e.ldf": (2100, 2401)}))
    assert len(mirel5.dask.summary([], client=client)) == 0
    assert mirel5.dask.summary(study, client=client, analyses="trend,ar").equals(
        mirel5.summary(study, analyses=["trend", "ar"]))
