/*
 * Reads and writes the patient record kept beside a recording. ReadPatientRecord clears the lines,
 * checks whether the bytes are valid UTF-8 to pick the encoding, and splits the text on LF.
 * WritePatientRecord joins the lines with CR LF and re-encodes them only when PatientRecordIn8Bit
 * is set, so an 8-bit record keeps its code page only if a read came first.
 */
#include "core/files/patient_record.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/atomic_write.h"
#include "core/format/code_page.h"

namespace mirel::files {

void ReadPatientRecord(model::RecordingFile& rec) {
    for (auto& line : rec.PatientRecord) line.clear();
    rec.PatientRecordIn8Bit = false;
    // Only a regular file, and only as much as a record can sensibly hold: a link to a
    // device or a FIFO must not hang or fill the load.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(rec.PatientFileName, ec)) return;
    std::ifstream in(rec.PatientFileName, std::ios::binary);
    if (!in) return;
    constexpr std::streamsize kMostBytes = 64 * 1024;
    std::string text(size_t(kMostBytes), '\0');
    in.read(text.data(), kMostBytes);
    // gcount is the number of bytes actually read, so for a file shorter than 64 KiB the buffer is
    // cut to the file's length with no trailing zeros.
    text.resize(size_t(in.gcount()));
    rec.PatientRecordIn8Bit = !format::IsValidUtf8(text);
    if (rec.PatientRecordIn8Bit) text = format::DecodeCodePage(text, rec.PatientCodePage);
    size_t start = 0;
    for (auto& entry : rec.PatientRecord) {
        if (start >= text.size()) break;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        entry = text.substr(start, end - start);
        // A CR LF ending loses its CR. Lines beyond the record's entries, and text past 64 KiB,
        // are dropped.
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        start = end + 1;
    }
}

void WritePatientRecord(const model::RecordingFile& rec) {
    std::string text;
    for (const auto& line : rec.PatientRecord) {
        text += line;
        text += "\r\n";
    }
    WriteFileAtomically(rec.PatientFileName, rec.PatientRecordIn8Bit
                                                 ? format::EncodeCodePage(text, rec.PatientCodePage)
                                                 : text);
}

}  // namespace mirel::files
