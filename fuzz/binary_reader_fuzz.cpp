// libFuzzer target for one binary reader, chosen at build time by MIREL5_FUZZ_READER
// (0 .ldf, 1 .bi*, 2 .mrl, 3 .tsr). Any input must either decode into a valid staged
// recording or be refused with a DecodeError.

#include <cstddef>
#include <cstdint>

#include "core/files/binary_readers.h"
#include "staged_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel::files;
    MemorySource in({reinterpret_cast<const std::byte*>(data), size});
    StagedRecording out;
    // The first byte varies the reader parameters where the format has them.
    const float averaging = size > 0 ? float(data[0] % 40) / 4.0f : 10.0f;
    const ReaderParams params{0.01f, averaging, 1.0f, averaging / 20.0};
    try {
        switch (MIREL5_FUZZ_READER) {
            case 0:
                DecodeLdf(in, out, {});
                break;
            case 1:
                DecodeBinaryData(in, params, out, {});
                break;
            case 2:
                DecodeMrl(in, out, {});
                break;
            default:
                DecodeTsr(in, params, out, {});
                break;
        }
    } catch (const DecodeError&) {
        return 0;
    }
    mirel::fuzz::CheckStaged(out);
    return 0;
}
