#pragma once
// The single recording held in memory: samples, time base, file identity, view,
// analysis range, markers, filter state, patient record and folders.
//
// Time-axis convention: sample k (0-based) stands at time (k + 1) * SamplePeriod.
// All times derived from SamplePeriod use its float32 value widened to double.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "core/format/code_page.h"
#include "core/model/channels.h"
#include "core/model/events.h"

namespace mirel::model {

// The most samples a recording holds: samples are indexed with 32-bit integers. The arrays
// are sized to the file, so memory is the practical limit.
inline constexpr int32_t kMaxSamples = 2147483647;
// The Butterworth filter of the working signal.
enum class FilterKind { kLowPass, kBandPass, kHighPass };

inline constexpr int kPatientRecordLines = 12;

using PatientRecordLines = std::array<std::string, kPatientRecordLines>;

// The samples, their time base and the filter that makes the working signal from them.
struct RecordingSignal {
    // The working signal (SampleCount entries). Until a filter changes it, it is the
    // recording's samples themselves and RawSamples holds no copy; while a filter is on,
    // RawSamples keeps the unfiltered samples (RawKept). Both keep their capacity across
    // loads.
    std::vector<float> Samples;
    std::vector<float> RawSamples;
    bool RawKept = false;
    int32_t SampleCount = 0;
    float SamplePeriod = 0.5f;
    double DefaultSamplePeriod = 0.5;
    double RecordDuration = 0.0;
    double MeanValue = 0.0;
    double DataMinY = 0.0;  // extent of the working signal
    double DataMaxY = 0.0;
    // The unit of the samples: the channel's as its file writes it, "PU" for the perfusion
    // formats and channels that name none.
    std::string Unit = "PU";

    bool FilterOn = false;
    FilterKind FilterType = FilterKind::kLowPass;
    double LowPassHz = 1.0;
    double BandLowHz = 0.05;
    double BandHighHz = 0.5;
    double HighPassHz = 0.05;
};

// Where the recording came from: the file, how it was read and the patient record beside it.
struct RecordingFile {
    std::string FileName;
    uint8_t InputFormat = 2;
    bool MoorLoaded = false;
    std::string DisplayName;
    std::string FileSizeText;
    std::string FileDateText;
    std::string FileTimeText;
    float LdfHeaderValue = 1.0f;

    // Parameters of the binary data-file reader (from the common settings).
    float BinSampleTime = 0.01f;
    float BinAveraging = 10.0f;
    float BinScale = 1.0f;

    PatientRecordLines PatientRecord;  // UTF-8
    std::string PatientFileName;
    // The 8-bit code page of a record file that is not UTF-8 (read and written in it).
    format::CodePage PatientCodePage = format::CodePage::kWindows1250;
    bool PatientRecordIn8Bit = false;
};

// The stretch the time diagram shows, the Y axis and segment grid it shows it with, and
// the analysis range derived from it.
struct RecordingRange {
    double ViewTmin = 0.0;
    double ViewTmax = 0.0;
    int32_t ViewFirst = 0;
    int32_t ViewLast = -1;
    bool Zoomed = false;
    bool YAxisAuto = true;
    double YAxisMin = 0.0;
    double YAxisMax = 300.0;
    int32_t SegmentLength = 60;
    bool ShowSegments = false;
    bool SegmentsAvailable = false;

    double RangeTmin = 0.0;
    double RangeTmax = 0.0;
    int32_t RangeFirst = 0;
    int32_t RangeLast = -1;
    int32_t RangeCount = 0;
    double RangeEnd = 0.0;
};

// The two markers (indices hold whole numbers; times are index * SamplePeriod).
struct RecordingMarkers {
    double Marker1Index = 0.0;
    double Marker2Index = 0.0;
    double Marker1Value = 0.0;
    double Marker2Value = 0.0;
    double Marker1Time = 0.0;
    double Marker2Time = 0.0;
};

// The recording's events: imported from its file or read from its sidecar.
struct RecordingEvents {
    std::vector<Event> Events;
    // Why the sidecar could not be read (empty when it could, or there is none): its events
    // are not used and it is not overwritten. Commands that need the events report it.
    std::string EventsSidecarError;
};

// The recording's channels in the file's order; Channels[AnalysedChannel] is the one whose
// samples are the working signal (it holds none of its own). A load of one channel, and
// every perfusion format, gives one.
struct RecordingChannels {
    std::vector<Channel> Channels;
    int32_t AnalysedChannel = 0;
    // The signal channels the file offers, also those a load of one channel left unread.
    int32_t FileChannelCount = 1;

