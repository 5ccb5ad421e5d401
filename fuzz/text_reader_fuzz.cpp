// libFuzzer target for one text reader, chosen at build time by MIREL5_FUZZ_READER
// (0 Moor, 1 PeriSoft, 2 table). The first byte picks the column; the rest is the file. Any input
// must decode into a valid staged recording or be refused with a DecodeError.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/moor_reader.h"
#include "core/files/perisoft_reader.h"
#include "core/files/table_reader.h"
#include "staged_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel::files;
    if (size == 0) return 0;
    const int column = data[0] % 9;
    MemorySource in({reinterpret_cast<const std::byte*>(data + 1), size - 1});
    StagedRecording out;
    std::string name;
    try {
        switch (MIREL5_FUZZ_READER) {
            case 0:
                ReadMoorHeader(in);
                DecodeMoor(in, column, out, name, {});
                break;
            case 1:
                DecodePeriSoft(in, column, 0.5, out, {});
                break;
            default:
                DecodeTable(in, out, {});
                break;
        }
    } catch (const DecodeError&) {
        return 0;
    }
    mirel::fuzz::CheckStaged(out);
    return 0;
}
