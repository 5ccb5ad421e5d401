#pragma once
// The analyses from Python: one core run per call, on a range of a loaded recording, with
// settings by name and the batch tool's analysis options; the result as mirel5.Result.

#include <pybind11/pybind11.h>

namespace mirel::python {

void BindAnalyses(pybind11::module_& m);

}  // namespace mirel::python
