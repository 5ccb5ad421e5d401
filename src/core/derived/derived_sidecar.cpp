/*
 * Stores and replays the conductance channels derived from a recording, listed in a CSV file
 * beside it. KeepDerivedChannel reads the current list, appends a definition only when it is new,
 * and rewrites the whole file. RestoreDerivedChannels reads the list after a load and rebuilds
 * each channel through AddConductance, turning failures into notes. ReadDerivedSidecar checks the
 * header and each record for both.
 */
#include "core/derived/derived_sidecar.h"

#include <algorithm>

#include "core/derived/conductance.h"
#include "core/files/atomic_write.h"
#include "core/files/csv_records.h"
#include "core/model/errors.h"

namespace mirel::derived {

namespace {

constexpr std::uintmax_t kMostBytes = std::uintmax_t(1) << 20;

// Rebuilds the whole file from the definitions with CRLF line ends; each record is "conductance"
// followed by the two names passed through CsvField.
std::string SidecarText(const std::vector<DerivedDefinition>& definitions) {
    std::string text = std::string(kDerivedHeader) + "\r\n";
    for (const DerivedDefinition& d : definitions) {
        text +=
            "conductance," + files::CsvField(d.flux) + "," + files::CsvField(d.pressure) + "\r\n";
    }
    return text;
}

}  // namespace

std::filesystem::path DerivedSidecarPath(const std::filesystem::path& recording) {
    return files::SidecarPath(recording, ".derived.csv");
}

std::vector<DerivedDefinition> ReadDerivedSidecar(const std::filesystem::path& recording) {
    const std::filesystem::path file = DerivedSidecarPath(recording);
    std::error_code ec;
    // A missing sidecar, or one whose existence cannot be checked, yields an empty list rather
    // than an error.
    if (!std::filesystem::exists(file, ec)) return {};
    const std::vector<files::CsvRecord> records = files::SplitCsvRecords(
        files::ReadSmallFile(file, kMostBytes, "a sidecar of derived channels"), file);
    const auto refuse = [&file](int line, const std::string& why) {
        return FileError(file, "line " + std::to_string(line) + ": " + why);
    };
    // The header is compared field by field after CSV splitting, not as raw text.
    if (records.empty() ||
        records[0].fields != std::vector<std::string>{"derived", "flux", "pressure"}) {
        throw refuse(1, "the header is not \"" + std::string(kDerivedHeader) + "\".");
    }
    std::vector<DerivedDefinition> definitions;
    for (size_t r = 1; r < records.size(); ++r) {
        const files::CsvRecord& record = records[r];
        if (record.fields.size() != 3)
            throw refuse(record.line, std::to_string(record.fields.size()) + " fields, not 3.");
        if (record.fields[0] != "conductance")
            throw refuse(record.line, "\"" + record.fields[0] +
                                          "\" is no derived channel the "
                                          "program makes (conductance).");
        if (record.fields[1].empty() || record.fields[2].empty())
            throw refuse(record.line, "a channel name is empty.");
        definitions.push_back({record.fields[1], record.fields[2]});
    }
    return definitions;
}

void KeepDerivedChannel(const std::filesystem::path& recording,
                        const DerivedDefinition& definition) {
    // A damaged sidecar throws here, before anything is written, so it is left as it is.
    std::vector<DerivedDefinition> definitions = ReadDerivedSidecar(recording);
    // The defaulted operator== compares both names, so an identical definition leaves the file
    // untouched.
    if (std::find(definitions.begin(), definitions.end(), definition) != definitions.end()) return;
    definitions.push_back(definition);
    files::WriteFileAtomically(DerivedSidecarPath(recording), SidecarText(definitions));
}

void RestoreDerivedChannels(model::Recording& rec, std::vector<std::string>& notes) {
    std::vector<DerivedDefinition> definitions;
    try {
        definitions = ReadDerivedSidecar(rec.FileName);
    } catch (const FileError& e) {
        notes.push_back(std::string(e.what()) + " Its derived channels are not made.");
        return;
    }
    for (const DerivedDefinition& d : definitions) {
        // Each definition is tried on its own, so one that fails does not stop the rest.
        try {
            AddConductance(rec, d.flux, d.pressure, notes);
        } catch (const Error& e) {
            notes.push_back(DerivedSidecarPath(rec.FileName).filename().string() + ": " + e.what() +
                            " The channel is not made.");
        }
    }
}

}  // namespace mirel::derived
