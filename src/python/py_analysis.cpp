#include "python/py_analysis.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/analyses.h"
#include "core/config/apply_settings.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/timediagram/markers.h"
#include "python/py_arguments.h"
#include "python/py_errors.h"
#include "python/py_recording.h"
#include "python/py_results.h"
#include "python/py_settings.h"

namespace py = pybind11;

namespace mirel::python {

namespace {

// A finished run with what its result file needs.
struct PyResult {
    std::string analysis;
    analysis::AnalysisRun run;
    analysis::RunRequest request;
    py::dict fields;
};

const analysis::AnalysisDescriptor& Descriptor(const std::string& command) {
    for (const analysis::AnalysisDescriptor& a : analysis::Analyses()) {
        if (command == a.command) return a;
    }
    throw py::value_error("no analysis \"" + command + "\"");
}

// A time argument: None, or a number of seconds.
std::optional<double> Seconds(py::handle value, const char* what) {
    if (value.is_none()) return std::nullopt;
    if (!IsNumber(value))
        throw py::type_error(std::string(what) + " must be a number of seconds or None");
    return value.cast<double>();
}

// The texts a batch option takes from a Python value: a flag from a bool, a number, a
// pair from two numbers, a text.
std::vector<std::string> OptionTexts(const analysis::BatchOption& option, const std::string& name,
                                     py::handle value) {
    using Shape = analysis::BatchOption::Shape;
    const auto number = [&name](py::handle v) {
        if (!IsNumber(v)) throw py::type_error(name + " takes numbers");
        return py::str(v).cast<std::string>();
    };
    switch (option.shape) {
        case Shape::kFlag:
            if (!py::isinstance<py::bool_>(value)) throw py::type_error(name + " is True or False");
            return {};
        case Shape::kText:
            if (!py::isinstance<py::str>(value)) throw py::type_error(name + " takes a text");
            return {value.cast<std::string>()};
        case Shape::kNumber:
            return {number(value)};
        case Shape::kPair: {
            if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) ||
                py::len(value) != 2)
                throw py::type_error(name + " takes a pair of numbers");
            const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
            return {number(pair[0]), number(pair[1])};
        }
    }
    return {};
}

// The batch options of `a` given by keyword (the flag without "--", "-" as "_") applied to
// the request. A flag given as False is left out.
void ApplyOptions(const analysis::AnalysisDescriptor& a, const py::dict& options,
                  analysis::RunRequest& request) {
    for (const auto& [key, value] : options) {
        const std::string name = py::str(key).cast<std::string>();
        const analysis::BatchOption* option = nullptr;
        for (const analysis::BatchOption& o : a.options) {
            std::string flag = std::string(o.flag).substr(2);
            std::replace(flag.begin(), flag.end(), '-', '_');
            if (flag == name) option = &o;
        }
        if (!option) {
            throw py::type_error(std::string(a.command) +
                                 "() got an unexpected keyword argument '" + name + "'");
        }
        if (value.is_none()) continue;
        const std::vector<std::string> texts = OptionTexts(*option, name, value);
        if (option->shape == analysis::BatchOption::Shape::kFlag && !value.cast<bool>()) continue;
        if (option->range) {
            for (const std::string& text : texts) {
                const double v = std::stod(text);
                if (!(v >= option->range->first && v <= option->range->second)) {
                    throw AnalysisFailure(name + " " + text + ": give a value from " +
                                          format::FormatGeneral(option->range->first) + " to " +
                                          format::FormatGeneral(option->range->second) + ".");
                }
            }
        }
        try {
            option->apply(texts, request);
        } catch (const Error& e) {
            throw AnalysisFailure(e.what());
        }
    }
}

// Sets the recording's analysis range: a phase, or start..end (None: the recording's ends;
// times outside it are clipped with a note), or the whole recording unzoomed when neither
// is given, as the batch tool without --from/--to.
void SetRange(model::Recording& rec, std::optional<double> start, std::optional<double> end,
              const std::optional<std::string>& phase, std::vector<std::string>& notes) {
    if (phase) {
        if (start || end) throw AnalysisFailure("give the range by phase or by start and end.");
        const model::Event* found = model::FindPhase(rec.Events, *phase);
        if (!found) throw AnalysisFailure("the recording " + model::MissingPhase(rec, *phase));
        start = found->start;
        end = found->end;
    }
    if (!start && !end) {
        rec.ResetView();
        rec.UpdateAnalysisRange();
        return;
    }
    if (start && end && *end < *start) {
        throw AnalysisFailure("the end " + format::FormatGeneral(*end) +
                              " s lies before the start " + format::FormatGeneral(*start) + " s.");
    }
    if (const auto refusal =
            timediagram::ZoomToRequested(rec, {"start", start, "end", end}, notes)) {
        throw AnalysisFailure(*refusal);
    }
}