    // Whether the analysed channel is one of several: results then name it.
    bool SeveralChannels() const { return Channels.size() > 1 || FileChannelCount > 1; }
};

// The loaded recording: its signal, its file, its range and its markers. The parts are
// structs of their own, so code that needs one of them can take just that one.
struct Recording : RecordingSignal,
                   RecordingFile,
                   RecordingRange,
                   RecordingMarkers,
                   RecordingEvents,
                   RecordingChannels {
    Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Starts a load: filter off, unzoomed, no samples.
    void BeginLoad();
    // Completes a load after RawSamples, SampleCount and SamplePeriod were filled: mean,
    // working copy, data extent, view and the patient record's file name; the one channel,
    // when the load named none.
    void CompleteLoad();
    // Makes channel k the analysed one: its samples become the working signal (the previous
    // analysed channel's go back to its entry, unfiltered), with its interval and unit; the
    // filter is off and the view shows the whole recording. The events stay.
    void SelectChannel(int32_t k);
    // The channels' names, in order.
    std::vector<std::string> ChannelNames() const;
    // The analysed channel's name (the exclusions that apply to it are Events' that name it
    // or no channel).
    std::string_view AnalysedChannelName() const;
    // The channel `text` names (MatchChannelName); none when no channel matches.
    std::optional<int32_t> FindChannel(std::string_view text) const;
    // The unfiltered samples of channel k (the analysed one's are Raw()).
    std::span<const float> ChannelSamples(int32_t k) const;
    // The view and the analysis range return to the whole recording; markers cleared.
    void ResetView();
    // The view becomes the stretch between the two markers (ends swapped when marker 1
    // lies right of marker 2); the markers are cleared.
    void SetViewFromMarkers();
    // Derives the analysis range from the view.
    void UpdateAnalysisRange();
    // Markers to zero (a redraw erases them).
    void ClearMarkers();
    // DataMinY and DataMaxY from the working signal, after it changed.
    void TakeDataRange();

    // The unfiltered samples.
    std::span<const float> Raw() const;

    // The analysis range's samples that no excluded stretch covers, as spans.
    std::vector<SampleSpan> IncludedRange() const;

    // Time of sample k on the time axis.
    double SampleTime(int64_t k) const { return double(k + 1) * double(SamplePeriod); }
};

// Path of the patient record beside a recording: the name without its last three
// characters, followed by "rec".
std::string PatientFileNameFor(const std::string& recordingFile);

// The analysis range as an even series, as the spectra need it: the recording's own samples
// when nothing in the range is excluded, else a copy with each excluded stretch bridged by
// the straight line between the samples on either side (the nearest kept sample at an end).
struct EvenSeries {
    std::span<const float> samples;
    int64_t bridged = 0;             // samples bridged
    std::vector<float> bridgedCopy;  // holds `samples` when something was bridged

    EvenSeries() = default;
    EvenSeries(EvenSeries&&) = default;  // the copy's storage moves with it
    EvenSeries& operator=(EvenSeries&&) = default;
    EvenSeries(const EvenSeries&) = delete;
    EvenSeries& operator=(const EvenSeries&) = delete;
};
EvenSeries RangeSeries(const Recording& rec);
// The same for other samples on the recording's grid (another channel put on it).
EvenSeries RangeSeries(const Recording& rec, std::span<const float> samples);

// The samples of the analysis range, kept within the recording.
SampleSpan AnalysisSpan(const Recording& rec);

// Why the recording has no phase `label`, after "the recording ": its phases, or the events
// sidecar that could not be read.
std::string MissingPhase(const Recording& rec, std::string_view label);

// "every sample of the range is excluded ...; nothing to analyse." when excluded stretches
// cover the whole analysis range; none otherwise.
std::optional<std::string> AllExcludedRefusal(const Recording& rec);

// Throws Error with the sidecar's refusal when the events sidecar could not be read: a
// command that works by the events must not pass a damaged sidecar as "no events".
void RequireReadableEvents(const Recording& rec);

}  // namespace mirel::model
