#include "python/py_arguments.h"

namespace py = pybind11;

namespace mirel::python {

bool IsWholeNumber(py::handle value) {
    return py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value);
}

long long WholeNumber(py::handle value, const char* what) {
    try {
        return value.cast<long long>();
    } catch (const py::cast_error&) {
        throw py::type_error(std::string(what) + " must be a whole number that fits 64 bits, not " +
                             std::string(py::str(py::repr(value))));
    }
}

bool IsNumber(py::handle value) {
    return IsWholeNumber(value) || py::isinstance<py::float_>(value);
}

std::string TypeName(py::handle value) {
    return py::str(value.get_type().attr("__name__"));
}

std::string PathText(py::handle path, const char* what) {
    const py::object text = py::module_::import("os").attr("fspath")(path);
    if (!py::isinstance<py::str>(text))
        throw py::type_error(std::string(what) + " must be a str or os.PathLike of str");
    return text.cast<std::string>();
}

}  // namespace mirel::python
