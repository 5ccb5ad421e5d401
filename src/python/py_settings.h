#pragma once
// Settings by name from Python: {"segments.length": 30, "fft.window": "hanning"} applied to
// a settings store with the program's own checks and messages, and the catalogue listed.

#include <pybind11/pybind11.h>

#include "core/config/config_store.h"

namespace mirel::python {

// `store` with `settings` (names to numbers, flags or texts) applied. Raises TypeError for a
// value of another type and SettingsError with the program's message for an unknown name or
// a value out of range.
config::ConfigStore StoreWith(const config::ConfigStore& store, const pybind11::dict& settings);

void BindSettings(pybind11::module_& m);

}  // namespace mirel::python
