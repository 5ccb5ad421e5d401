// libFuzzer target for one reader of other tools' files, chosen at build time by
// MIREL5_FUZZ_READER (0 LabChart, 1 CSV, 2 biosignal, 3 MATLAB). The first byte picks the
// channel (and for CSV whether a rate or the first column is the time base); the rest is the
// file. Any input must decode into a valid staged recording or be refused with a
// DecodeError. The biosignal and MATLAB libraries read files, so those inputs go through
// a file of this process. Biosignal files are decoded by the decoder process, the MATLAB
// reader runs here so that the fuzzer sees into its own code.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/csv_reader.h"
#include "core/files/decoder_process.h"
#include "core/files/labchart_reader.h"
#include "decoder/mat_reader.h"
#include "staged_check.h"

namespace {

std::filesystem::path WriteInput(const uint8_t* data, size_t size, const char* extension) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("mirel5-fuzz-" + std::to_string(getpid()) + extension);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel::files;
    if (size == 0) return 0;
    const int channel = data[0] % 4;
    MemorySource in({reinterpret_cast<const std::byte*>(data + 1), size - 1});
    StagedRecording out;
    ChannelSelection choice;
    choice.channel = channel;
    try {
        switch (MIREL5_FUZZ_READER) {
            case 0:
                ReadLabChartCatalogue(in);
                choice.block = data[0] >> 6;
                DecodeLabChart(in, choice, out, {});
                break;
            case 1:
                if (data[0] & 0x80) {
                    choice.timeColumn = 0;
                } else {
                    choice.rate = 10.0;
                }
                DecodeCsv(in, choice, out, {});
                break;
            case 2:
                // Through the decoder process, as the program reads them: whatever the
                // library does with a damaged file must come back as a DecodeError.
                DecodeApart(DecoderLibrary::kBiosig, WriteInput(data + 1, size - 1, ".edf"), choice,
                            out, {});
                break;
            default:
                choice.rate = 10.0;
                DecodeMat(WriteInput(data + 1, size - 1, ".mat"), choice, out, {});
                break;
        }
    } catch (const DecodeError&) {
        return 0;
    }
    mirel::fuzz::CheckStaged(out);
    return 0;
}
