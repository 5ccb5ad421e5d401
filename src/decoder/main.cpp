// mirel5-decode: reads one biosignal or MATLAB file for the program and answers on its
// standard output (see core/files/decoder_protocol.h). It runs as a process of its own,
// under the memory limit it is given, so that a library that fails on a damaged file
// takes only this process down.
//
//   mirel5-decode catalogue|decode|times biosig|matlab MEMORY_BYTES FILE [KEY=VALUE...]
//   mirel5-decode session biosig|matlab MEMORY_BYTES FILE
//
// Keys: channel, time, block, index (integers) and rate (Hz, any strtod form). A session
// answers the requests of one load, a line each on its standard input ("catalogue",
// "times index=2", "decode channel=1 block=0"), until that input ends: the catalogue, the
// time descriptions and the samples of a file come from one process.

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "core/files/byte_source.h"
#include "core/files/decoder_protocol.h"
#include "decoder/biosig_reader.h"
#include "decoder/mat_reader.h"

#ifdef MIREL5_SANITIZED
// In the sanitizer build a library's crash, or the bad access the sanitizer finds before
// it, still ends the decoder by a signal, which the program reports as a damaged file;
// what the libraries never free in this short process is not reported.
extern "C" const char* __asan_default_options() {
    return "abort_on_error=1:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
           "detect_leaks=0";
}
#endif

namespace {

using namespace mirel::files;

// Seconds of processor time after which the system stops a decoder the program no longer
// watches (the program stops a stalled one much sooner).
constexpr rlim_t kProcessorSeconds = 600;

struct Request {
    std::string verb;
    bool biosig = false;
    std::filesystem::path file;
    ChannelSelection selection;
    int index = 0;
};

int Integer(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX) {
        throw DecodeError(std::string("the decoder was given a bad number: ") + text);
    }
    return int(value);
}

// A request: its verb and KEY=VALUE options, for the file of the command line.
Request ParseRequest(const std::string& verb, const char* library, const char* file,
                     const std::vector<std::string>& options) {
    Request request;
    request.verb = verb;
    request.biosig = std::strcmp(library, "biosig") == 0;
    request.file = file;
    for (const std::string& option : options) {
        const size_t equals = option.find('=');
        const std::string key = option.substr(0, equals);
        const char* value = option.c_str() + equals + 1;
        if (equals == std::string::npos) throw DecodeError("the decoder was given " + option);
        if (key == "channel") {
            request.selection.channel = Integer(value);
        } else if (key == "time") {
            request.selection.timeColumn = Integer(value);
        } else if (key == "block") {
            request.selection.block = Integer(value);
        } else if (key == "index") {
            request.index = Integer(value);
        } else if (key == "rate") {
            request.selection.rate = std::strtod(value, nullptr);
        } else {
            throw DecodeError("the decoder was given " + option);
        }
    }
    return request;
}

void LimitResources(const char* memoryBytes) {
    // Without the program that started it, the decoder stops.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit processor{kProcessorSeconds, kProcessorSeconds};
    ::setrlimit(RLIMIT_CPU, &processor);
#if !defined(__SANITIZE_ADDRESS__) && !defined(MIREL5_SANITIZED)
    // The address sanitizer reserves more address space than any limit would allow.
    const auto bytes = rlim_t(std::strtoull(memoryBytes, nullptr, 10));
    if (bytes > 0) {
        const rlimit memory{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &memory);
    }
#else
    (void)memoryBytes;
#endif
}

void Answer(const Request& request, decoder::MessageWriter& out) {
    if (request.verb == "catalogue") {
        out.Catalogue(request.biosig ? ReadBiosigCatalogue(request.file)
                                     : ReadMatCatalogue(request.file));
    } else if (request.verb == "decode") {
        StagedRecording staged;
        const Progress progress = [&out](int64_t done, int64_t total) {
            out.Progress(done, total);
        };
        if (request.biosig) {
            DecodeBiosig(request.file, request.selection, staged, progress);
        } else {
            DecodeMat(request.file, request.selection, staged, progress);
        }
        out.Staged(staged);
    } else if (request.verb == "times" && !request.biosig) {
        out.Text(DescribeMatTimes(request.file, request.index));
    } else {
        throw DecodeError("the decoder was asked for " + request.verb);
    }
}

// Answers one request: its result, or the failure that stopped it.
void AnswerOrFail(const std::string& verb, char** argv, const std::vector<std::string>& options,
                  decoder::MessageWriter& out) {
    try {
        const Request request = ParseRequest(verb, argv[2], argv[4], options);
        // The file may have been swapped since the program looked: a pipe or device
        // would block the libraries' open.
        RequireRegularFile(request.file);
        Answer(request, out);
    } catch (const WrongFormatError& e) {
        out.Failure(decoder::FailureKind::kWrongFormat, e.what());
    } catch (const mirel::FileError& e) {
        out.Failure(decoder::FailureKind::kDecode, e.reason());
    } catch (const std::bad_alloc&) {
        out.Failure(decoder::FailureKind::kMemory, {});
    } catch (const std::exception& e) {
        out.Failure(decoder::FailureKind::kDecode, e.what());
    }
}

// The words of a request line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: mirel5-decode catalogue|decode|times|session biosig|matlab "
                     "MEMORY_BYTES FILE [KEY=VALUE...]\n");
        return 2;
    }
    LimitResources(argv[3]);
    decoder::MessageWriter out(STDOUT_FILENO);
    try {
        if (std::strcmp(argv[1], "session") != 0) {
            AnswerOrFail(argv[1], argv, {argv + 5, argv + argc}, out);
            return 0;
        }
        for (std::string line; std::getline(std::cin, line);) {
            std::vector<std::string> words = Words(line);
            if (words.empty()) continue;
            const std::string verb = words.front();
            words.erase(words.begin());
            AnswerOrFail(verb, argv, words, out);
        }
    } catch (const std::exception&) {
        return 1;  // the program is gone or its pipe broken: nobody to answer
    }
    return 0;
}
