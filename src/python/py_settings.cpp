#include "python/py_settings.h"

#include <pybind11/stl.h>

#include "core/config/band_limits.h"
#include "core/config/config_files.h"
#include "core/config/setting_text.h"
#include "core/config/settings_catalogue.h"
#include "core/model/errors.h"
#include "python/py_arguments.h"
#include "python/py_errors.h"

namespace py = pybind11;

namespace mirel::python {

namespace {

// A value as the text a "NAME=VALUE" override takes.
std::string ValueText(const std::string& name, py::handle value) {
    if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? "1" : "0";
    if (IsNumber(value) || py::isinstance<py::str>(value))
        return py::str(value).cast<std::string>();
    throw py::type_error("setting " + name + ": a number, a flag or a text is needed, not " +
                         TypeName(value));
}

py::list ListSettings() {
    const config::ConfigStore factory = config::FactorySettings();
    py::list list;
    for (const config::SettingEntry& e : config::Catalogue()) {
        if (e.kind == config::SettingKind::kUnused) continue;
        py::dict d;
        d["name"] = e.name;
        d["value"] = config::SettingValueText(e, factory.Get(e));
        d["kind"] = e.kind == config::SettingKind::kFlag      ? "flag"
                    : e.kind == config::SettingKind::kInteger ? "integer"
                    : e.kind == config::SettingKind::kReal    ? "real"
                                                              : "colour";
        d["min"] = e.min;
        d["max"] = e.max;
        d["meaning"] = std::string(e.meaning);
        list.append(d);
    }
    return list;
}

}  // namespace

config::ConfigStore StoreWith(const config::ConfigStore& store, const py::dict& settings) {
    config::ConfigStore changed = store;
    for (const auto& [key, value] : settings) {
        if (!py::isinstance<py::str>(key)) throw py::type_error("setting names are texts");
        const std::string name = key.cast<std::string>();
        const std::string text = name + "=" + ValueText(name, value);
        try {
            config::ApplySettingText(text, changed);
        } catch (const Error& e) {
            throw SettingsFailure(e.what());
        }
    }
    if (settings.size() > 0) {
        if (const auto problem = config::StoredBandLimitsProblem(changed))
            throw SettingsFailure("the band limits are refused: " + *problem);
    }
    return changed;
}

void BindSettings(py::module_& m) {
    m.def("settings", &ListSettings,
          R"(The settings catalogue: one dict per setting with its name, factory value (in its
own units, as the analyses take it), kind, range and meaning. Pass settings to an analysis
by name: mirel5.stats(rec, **{"segments.length": 30}).)");
}

}  // namespace mirel::python
