#pragma once
// Study tables from Python: the batch tool's summary of many recordings, whole (threads of
// this process) or one file at a time (the Dask workers' share).

#include <pybind11/pybind11.h>

namespace mirel::python {

void BindStudy(pybind11::module_& m);

}  // namespace mirel::python
