// libFuzzer target for the decoder's answers as the program reads them: any byte stream
// must be read as messages or refused with mirel::Error (a protocol break, a count out of
// range), never crash or allocate what a damaged count claims.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/files/decoder_protocol.h"
#include "core/model/errors.h"
#include "staged_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel::files;
    size_t at = 0;
    const decoder::ByteReader in = [&](void* out, size_t n) {
        if (n > size - at) throw DecodeError("the answer ends early.");
        std::memcpy(out, data + at, n);
        at += n;
    };
    try {
        for (int messages = 0; messages < 64; ++messages) {
            switch (decoder::ReadTag(in)) {
                case decoder::Tag::kProgress: {
                    int64_t done = 0, total = 0;
                    decoder::ReadProgress(in, done, total);
                    break;
                }
                case decoder::Tag::kCatalogue:
                    decoder::ReadCatalogue(in);
                    break;
                case decoder::Tag::kStaged: {
                    StagedRecording out;
                    decoder::ReadStaged(in, out);
                    if (!out.samples.empty()) mirel::fuzz::CheckStaged(out);
                    break;
                }
                case decoder::Tag::kText:
                    decoder::ReadText(in);
                    break;
                case decoder::Tag::kFailure:
                    decoder::ReadFailureKind(in);
                    decoder::ReadText(in);
                    break;
            }
        }
    } catch (const mirel::Error&) {
    }
    return 0;
}
