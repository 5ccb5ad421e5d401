#pragma once
// What a reader produces: the decoded samples and time base of one file, held apart from
// the loaded recording until the whole file has decoded.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/errors.h"
#include "core/model/events.h"

namespace mirel::files {

// The most events a file brings along; a reader keeps the first ones and says so.
constexpr size_t kMostFileEvents = size_t(1) << 16;

struct StagedRecording {
    std::vector<float> samples;  // capacity kept between loads
    float samplePeriod = 0.0f;
    std::optional<double> defaultSamplePeriod;  // set by readers that establish it
    float ldfHeaderValue = 1.0f;
    std::string channelName;           // multi-channel files: the channel read
    std::string channelUnit;           // its unit as the file writes it; empty: none given
    int32_t fileChannels = 1;          // the signal channels the file offers (no time column)
    std::vector<std::string> notes;    // what the user should know about the import
    std::vector<model::Event> events;  // events the file carries

    // Keeps the first kMostFileEvents events, with a note when the file carried more (`found`
    // counts them all, also those a reader did not keep).
    void LimitEvents(size_t found);

    void Reset() {
        samples.clear();
        samplePeriod = 0.0f;
        defaultSamplePeriod.reset();
        ldfHeaderValue = 1.0f;
        channelName.clear();
        channelUnit.clear();
        fileChannels = 1;
        notes.clear();
        events.clear();
    }
};

// Reader settings that come from the configuration and the previous load.
struct ReaderParams {
    float binSampleTime = 0.01f;
    float binAveraging = 10.0f;
    float binScale = 1.0f;
    double defaultSamplePeriod = 0.5;
};

// Called with the number of samples decoded so far and the number expected.
using Progress = std::function<void(int64_t done, int64_t total)>;

// The contents of a file cannot be turned into a recording. The loader adds the file name.
class DecodeError : public Error {
public:
    using Error::Error;
};

// The file is not of the kind its reader reads (a text file that is no Moor or PeriSoft
// export); the message is the program's own text for it.
class WrongFormatError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

}  // namespace mirel::files
