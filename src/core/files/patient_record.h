#pragma once
// The patient record beside a recording file (NAME.rec): twelve lines the time diagram
// shows and the user edits, in UTF-8 or, for records of older programs, an 8-bit code page.

#include "core/model/recording.h"

namespace mirel::files {

// Reads the first 12 lines of rec.PatientFileName (at most 64 KiB of a regular file); a
// missing file gives empty lines. Text that is not UTF-8 is decoded from
// rec.PatientCodePage.
void ReadPatientRecord(model::RecordingFile& rec);
// Writes the 12 lines to rec.PatientFileName (CR LF), through a temporary file, in the
// encoding the record was read in. Throws FileError.
void WritePatientRecord(const model::RecordingFile& rec);

}  // namespace mirel::files