// The recording's channel `channel` names (a name, any case, or a number from 1); none for
// None.
std::optional<int32_t> ChannelOf(const model::Recording& rec, py::handle channel) {
    if (channel.is_none()) return std::nullopt;
    const bool number = py::isinstance<py::int_>(channel) && !py::isinstance<py::bool_>(channel);
    if (!number && !py::isinstance<py::str>(channel))
        throw py::type_error("channel must be a name (str) or a number from 1 (int)");
    const std::string text =
        number ? std::to_string(channel.cast<long long>()) : channel.cast<std::string>();
    if (const std::optional<int32_t> k = rec.FindChannel(text)) return k;
    if (number) {
        const auto count = rec.Channels.size();
        throw AnalysisFailure("channel " + text + ": the recording has " + std::to_string(count) +
                              " channel" + (count == 1 ? "" : "s") + ".");
    }
    throw AnalysisFailure("the recording has no channel \"" + text + "\"; its channels are " +
                          model::QuotedNames(rec.ChannelNames()) + ".");
}

// Channel k analysed for the lifetime of this object, then the one analysed before.
class ChannelChoice {
public:
    ChannelChoice(model::Recording& rec, std::optional<int32_t> k)
        : rec_(rec), before_(rec.AnalysedChannel) {
        if (k) rec_.SelectChannel(*k);
    }
    ~ChannelChoice() { rec_.SelectChannel(before_); }
    ChannelChoice(const ChannelChoice&) = delete;
    ChannelChoice& operator=(const ChannelChoice&) = delete;

private:
    model::Recording& rec_;
    int32_t before_;
};

PyResult Run(const std::string& command, PyRecording& rec, py::handle start, py::handle end,
             py::handle phase, const py::dict& settings, const py::dict& options,
             py::handle channel) {
    const analysis::AnalysisDescriptor& a = Descriptor(command);
    PyResult result;
    result.analysis = command;
    const std::optional<double> t1 = Seconds(start, "start"), t2 = Seconds(end, "end");
    std::optional<std::string> phaseLabel;
    if (!phase.is_none()) {
        if (!py::isinstance<py::str>(phase)) throw py::type_error("phase must be a label (str)");
        phaseLabel = phase.cast<std::string>();
    }
    const config::ConfigStore store = StoreWith(rec.session.config, settings);
    result.request.settings = analysis::RunSettings::Read(store);
    result.request.source = rec.path;
    ApplyOptions(a, options, result.request);
    std::vector<std::string> notes;
    std::optional<int32_t> chosen;
    {
        const std::lock_guard<std::mutex> guard(rec.lock);
        chosen = ChannelOf(rec.session.recording, channel);
    }
    {
        py::gil_scoped_release free;
        const std::lock_guard<std::mutex> guard(rec.lock);
        model::Recording& recording = rec.session.recording;
        config::ApplyCommonSettings(store, recording);
        const ChannelChoice analysed(recording, chosen);
        try {
            SetRange(recording, t1, t2, phaseLabel, notes);
            result.run = analysis::RunAnalysis(a, recording, result.request, notes);
        } catch (const Error& e) {
            throw AnalysisFailure(e.what());
        }
    }
    result.fields = RunFields(result.run);
    result.fields["notes"] = notes;
    return result;
}

}  // namespace

void BindAnalyses(py::module_& m) {
    py::class_<PyResult>(m, "Result",
                         "The result of one analysis run: its values as attributes (numbers, "
                         "numpy arrays, lists of dicts), to_dict() and the result file's text.")
        .def_readonly("analysis", &PyResult::analysis, "The analysis: stats, fft, ...")
        .def(
            "to_dict", [](const PyResult& r) { return py::dict(r.fields); },
            "The values as a plain dict.")
        .def(
            "text",
            [](const PyResult& r) {
                std::vector<std::string> notes;
                try {
                    return Descriptor(r.analysis).resultText(r.run, r.request, notes);
                } catch (const Error& e) {
                    throw AnalysisFailure(e.what());
                }
            },
            "The result file the program writes for this run.")
        .def("__getattr__",
             [](const PyResult& r, const std::string& name) -> py::object {
                 if (!r.fields.contains(name)) throw py::attribute_error(name);
                 return r.fields[py::str(name)];
             })
        .def("__dir__",
             [](const PyResult& r) {
                 py::list names;
                 for (const auto& item : r.fields) names.append(item.first);
                 for (const char* own : {"analysis", "to_dict", "text"}) names.append(own);
                 return names;
             })
        .def("__repr__", [](const PyResult& r) {
            return "<mirel5.Result " + r.analysis + ": " + std::to_string(py::len(r.fields)) +
                   " values>";
        });

    m.def("_run", &Run, py::arg("analysis"), py::arg("recording"), py::arg("start"), py::arg("end"),
          py::arg("phase"), py::arg("settings"), py::arg("options"),
          py::arg("channel") = py::none(),
          "Runs one analysis; the module's analysis functions call it.");
    m.def(
        "_analyses",
        [] {
            std::vector<std::string> commands;
            for (const analysis::AnalysisDescriptor& a : analysis::Analyses())
                commands.push_back(a.command);
            return commands;
        },
        "The batch subcommands of the table of analyses, each a function of the module.");
}

}  // namespace mirel::python
