#include "python/py_recording.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>

#include "core/config/apply_settings.h"
#include "core/config/config_files.h"
#include "core/derived/conductance.h"
#include "core/derived/derived_sidecar.h"
#include "core/files/load_request.h"
#include "core/files/loader.h"
#include "core/model/errors.h"
#include "python/py_arguments.h"
#include "python/py_errors.h"

namespace py = pybind11;

namespace mirel::python {

namespace {

// A name or a number from 1, as text; "" for None.
std::string NameOrNumber(py::handle value, const char* what) {
    if (value.is_none()) return {};
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) {
        return std::to_string(WholeNumber(value, what));
    }
    throw py::type_error(std::string(what) +
                         " must be a name (str) or a number from 1 (int), not " +
                         std::string(py::str(value.get_type().attr("__name__"))));
}

// A whole number from 1, or `otherwise` for None.
int Ordinal(py::handle value, const char* what, int otherwise) {
    if (value.is_none()) return otherwise;
    if (!IsWholeNumber(value)) {
        throw py::type_error(std::string(what) + " must be a number from 1 (int)");
    }
    const long long k = WholeNumber(value, what);
    if (k < 1 || k > 1000000)
        throw LoadFailure(std::string(what) + " " + std::to_string(k) + ": give a number from 1.");
    return int(k);
}

std::shared_ptr<PyRecording> Load(py::handle path, py::handle channel, py::handle timeColumn,
                                  py::handle rate, py::handle block, py::handle format,
                                  bool everyChannel) {
    auto rec = std::make_shared<PyRecording>();
    rec->path = PathText(path, "path");
    files::LoadRequest request;
    request.channel = NameOrNumber(channel, "channel");
    request.timeColumn = NameOrNumber(timeColumn, "time_column");
    request.block = Ordinal(block, "block", 1);
    if (!format.is_none()) request.format = Ordinal(format, "format", 0);
    if (!rate.is_none()) {
        if (!IsNumber(rate)) throw py::type_error("rate must be a number of Hz");
        const double hz = rate.cast<double>();
        if (!(hz > 0.0) || !std::isfinite(hz))
            throw LoadFailure("rate: the sampling rate must be a positive number of Hz.");
        request.rate = hz;
    }
    {
        py::gil_scoped_release free;
        try {
            session::Session& s = rec->session;
            s.config = config::FactorySettings();
            config::ApplyCommonSettings(s.config, s.recording);
            files::LoadOptions options = files::ResolveLoadOptions(rec->path, request, "");
            options.allChannels = everyChannel;
            rec->format = files::LoadRecording(s.recording, s.staging, rec->path, {}, options);
            if (everyChannel) derived::RestoreDerivedChannels(s.recording, s.staging.notes);
            rec->notes = s.staging.notes;
            // The decoded copy is not needed once the recording holds the samples.
            s.staging.samples = {};
        } catch (const Error& e) {
            throw LoadFailure(e.what());
        }
    }
    return rec;
}

// `samples` as a read-only float32 array over the recording's own memory (no copy), which
// keeps the recording alive.
py::array SharedArray(const std::shared_ptr<PyRecording>& rec, std::span<const float> samples) {
    py::array_t<float> array({py::ssize_t(samples.size())}, {py::ssize_t(sizeof(float))},
                             samples.data(), py::cast(rec));
    array.attr("flags").attr("writeable") = false;
    return array;
}

// The arrays are made under the recording's lock: a run of another channel swaps the
// recording's samples meanwhile.
py::array Samples(const std::shared_ptr<PyRecording>& rec) {
    const std::lock_guard<std::mutex> guard(rec->lock);
    const std::vector<float>& samples = rec->session.recording.Samples;
    return SharedArray(rec, samples);
}

// One channel of a recording.
struct PyChannel {
    std::shared_ptr<PyRecording> rec;
    size_t index = 0;

    const model::Channel& Of() const { return rec->session.recording.Channels[index]; }
    bool Analysed() const { return int32_t(index) == rec->session.recording.AnalysedChannel; }
    std::span<const float> Values() const {
        // The analysed channel's samples are the recording's.
        if (Analysed()) return rec->session.recording.Raw();
        return Of().Samples;
    }
};

// The channels in the file's order, by name.
py::dict Channels(const std::shared_ptr<PyRecording>& rec) {
    py::dict channels;
    for (size_t k = 0; k < rec->session.recording.Channels.size(); ++k) {
        channels[py::str(rec->session.recording.Channels[k].Name)] = PyChannel{rec, k};
    }
    return channels;
}

py::list Events(const PyRecording& rec) {
    py::list events;
    for (const model::Event& e : rec.session.recording.Events) {
        py::dict d;
        d["start"] = e.start;
        d["end"] = e.end ? py::object(py::float_(*e.end)) : py::object(py::none());
        d["kind"] = model::EventKindName(e.kind);
        d["label"] = e.label;
        d["channel"] = e.channel.empty() ? py::object(py::none()) : py::object(py::str(e.channel));
        events.append(d);
    }
    return events;
}

}  // namespace

