#include "python/py_errors.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace mirel::python {

namespace {

// The base class of the module's own errors; nothing throws it itself.
struct AnyFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

void BindErrors(py::module_& m) {
    const auto& base = py::register_exception<AnyFailure>(m, "Error");
    base.doc() = "The base of every error of the mirel5 module.";
    py::register_exception<LoadFailure>(m, "LoadError", base.ptr()).doc() =
        "A file could not be loaded; the message names the file and the reason.";
    py::register_exception<SettingsFailure>(m, "SettingsError", base.ptr()).doc() =
        "A setting name or value was refused; the message names it.";
    py::register_exception<AnalysisFailure>(m, "AnalysisError", base.ptr()).doc() =
        "An analysis cannot run on the range; the message says why.";
}

}  // namespace mirel::python
