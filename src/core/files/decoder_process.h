#pragma once
// Biosignal and MATLAB files are read by their libraries in a process of their own, the
// decoder (mirel5-decode), under a memory and a time limit. A damaged file that crashes a
// library, exhausts its memory or stalls it costs that process only: here it becomes a
// DecodeError ("the file is damaged: the decoder stopped with ..."), and the program, its
// loaded recording and the other files of a batch carry on.

#include <filesystem>
#include <memory>
#include <string>

#include "core/files/channel_import.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

// The libraries the decoder reads with.
enum class DecoderLibrary { kBiosig, kMatlab };

struct DecoderLimits {
    // Bytes of address space: the larger of this floor and `perFileByte` times the file's size.
    uint64_t memoryFloor = uint64_t(2) << 30;
    uint64_t perFileByte = 8;
    // Seconds the decoder may go without a message before it is stopped.
    double stallSeconds = 60.0;
    // The decoder executable; empty for the one installed with the program.
    std::filesystem::path executable;
};

// The limits every open uses.
DecoderLimits StandardDecoderLimits();

// The decoder executable: beside the program (or the Python extension) that holds this code,
// else, inside the build tree, where this build put it. Throws DecodeError when it is missing.
std::filesystem::path DecoderExecutable();

// The channels of `file`. Throws DecodeError.
ImportCatalogue ReadCatalogueApart(DecoderLibrary library, const std::filesystem::path& file,
                                   const DecoderLimits& limits = StandardDecoderLimits());

// Decodes the selected channel of `file` into `out`. Throws DecodeError.
void DecodeApart(DecoderLibrary library, const std::filesystem::path& file,
                 const ChannelSelection& selection, StagedRecording& out,
                 const Progress& progress = {},
                 const DecoderLimits& limits = StandardDecoderLimits());

// The description of the time vector `timeIndex` (MATLAB files). Throws DecodeError.
std::string DescribeTimesApart(DecoderLibrary library, const std::filesystem::path& file,
                               int timeIndex,
                               const DecoderLimits& limits = StandardDecoderLimits());

// The questions of one load of `file` (its catalogue, the descriptions of its time vectors,
// its samples) answered by one decoder process, started at the first question and ended
// with the session; one that crashed or stalled is started again for the next question.
// Each question throws DecodeError as the functions above do.
class DecoderSession {
public:
    DecoderSession(DecoderLibrary library, std::filesystem::path file,
                   DecoderLimits limits = StandardDecoderLimits());
    ~DecoderSession();
    DecoderSession(const DecoderSession&) = delete;
    DecoderSession& operator=(const DecoderSession&) = delete;

    ImportCatalogue Catalogue();
    std::string DescribeTimes(int timeIndex);
    void Decode(const ChannelSelection& selection, StagedRecording& out,
                const Progress& progress = {});

    const std::filesystem::path& File() const { return file_; }
    // The decoder processes started so far.
    int Starts() const { return starts_; }

private:
    template <typename Take>
    void Request(const std::string& request, int answer, const Progress& progress, Take take);

    struct Running;
    DecoderLibrary library_;
    std::filesystem::path file_;
    DecoderLimits limits_;
    uint64_t memory_;
    std::unique_ptr<Running> running_;
    int starts_ = 0;
};

}  // namespace mirel::files
