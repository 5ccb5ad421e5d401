"""Files that other tools write and read: MATLAB and CSV files of several channels written by
scipy and numpy load with every channel, name, unit and rate; the EDF+ export reads back in
an independent reader (MNE) with every channel within its 16-bit quantisation step and every
event at its time, with its duration and label."""

import mne  # Debian: python3-mne
import numpy as np
import pytest
import scipy.io

import mirel5

from conftest import batch

CHANNELS = ["Flux [PU]", "ABP [mmHg]", "Temp [degC]"]


@pytest.fixture
def protocol(tmp_path):
    """Three channels at 20 Hz for 60 s in a CSV table, with a mark and a phase."""
    t = np.arange(1200) / 20.0
    columns = np.column_stack([
        100 + 30 * np.sin(2 * np.pi * 0.1 * t) + np.random.default_rng(1).normal(0, 3, t.size),
        90 + 20 * np.sin(2 * np.pi * 1.2 * t),
        33 + 9 * (t > 20),
    ])
    path = tmp_path / "protocol.csv"
    with open(path, "w", encoding="utf-8") as f:
        f.write("time,Flux [PU],ABP [mmHg],Temp [\u00b0C]\n")
        for time, row in zip(t, columns):
            f.write(",".join(f"{v:.6f}" for v in [time, *row]) + "\n")
    (tmp_path / "protocol.csv.events.csv").write_text(
        "start_s,end_s,kind,label\r\n10,,mark,ACh\r\n20.5,50.25,phase,heating 42\r\n")
    return path, columns


def test_every_channel_of_matlab_and_csv_files_from_scipy_and_numpy(tmp_path):
    t = np.arange(400) / 20.0
    columns = {"Flux": 30 + 5 * np.sin(t), "ABP": 90 + 10 * np.sin(7 * t), "Temp": 33 + t / 20}
    scipy.io.savemat(tmp_path / "p.mat", {"t": t, **columns})
    rec = mirel5.load(str(tmp_path / "p.mat"))
    assert sorted(rec.channels) == ["ABP", "Flux", "Temp"]
    for name, values in columns.items():
        channel = rec.channels[name]
        assert channel.interval == pytest.approx(0.05)
        assert np.array_equal(channel.samples, values.astype(np.float32)), name

    header = "time,Flux (PU),ABP (mmHg),Temp (degC)"
    np.savetxt(tmp_path / "p.csv", np.column_stack([t, *columns.values()]), delimiter=",",
               header=header, comments="", fmt="%.6f")
    rec = mirel5.load(str(tmp_path / "p.csv"))
    assert list(rec.channels) == header.split(",")[1:]
    assert [(c.unit, c.kind) for c in rec.channels.values()] == [
        ("PU", "perfusion"), ("mmHg", "pressure"), ("degC", "temperature")]
    for channel, values in zip(rec.channels.values(), columns.values()):
        assert channel.interval == pytest.approx(0.05)
        assert np.allclose(channel.samples, values, atol=1e-5)


def read(path):
    return mne.io.read_raw_edf(str(path), preload=True, verbose="error")


def test_every_channel_and_event_reads_back(protocol, tmp_path):
    csv, columns = protocol
    out = tmp_path / "protocol.edf"
    batch("convert", str(csv), "-o", str(out))
    raw = read(out)
    assert raw.ch_names == CHANNELS
    assert raw.info["sfreq"] == 20.0
    data = raw.get_data()
    assert data.shape == (3, 1200)
    for k, name in enumerate(CHANNELS):
        values = columns[:, k].astype(np.float32).astype(float)
        step = (values.max() - values.min()) / 65535
        assert np.max(np.abs(data[k] - values)) <= step / 2 + 1e-5, name
    found = [(a["onset"], a["duration"], a["description"]) for a in raw.annotations]
    assert found == [(10.0, 0.0, "ACh"), (20.5, 29.75, "heating 42")]


def test_channels_option_limits_the_file(protocol, tmp_path):
    csv, _ = protocol
    out = tmp_path / "two.edf"
    batch("convert", str(csv), "-o", str(out), "--channels", "Temp")
    assert read(out).ch_names == ["Flux [PU]", "Temp [degC]"]
