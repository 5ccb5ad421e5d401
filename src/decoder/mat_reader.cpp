#include "decoder/mat_reader.h"

#include <matio.h>

#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/files/time_base.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"

namespace mirel::files {

namespace {

// The library reports through one process-wide log function, and its HDF5 layer is not
// thread-safe: one file at a time, with the last message kept for the error text.
struct Library {
    std::mutex lock;
    std::string lastMessage;
};

Library& TheLibrary() {
    static Library library;
    static std::once_flag logInstalled;
    std::call_once(logInstalled, [] {
        Mat_LogInitFunc("mirel5", [](int, char* message) {
            TheLibrary().lastMessage = message ? message : "";
        });
    });
    return library;
}

struct MatCloser {
    void operator()(mat_t* mat) const { Mat_Close(mat); }
};
struct VarFreer {
    void operator()(matvar_t* var) const { Mat_VarFree(var); }
};
using MatFile = std::unique_ptr<mat_t, MatCloser>;
using MatVar = std::unique_ptr<matvar_t, VarFreer>;

std::string Reason(Library& library, const std::string& otherwise) {
    std::string reason = library.lastMessage.empty() ? otherwise : library.lastMessage;
    library.lastMessage.clear();
    // An HDF5 error stack: its last "minor:" line says what went wrong.
    if (const size_t minor = reason.rfind("minor: "); minor != std::string::npos) {
        reason = reason.substr(minor + 7);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '.')) reason.pop_back();
    return reason;
}

MatFile Open(Library& library, const std::filesystem::path& file) {
    library.lastMessage.clear();
    MatFile mat(Mat_Open(file.c_str(), MAT_ACC_RDONLY));
    if (!mat) {
        throw DecodeError("it cannot be read as a MATLAB file (" +
                          Reason(library, "not a MAT-file") + ").");
    }
    return mat;
}

bool IsRealNumeric(const matvar_t& var) {
    return var.class_type >= MAT_C_DOUBLE && var.class_type <= MAT_C_UINT64 && !var.isComplex &&
           var.rank == 2;
}

size_t ElementCount(const matvar_t& var) {
    return var.dims[0] * var.dims[1];
}

bool IsVector(const matvar_t& var) {
    return IsRealNumeric(var) && (var.dims[0] == 1 || var.dims[1] == 1) && ElementCount(var) >= 2;
}

// The element values of a numeric variable whose data have been read.
template <typename Out>
void Elements(const matvar_t& var, std::vector<Out>& out) {
    const size_t n = ElementCount(var);
    out.resize(n);
    auto copy = [&](const auto* data) {
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<Out>(data[i]);
    };
    switch (var.class_type) {
        case MAT_C_DOUBLE:
            copy(static_cast<const double*>(var.data));
            break;
        case MAT_C_SINGLE:
            copy(static_cast<const float*>(var.data));
            break;
        case MAT_C_INT8:
            copy(static_cast<const int8_t*>(var.data));
            break;
        case MAT_C_UINT8:
            copy(static_cast<const uint8_t*>(var.data));
            break;
        case MAT_C_INT16:
            copy(static_cast<const int16_t*>(var.data));
            break;
        case MAT_C_UINT16:
            copy(static_cast<const uint16_t*>(var.data));
            break;
        case MAT_C_INT32:
            copy(static_cast<const int32_t*>(var.data));
            break;
        case MAT_C_UINT32:
            copy(static_cast<const uint32_t*>(var.data));
            break;
        case MAT_C_INT64:
            copy(static_cast<const int64_t*>(var.data));
            break;
        case MAT_C_UINT64:
            copy(static_cast<const uint64_t*>(var.data));
            break;
        default:
            break;
    }
}

template <typename Out>
std::vector<Out> Elements(const matvar_t& var) {
    std::vector<Out> out;
    Elements(var, out);
    return out;
}

// Reads a variable with its data. Throws DecodeError when it cannot be read.
MatVar ReadVariable(Library& library, mat_t* mat, const std::string& name) {
    MatVar var(Mat_VarRead(mat, name.c_str()));
    if (!var || var->data == nullptr || !IsRealNumeric(*var)) {
        throw DecodeError("the variable \"" + name + "\" cannot be read (" +
                          Reason(library, "its data are damaged") + ").");
    }
    return var;
}

// The most a compressed variable can expand: zlib's largest ratio.
constexpr double kMostExpansion = 1032.0;

// A variable whose elements could not come from a file of this size (its data would be
// invented by the library) is refused.
void CheckClaimedSize(mat_t* mat, double fileBytes, const matvar_t& var, const std::string& name) {
    const double claimed = double(ElementCount(var)) * double(Mat_SizeOfClass(var.class_type));
    const bool stored =
        Mat_GetVersion(mat) != MAT_FT_MAT73 && var.compression == MAT_COMPRESSION_NONE;
    if (claimed > fileBytes * (stored ? 1.0 : kMostExpansion)) {
        throw DecodeError("the variable \"" + name + "\" claims " +
                          format::GroupThousands(int64_t(ElementCount(var))) +
                          " values, more than the file can hold.");
    }
}

// The numeric vectors of an opened file and the proposed time base. A name is taken once,
// for its first variable: reading by name finds that one, so the variable listed is the
// variable loaded.
ImportCatalogue CatalogueOf(Library& library, mat_t* mat) {
    ImportCatalogue catalogue;
    catalogue.timeBaseNeeded = true;
    std::vector<std::string> scalars;
    std::set<std::string> seen;
    const double fileBytes = double(std::filesystem::file_size(Mat_GetFilename(mat)));
    while (MatVar var{Mat_VarReadNextInfo(mat)}) {
        if (var->name == nullptr) continue;
        const std::string name = var->name;
        if (!seen.insert(name).second) continue;
        if (IsVector(*var)) {
            CheckClaimedSize(mat, fileBytes, *var, name);
            catalogue.channels.push_back({name, "", 0.0, int64_t(ElementCount(*var))});
            if (!catalogue.proposedTime && LooksLikeTimeName(name)) {
                catalogue.proposedTime = int(catalogue.channels.size() - 1);
            }
        } else if (IsRealNumeric(*var) && ElementCount(*var) == 1 && LooksLikeRateName(name)) {
            scalars.push_back(name);
        }
    }
    if (catalogue.channels.empty()) {
        throw DecodeError(
            "the file holds no numeric vector" +
            (library.lastMessage.empty() ? std::string(".") : " (" + Reason(library, "") + ")."));
    }
    for (const auto& name : scalars) {
        const MatVar var(Mat_VarRead(mat, name.c_str()));
        if (!var || var->data == nullptr || !IsRealNumeric(*var)) continue;
        const std::vector<double> values = Elements<double>(*var);
        if (values.size() != 1) continue;
        const double rate = values.front();
        if (rate > 0.0 && std::isfinite(rate)) {
            catalogue.proposedRate = rate;
            catalogue.proposedRateName = name;
            break;
        }
    }
    return catalogue;
}

// The scalar time variables t<Word> of the file (tOcclusionStart, tHeating): a pair
// <Word>Start / <Word>End becomes the phase <Word>, any other a mark <Word>, each at its
// time less `origin` (the time column's first value).
std::vector<model::Event> TimeVariableEvents(mat_t* mat, double origin) {
    Mat_Rewind(mat);
    std::vector<std::string> names;
    std::set<std::string> seen;
    while (MatVar var{Mat_VarReadNextInfo(mat)}) {
        if (var->name == nullptr) continue;
        const std::string name = var->name;
        if (name.size() < 2 || name[0] != 't' || !std::isupper(static_cast<unsigned char>(name[1])))
            continue;
        if (IsRealNumeric(*var) && ElementCount(*var) == 1 && seen.insert(name).second)
            names.push_back(name);
    }
    std::map<std::string, double> times;
    for (const std::string& name : names) {
        const MatVar var(Mat_VarRead(mat, name.c_str()));
        if (!var || var->data == nullptr || !IsRealNumeric(*var)) continue;
        const std::vector<double> values = Elements<double>(*var);
        if (values.size() == 1 && std::isfinite(values.front()))
            times[name.substr(1)] = values.front() - origin;
    }
    std::vector<model::Event> events;
    const auto ends = [](const std::string& word, const char* suffix) {
        const std::string s = suffix;
        return word.size() > s.size() && word.compare(word.size() - s.size(), s.size(), s) == 0;
    };
    for (const auto& [word, t] : times) {
        if (ends(word, "Start")) {
            const std::string stem = word.substr(0, word.size() - 5);
            const auto end = times.find(stem + "End");
            if (end != times.end() && end->second >= t) {
                events.push_back({t, end->second, model::EventKind::kPhase, stem});
                continue;
            }
        } else if (ends(word, "End")) {
            const auto start = times.find(word.substr(0, word.size() - 3) + "Start");
            if (start != times.end() && start->second <= t) continue;  // the phase's end
        }
        events.push_back({t, std::nullopt, model::EventKind::kMark, word});
    }
    return events;
}

}  // namespace

