#pragma once
// mirel5.Recording and mirel5.load: a recording loaded by the program's own readers, its
// samples shared with numpy without a copy.

#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/session/session.h"

namespace mirel::python {

struct PyRecording {
    session::Session session;  // the recording and the settings it was loaded with
    std::string path;
    int format = 0;
    std::vector<std::string> notes;  // what the import tells the user
    // An analysis sets the recording's range: one at a time per recording.
    std::mutex lock;
};

void BindRecording(pybind11::module_& m);

}  // namespace mirel::python
