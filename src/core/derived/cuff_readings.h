#pragma once
// Intermittent cuff readings of blood pressure as the mean arterial pressure: a table of
// time, systolic and diastolic pressure; each reading's mean, diastolic + (systolic -
// diastolic) / 3, holds until the next reading.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace mirel::derived {

struct CuffReading {
    double time = 0;  // s, on the recording's time axis
    double systolic = 0;
    double diastolic = 0;  // mmHg
};

inline constexpr std::string_view kCuffHeader = "time_s,systolic_mmHg,diastolic_mmHg";

// The readings of a table with the header kCuffHeader and a reading per line (commas,
// semicolons or tabs between the fields). Throws FileError naming the file and the line: a
// field that is no number, a diastolic pressure above the systolic or not above 0, times that
// do not rise, no reading at all.
std::vector<CuffReading> ParseCuffReadings(std::string_view text,
                                           const std::filesystem::path& file);
std::vector<CuffReading> ReadCuffReadings(const std::filesystem::path& file);

// The mean arterial pressure at the times (j + 1) gridDt, j from 0 to count - 1: each
// reading's mean from its time until the next reading, the first one's before it.
std::vector<float> CuffMeanPressureOnGrid(const std::vector<CuffReading>& readings, double gridDt,
                                          int64_t count);

}  // namespace mirel::derived
