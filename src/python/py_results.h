#pragma once
// An analysis run as plain Python values: numbers, lists of dicts and numpy arrays, in
// full double precision, named in snake case ("mean", "sdnn_index", "frequencies").

#include <pybind11/pybind11.h>

#include "core/analysis/analyses.h"

namespace mirel::python {

pybind11::dict RunFields(const analysis::AnalysisRun& run);

}  // namespace mirel::python
