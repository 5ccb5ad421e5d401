#include "core/files/load_request.h"

#include <cmath>

#include "core/files/byte_source.h"
#include "core/files/channel_import.h"
#include "core/files/text_fields.h"
#include "core/model/errors.h"

namespace mirel::files {

LoadOptions ResolveLoadOptions(const std::string& file, const LoadRequest& request,
                               std::string_view prefix) {
    // A folder, pipe or missing file is named as such before its extension is asked.
    RequireRegularFile(file);
    LoadOptions load;
    load.format = request.format;
    load.moorColumn = request.moorColumn - 1;
    load.periSoftChannel = request.periSoftChannel - 1;
    // The format is found once: a .txt file is not opened again to tell its kind.
    const int format = EffectiveFormat(file, request.format);
    if (format != 0) load.format = format;
    if (IsChannelImport(format)) {
        // Names and numbers are resolved against the file's channels; without them the
        // reader takes its defaults.
        // The decoder that answers the catalogue reads the samples too.
        if (!request.channel.empty() || !request.timeColumn.empty()) {
            const ChannelFile opened(file, format);
            try {
                if (!request.channel.empty()) {
                    load.channels.channel =
                        ResolveChannel(opened.Catalogue(), request.channel, "channel");
                }
                if (!request.timeColumn.empty()) {
                    load.channels.timeColumn =
                        ResolveChannel(opened.Catalogue(), request.timeColumn, "time column");
                }
            } catch (const DecodeError& e) {
                throw FileError(file, e.what());
            }
            load.decoder = opened.Load({}).decoder;
        }
        load.channels.rate = request.rate;
        load.channels.block = request.block - 1;
    } else if (!request.channel.empty()) {
        // Moor and PeriSoft files number their columns and channels from 1 as well.
        double k = 0.0;
        if (!ParseNumber(request.channel, k) || k != std::floor(k) || k < 1 || k > 8) {
            throw FileError(file, std::string(prefix) + "channel " + request.channel +
                                      ": this file's channels are numbered 1 to 8.");
        }
        load.moorColumn = load.periSoftChannel = int(k) - 1;
    }
    return load;
}

}  // namespace mirel::files
