"""The protocol response against recordings with known answers, built here with numpy: a local
heating with its temperature and mean arterial pressure, five iontophoresis pulses with their
current, and a cuff occlusion. Levels must be within 1 % of the truth, peaks and nadirs within
1 % of the truth's own 30-s moving mean (over the stretch they are sought in), times and found
phase boundaries within 2 s."""

import numpy as np
import pytest

import mirel5
from conftest import batch, fixture

DT = 0.1
SMOOTH = 300  # samples of the 30-s moving mean


def write_csv(path, columns):
    """A CSV table of the named columns (header "Name (unit)"), its time column at (k + 1) dt."""
    n = len(next(iter(columns.values())))
    t = (np.arange(n) + 1) * DT
    table = np.column_stack([t, *columns.values()])
    header = "time," + ",".join(columns)
    np.savetxt(path, table, delimiter=",", header=header, comments="", fmt="%.5f")
    return str(path)


def moving_mean(x, width=SMOOTH):
    """The centred moving mean, its window cut at the ends (one sample more after the centre
    than before for an even width)."""
    sums = np.concatenate([[0.0], np.cumsum(x)])
    i = np.arange(len(x))
    lo = np.maximum(i - (width - 1) // 2, 0)
    hi = np.minimum(i + width - 1 - (width - 1) // 2, len(x) - 1)
    return (sums[hi + 1] - sums[lo]) / (hi - lo + 1)


def between(t, a, b):
    return (t >= a) & (t < b)


def ramp(t, t0, t1, a, b):
    return a + (b - a) * np.clip((t - t0) / (t1 - t0), 0, 1)


def table(result, title):
    t = result.tables[title]
    return {key: dict(zip(t["columns"], row)) for key, row in zip(t["keys"], t["values"])}


@pytest.fixture
def heating(tmp_path):
    """50 min: baseline 10 PU until 600 s; at 42 °C an axon-reflex peak of 60 PU at 720 s, a
    nadir of 35 PU at 900 s and a plateau of 50 PU from 1500 s; at 44 °C from 2100 s the
    maximum of 80 PU from 2400 s. The MAP swings 85..95 mmHg."""
    t = (np.arange(30000) + 1) * DT
    flux = np.where(t < 600, 10.0, 0.0)
    flux += between(t, 600, 720) * ramp(t, 600, 720, 10, 60)
    flux += between(t, 720, 900) * ramp(t, 720, 900, 60, 35)
    flux += between(t, 900, 2100) * ramp(t, 900, 1500, 35, 50)
    flux += (t >= 2100) * ramp(t, 2100, 2400, 50, 80)
    temperature = 33 + ramp(t, 600, 630, 0, 9) + ramp(t, 2100, 2115, 0, 2)
    pressure = 90 + 5 * np.sin(2 * np.pi * t / 600)
    noise = np.random.default_rng(5).normal(0, 0.5, len(t))
    path = write_csv(tmp_path / "heating.csv", {"Flux (PU)": flux + noise,
                                                 "Temp (degC)": temperature,
                                                 "MAP (mmHg)": pressure})
    return path, t, flux, pressure


def test_heating_measures_equal_the_truth(heating):
    path, t, flux, pressure = heating
    rec = mirel5.load(path, channel="Flux")
    r = mirel5.protocol(rec, template="heating")
    # The phases were found in the temperature channel: 42 °C from 600 s, 44 °C from 2100 s.
    (l1, s1, e1), (l2, s2, e2) = r.phases
    assert (l1, l2) == ("heating 42 \u00b0C", "heating 44 \u00b0C")
    assert [s1, e1, s2, e2] == pytest.approx([600, 2100, 2100, 3000], abs=2)
    peak_window = between(t, s1, s1 + 600)
    m = moving_mean(flux[peak_window])
    peak_time = t[peak_window][m.argmax()]
    truth = {
        "baseline": flux[between(t, s1 - 300, s1)].mean(),
        "peak": m.max(),
        "nadir": moving_mean(flux[(t > peak_time) & (t < e1 - 300)]).min(),
        "plateau": flux[between(t, e1 - 300, e1)].mean(),
        "max": flux[between(t, e2 - 300, e2)].mean(),
    }
    h = table(r, "Heating")
    for key, value in truth.items():
        assert h[key]["value"] == pytest.approx(value, rel=0.01), key
        assert h[key]["pct_max"] == pytest.approx(100 * value / truth["max"], rel=0.01), key
    assert r.baseline == pytest.approx(10, rel=0.01) and truth["peak"] > 55
    # The 30-s mean of the asymmetric peak tops 7.4 s after the raw one, at 727.4 s.
    assert h["peak"]["time"] == pytest.approx(peak_time - s1, abs=2)
    assert h["peak"]["time"] + s1 == pytest.approx(727.4, abs=2)
    after_peak = (t > peak_time) & (t < e1 - 300)
    nadir_time = t[after_peak][moving_mean(flux[after_peak]).argmin()]
    assert h["nadir"]["time"] + s1 == pytest.approx(nadir_time, abs=2)
    # The conductance: flux ÷ MAP measured the same way, in % of its own maximum.
    cvc = table(r, "Heating, conductance")
    assert r.tables["Heating, conductance"]["units"][0] == "PU/mmHg"
    assert cvc["peak"]["value"] == pytest.approx(
        moving_mean((flux / pressure)[peak_window]).max(), rel=0.01)
    assert cvc["plateau"]["value"] == pytest.approx(
        (flux / pressure)[between(t, e1 - 300, e1)].mean(), rel=0.01)
    cvc_max = (flux / pressure)[between(t, e2 - 300, e2)].mean()
    assert cvc["max"]["value"] == pytest.approx(cvc_max, rel=0.01)
    assert cvc["plateau"]["pct_max"] == pytest.approx(
        100 * cvc["plateau"]["value"] / cvc["max"]["value"], rel=1e-12)
    # A conductance channel made already is measured as it stands.
    name = mirel5.add_conductance(rec, "Flux", "MAP")
    again = mirel5.protocol(rec, template="heating")
    assert f'Conductance: the channel "{name}".' in again.notes
    assert table(again, "Heating, conductance")["peak"]["value"] == pytest.approx(
        cvc["peak"]["value"], rel=1e-6)


def test_iontophoresis_pulses_against_their_charge(tmp_path):
    """Five pulses of 100 µA for 20 s (2 mC each) every 300 s; the flux climbs in 60 s to a
    level held until the next pulse."""
    t = (np.arange(18000) + 1) * DT
    starts = [300, 600, 900, 1200, 1500]
    levels = [10, 20, 35, 55, 70, 78]
    current = sum(100.0 * between(t, s, s + 20) for s in starts)
    flux = np.full(len(t), 10.0)
    for k, s in enumerate(starts):
        flux = np.where(t >= s, ramp(t, s, s + 60, levels[k], levels[k + 1]), flux)
    noise = np.random.default_rng(7).normal(0, 0.3, len(t))
    path = write_csv(tmp_path / "ionto.csv", {"Flux (PU)": flux + noise, "Current (uA)": current})
    r = mirel5.protocol(mirel5.load(path, channel="Flux"), template="iontophoresis")
    assert [s for _, s, _ in r.phases] == pytest.approx(starts, abs=2)
    assert [e for _, _, e in r.phases] == pytest.approx([s + 20 for s in starts], abs=2)
    pulses = r.tables["Pulses"]
    rows = [dict(zip(pulses["columns"], row)) for row in pulses["values"]]
    for k, row in enumerate(rows):
        end = starts[k + 1] if k + 1 < len(starts) else t[-1] + DT
        response = moving_mean(flux[between(t, starts[k], end)])
        assert row["peak"] == pytest.approx(response.max(), rel=0.01)
        assert row["peak"] == pytest.approx(levels[k + 1], rel=0.01)
        assert row["charge"] == pytest.approx(2.0, rel=0.01)
        assert row["cumulative"] == pytest.approx(2.0 * (k + 1), rel=0.01)
        assert row["change_pct"] == pytest.approx(100 * (levels[k + 1] - 10) / 10, rel=0.01)
        assert row["pct_max"] == pytest.approx(100 * levels[k + 1] / 78, rel=0.01)
    assert r.baseline == pytest.approx(10, rel=0.01)


def test_occlusion_from_the_cuff_channel(tmp_path):
    """A cuff at 200 mmHg from 600 to 900 s; the flux falls from 20 to 3 PU and peaks at 60 PU
    after the release."""
    t = (np.arange(15000) + 1) * DT
    cuff = 5 + 195 * between(t, 600, 900)
    flux = np.where(t < 600, 20.0, np.where(t < 900, 3.0, 20 + 40 * np.exp(-(t - 905) / 60)))
    flux[between(t, 900, 905)] = ramp(t[between(t, 900, 905)], 900, 905, 3, 60)
    noise = np.random.default_rng(3).normal(0, 0.3, len(t))
    path = write_csv(tmp_path / "porh.csv", {"Flux (PU)": flux + noise, "cuff (mmHg)": cuff})
    rec = mirel5.load(path, channel="Flux")
    r = mirel5.protocol(rec, template="occlusion")
    o = table(r, "Occlusion response")
    assert o["baseline"]["value"] == pytest.approx(20, rel=0.01)
    assert o["zero"]["value"] == pytest.approx(3, rel=0.01)
    # The same measures as the occlusion response at the cuff's times.
    assert any("cuff" in note for note in r.notes)
    p = mirel5.porh(rec, occlusion=(600, 900))
    assert o["peak"]["value"] == pytest.approx(p.peak, rel=0.01)
    assert o["area"]["value"] == pytest.approx(p.area, rel=0.01)
    # The occlusion response itself takes the cuff's times too, here and in the batch tool.
    from_cuff = mirel5.porh(rec)
    assert from_cuff.peak == o["peak"]["value"]
    assert any('cuff channel' in note for note in from_cuff.notes), from_cuff.notes
    assert from_cuff.text() == batch("porh", path, "--channel", "Flux")


def test_real_occlusion_phase_gives_the_occlusion_responses_measures(tmp_path):
    """The real recording (ExampleFullSignal.mat) with an "occlusion" phase at the times its
    occlusion response is measured at: the protocol's occlusion template writes the same
    measures."""
    path = fixture("ExampleFullSignal.mat")
    events = tmp_path / "events.csv"
    events.write_text("start_s,end_s,kind,label\r\n2101.12,2400.29,phase,occlusion\r\n")
    porh = batch("porh", path, "--occlusion", "2101.12,2400.29")
    protocol = batch("protocol", path, "--template", "occlusion", "--events", str(events))

    def measures(text, start):
        lines = [line.strip() for line in text.split("\r\n")]
        return lines[lines.index(start):]

    porh_lines = [line for line in measures(porh, "Baseline flux = " + porh.split(
        "Baseline flux = ")[1].split("\r\n")[0]) if " = " in line]
    protocol_rows = [line.split("\t") for line in protocol.split("\r\n") if "\t" in line]
    values = {row[0].strip(): row[1] for row in protocol_rows[1:]}
    assert len(porh_lines) == 16
    for line in porh_lines:
        name, value = line.split(" = ")
        assert values[name] == value, name


def test_summary_by_phase_gives_each_phases_measures(tmp_path):
    """A study table by phase measures each phase against the recording's baseline: its
    protocol cells are the phase's row of the phases template."""
    import shutil
    shutil.copy(fixture("flowmotion_full_0.1s.ldf"), tmp_path / "e.ldf")
    (tmp_path / "e.ldf.events.csv").write_text(
        "start_s,end_s,kind,label\r\n0,2100,phase,Baseline\r\n"
        "2101.1,2400.3,phase,Occlusion\r\n500,530,excluded,moved\r\n")
    path = str(tmp_path / "e.ldf")
    table = mirel5.summary([path], by_phase=True, analyses="protocol")
    assert list(table["phase"]) == ["Baseline", "Occlusion"]
    rec = mirel5.load(path)
    for _, row in table.iterrows():
        r = mirel5.protocol(rec, phase=row["phase"])
        measured = dict(zip(r.tables["Phases"]["columns"], r.tables["Phases"]["values"][-1]))
        assert row["protocol_baseline"] == pytest.approx(r.baseline, rel=1e-12)
        for column in ("mean", "sd", "max", "area", "change_pct"):
            assert row["protocol_" + column] == pytest.approx(measured[column], rel=1e-12)
    occlusion = table.iloc[1]
    assert occlusion["protocol_change_pct"] == pytest.approx(
        100 * (occlusion["protocol_mean"] / occlusion["protocol_baseline"] - 1), rel=1e-9)
    assert occlusion["protocol_mean"] < occlusion["protocol_baseline"]  # the cuff stops the flow
