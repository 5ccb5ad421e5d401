#pragma once
// Checks of the arguments a Python caller passes: a wrong type is a TypeError naming it.

#include <pybind11/pybind11.h>

#include <string>

namespace mirel::python {

// An int or float (a bool is no number here).
bool IsNumber(pybind11::handle value);
// A whole number (int, not bool).
bool IsWholeNumber(pybind11::handle value);
// The value of a whole number; TypeError naming `what` when it does not fit 64 bits (2**70).
long long WholeNumber(pybind11::handle value, const char* what);
// The name of a value's type, for messages: "list".
std::string TypeName(pybind11::handle value);
// The text of a path argument (str or os.PathLike); TypeError otherwise.
std::string PathText(pybind11::handle path, const char* what);

}  // namespace mirel::python
