#include "batch/spectrum_commands.h"

#include <cctype>
#include <iostream>
#include <memory>

#include "batch/common_options.h"
#include "batch/pdf_report.h"
#include "core/model/errors.h"
#include "core/spectrum/spectrum_files.h"

namespace mirel::batch {

namespace {

struct SpectrumOptions {
    CommonOptions common;
    std::string file;
    bool table = false;     // --table: the band table (kind 2)
    bool noHeader = false;  // --no-header: the band table alone (kind 3)
    // FFT
    bool log = false;
    std::string window, kind;
    // AR
    std::optional<int> order;
};

// "Bl. Harris", "blackman harris" and "BlackmanHarris" alike.
std::string Key(const std::string& text) {
    std::string key;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

int WindowIndex(const std::string& name) {
    for (int i = 0; i < spectrum::kWindowCount; ++i) {
        const auto& w = spectrum::kWindowChoices[size_t(i)];
        if (Key(name) == Key(w.comboText) || Key(name) == Key(w.titleName)) return i;
    }
    std::string names;
    for (const auto& w : spectrum::kWindowChoices)
        names += std::string(names.empty() ? "" : ", ") + w.titleName;
    throw Error("--window " + name + ": not a window; the windows are " + names + ".");
}

int SpectrumKind(const std::string& name) {
    for (int kind = 1; kind <= 3; ++kind) {
        if (Key(name) == Key(spectrum::SpectrumKindName(kind))) return kind;
    }
    throw Error("--kind " + name + ": the spectrum kinds are amplitude, rms and power.");
}

// The file kind of the options, or of the settings when neither flag is given.
int FileKind(const SpectrumOptions& o, int stored) {
    if (o.noHeader) return 3;
    if (o.table) return 2;
    return std::clamp(stored, 1, 3);
}

void Refuse(const std::string& file, const std::optional<std::string>& why) {
    if (why) throw Error(file + ": " + *why);
}

std::string Fft(const SpectrumOptions& o, session::Session& state) {
    config::ConfigStore& store = state.config;
    auto settings = config::ReadSettings<config::FftSettings>(store);
    if (!o.window.empty()) settings.window = WindowIndex(o.window);
    if (!o.kind.empty()) settings.spectrumKind = SpectrumKind(o.kind);
    config::WriteSettings(store, settings);  // also for the window of --pdf
    settings.scaleKind = o.log ? 2 : 1;      // linear unless asked, as the window opens
    Refuse(o.file, spectrum::FftRefusal(state.recording, false));
    const auto run = spectrum::RunFftSpectrum(state.recording, settings,
                                              config::ReadSettings<config::BandSettings>(store));
    const int kind = FileKind(o, config::ReadSettings<config::FftView>(store).saveKind);
    auto text = spectrum::FftFileText(run, config::ReadSettings<config::FftAxes>(store), kind);
    if (!text) throw Error(spectrum::kLogScaleNotice);
    if (run.logarithmic) std::cerr << "mirel5-batch: " << spectrum::kLogScaleNotice << "\n";
    return *text;
}

std::string Ar(const SpectrumOptions& o, session::Session& state) {
    config::ConfigStore& store = state.config;
    auto settings = config::ReadSettings<config::ArSettings>(store);
    if (o.order) settings.order = *o.order;
    config::WriteSettings(store, settings);  // also for the window of --pdf
    Refuse(o.file, spectrum::ArRefusal(state.recording, false));
    const auto run = spectrum::RunArSpectrum(state.recording, settings,
                                             config::ReadSettings<config::BandSettings>(store));
    return spectrum::ArFileText(run,
                                FileKind(o, config::ReadSettings<config::ArView>(store).saveKind));
}

using Writer = std::string (*)(const SpectrumOptions&, session::Session&);

CLI::App* AddCommand(CLI::App& app, const char* name, const char* description, Writer writer,
                     const std::shared_ptr<SpectrumOptions>& options, app::AnalysisKind kind) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("file", options->file, "Recording file")->required();
    AddCommonOptions(*command, options->common);
    command->add_flag("--table", options->table, "Write the band table (file kind 2)");
    command->add_flag("--no-header", options->noHeader,
                      "Write the band table without its header (file kind 3)");
    AddPdfOption(*command, options->common);
    command->callback([options, writer, kind] {
        RefuseOutputOverInputs(options->common, {options->file});
        if (options->log && !options->common.pdf.empty()) {
            throw Error(
                "--pdf: the window opens on the linear scale and reports it; leave out "
                "--log.");
        }
        auto state = std::make_unique<session::Session>();
        PrepareSettings(options->common, *state);
        LoadWithRange(options->common, *state, options->file);
        WriteOutput(options->common, writer(*options, *state), std::cout);
        if (!options->common.pdf.empty()) WriteReportPdf(*state, kind, options->common.pdf);
    });
    return command;
}

}  // namespace

void AddSpectrumCommands(CLI::App& app) {
    auto fft = std::make_shared<SpectrumOptions>();
    CLI::App* f = AddCommand(app, "fft", "FFT spectrum of the analysis range", Fft, fft,
                             app::AnalysisKind::kFFT);
    f->add_flag("--log", fft->log,
                "Logarithmic scale (reference fft.log_reference, span fft.log_span)");
    f->add_option("--window", fft->window, "Window: rectangular, hanning, hamming, flattop, ...");
    f->add_option("--kind", fft->kind, "Spectrum: amplitude, rms or power");
    auto ar = std::make_shared<SpectrumOptions>();
    AddCommand(app, "ar", "Autoregressive (Burg) spectrum of the analysis range", Ar, ar,
               app::AnalysisKind::kAR)
        ->add_option("--order", ar->order, "Model order 1..100")
        ->check(CLI::Range(1, spectrum::kArMaxOrder));
}

}  // namespace mirel::batch