ImportCatalogue ReadMatCatalogue(const std::filesystem::path& file) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.lock);
    const MatFile mat = Open(library, file);
    return CatalogueOf(library, mat.get());
}

void DecodeMat(const std::filesystem::path& file, const ChannelSelection& selection,
               StagedRecording& out, const Progress& progress) {
    out.Reset();
    Library& library = TheLibrary();
    std::lock_guard lock(library.lock);
    const MatFile mat = Open(library, file);
    const ImportCatalogue catalogue = CatalogueOf(library, mat.get());
    const ChannelSelection chosen = CompleteSelection(catalogue, selection);
    const std::string name = catalogue.channels[size_t(*chosen.channel)].name;
    if (catalogue.channels[size_t(*chosen.channel)].samples > model::kMaxSamples) {
        throw DecodeError("the vector \"" + name + "\" holds more than the " +
                          format::GroupThousands(model::kMaxSamples) +
                          " samples a recording can have.");
    }
    if (progress) progress(0, 1);
    std::vector<float> values;
    std::vector<double> times;
    // Room for the result before the library reads: a vector too large for memory is
    // refused by the loader's message rather than failing inside the library.
    values.reserve(size_t(catalogue.channels[size_t(*chosen.channel)].samples));
    {
        const MatVar var = ReadVariable(library, mat.get(), name);
        Elements(*var, values);
    }
    if (chosen.timeColumn) {
        const MatVar var =
            ReadVariable(library, mat.get(), catalogue.channels[size_t(*chosen.timeColumn)].name);
        times = Elements<double>(*var);
    }
    out.channelName = name;
    out.fileChannels = SignalChannelCount(catalogue, chosen);
    StageSeries(values, chosen.timeColumn ? &times : nullptr, chosen.rate.value_or(0.0), out);
    out.events = TimeVariableEvents(mat.get(), times.empty() ? 0.0 : times.front());
    if (progress) progress(1, 1);
}

std::string DescribeMatTimes(const std::filesystem::path& file, int timeIndex) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.lock);
    const MatFile mat = Open(library, file);
    const ImportCatalogue catalogue = CatalogueOf(library, mat.get());
    if (timeIndex < 0 || size_t(timeIndex) >= catalogue.channels.size()) {
        throw DecodeError("the file has no vector " + std::to_string(timeIndex + 1) + ".");
    }
    const MatVar var = ReadVariable(library, mat.get(), catalogue.channels[size_t(timeIndex)].name);
    return DescribeSteps(ExamineTimes(Elements<double>(*var)));
}

}  // namespace mirel::files
