#pragma once
// The module's exceptions: mirel5.Error and its subclasses LoadError, SettingsError and
// AnalysisError carry the program's own messages. Code throws the C++ types below (with
// the interpreter lock released or not); pybind11 turns them into the Python ones.

#include <stdexcept>

namespace pybind11 {
class module_;
}

namespace mirel::python {

struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct SettingsFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct AnalysisFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Adds Error, LoadError, SettingsError and AnalysisError to the module.
void BindErrors(pybind11::module_& m);

}  // namespace mirel::python