void BindRecording(py::module_& m) {
    py::class_<PyRecording, std::shared_ptr<PyRecording>>(
        m, "Recording", "A recording loaded by mirel5.load: its samples and what the file tells.")
        .def_property_readonly("samples", &Samples,
                               "The samples in PU: a read-only numpy float32 array over the "
                               "recording's own memory (no copy).")
        .def_property_readonly(
            "interval",
            [](const PyRecording& r) { return double(r.session.recording.SamplePeriod); },
            "The sampling interval in seconds (the recording keeps it as a float32).")
        .def_property_readonly(
            "duration", [](const PyRecording& r) { return r.session.recording.RecordDuration; },
            "The recording's duration in seconds.")
        .def_property_readonly(
            "name", [](const PyRecording& r) { return r.session.recording.DisplayName; },
            "The name the program shows for the recording.")
        .def_readonly("path", &PyRecording::path, "The file it was loaded from.")
        .def_readonly("format", &PyRecording::format,
                      "The input format it was read with (the program's numbering, 1..11).")
        .def_property_readonly("channels", &Channels,
                               "The channels in the file's order: a dict of name to Channel "
                               "(the analysed one's samples are `samples`).")
        .def_property_readonly(
            "channel",
            [](const PyRecording& r) {
                const model::Recording& rec = r.session.recording;
                return rec.Channels[size_t(rec.AnalysedChannel)].Name;
            },
            "The analysed channel's name.")
        .def_readonly("notes", &PyRecording::notes,
                      "What the import tells the user (another unit, filled cells, ...).")
        .def_property_readonly("events", &Events,
                               "The events: dicts of start and end (s; None for a mark), kind "
                               "(mark, phase, excluded), label and channel (None: every "
                               "channel).")
        .def("__len__", [](const PyRecording& r) { return r.session.recording.Samples.size(); })
        .def("__repr__", [](const PyRecording& r) {
            return "<mirel5.Recording " + r.session.recording.DisplayName + ": " +
                   std::to_string(r.session.recording.Samples.size()) + " samples>";
        });

    py::class_<PyChannel>(m, "Channel", "One channel of a recording, on its own time grid.")
        .def_property_readonly(
            "name", [](const PyChannel& c) { return c.Of().Name; }, "Its name (unique).")
        .def_property_readonly(
            "unit", [](const PyChannel& c) { return c.Of().Unit; },
            "Its unit as the file writes it; PU when the file names none.")
        .def_property_readonly(
            "kind", [](const PyChannel& c) { return model::ChannelKindName(c.Of().Kind); },
            "perfusion, pressure, temperature, ECG, respiration or other (guessed from its unit "
            "and name).")
        .def_property_readonly(
            "interval", [](const PyChannel& c) { return double(c.Of().SamplePeriod); },
            "Its sampling interval in seconds.")
        .def_property_readonly(
            "samples",
            [](const PyChannel& c) {
                const std::lock_guard<std::mutex> guard(c.rec->lock);
                return SharedArray(c.rec, c.Values());
            },
            "Its samples: a read-only numpy float32 array over the recording's memory (no "
            "copy).")
        .def_property_readonly("analysed", &PyChannel::Analysed,
                               "Whether it is the analysed channel.")
        .def("__len__", [](const PyChannel& c) { return c.Values().size(); })
        .def("__repr__", [](const PyChannel& c) {
            return "<mirel5.Channel " + c.Of().Name + " (" + c.Of().Unit + ", " +
                   model::ChannelKindName(c.Of().Kind) + "): " + std::to_string(c.Values().size()) +
                   " samples>";
        });

    m.def(
        "add_conductance",
        [](const std::shared_ptr<PyRecording>& rec, const std::string& flux,
           const std::string& pressure, bool keep) {
            py::gil_scoped_release free;
            const std::lock_guard<std::mutex> guard(rec->lock);
            model::Recording& r = rec->session.recording;
            std::vector<std::string> notes;
            try {
                const int32_t k = derived::AddConductance(r, flux, pressure, notes);
                if (keep) derived::KeepDerivedChannel(r.FileName, {flux, pressure});
                rec->notes.insert(rec->notes.end(), notes.begin(), notes.end());
                return r.Channels[size_t(k)].Name;
            } catch (const Error& e) {
                throw AnalysisFailure(e.what());
            }
        },
        py::arg("recording"), py::arg("flux"), py::arg("pressure"), py::arg("keep") = false,
        R"(Adds the conductance FLUX/MAP as a channel and returns its name; its unit is the
flux's per the pressure's.

flux: the flux channel, by name or number from 1.
pressure: a continuous arterial pressure channel (the mean of each beat), a channel of mean
    pressure ("MAP") taken as it is, or "cuff:FILE", a table time_s,systolic_mmHg,
    diastolic_mmHg whose readings each hold until the next (FILE from the recording's folder).
keep: also keep it beside the recording (NAME.EXT.derived.csv), so every load with
    every_channel makes it again.

Raises AnalysisError with the program's message.)");

    m.def("load", &Load, py::arg("path"), py::arg("channel") = py::none(),
          py::arg("time_column") = py::none(), py::arg("rate") = py::none(),
          py::arg("block") = py::none(), py::arg("format") = py::none(),
          py::arg("every_channel") = true,
          R"(Loads a recording with the program's readers.

path: the file (any of the program's formats).
channel: a multi-channel file's channel, by name (any case) or number from 1; for Moor and
    PeriSoft files the column or channel 1..8.
time_column: MATLAB and CSV files: the time column, by name or number.
rate: MATLAB and CSV files: the sampling rate in Hz.
block: LabChart files: the block, from 1.
format: the input format number (1..11), else by the file's extension.
every_channel: read every channel of a multi-channel file (rec.channels); False: the
    analysed one alone.

Raises LoadError with the program's message when the file cannot be read.)");
}

}  // namespace mirel::python
