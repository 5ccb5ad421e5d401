#include "core/summary/summary.h"

#include <algorithm>
#include <cmath>

#include "core/config/apply_settings.h"
#include "core/files/loader.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/occlusion/porh.h"
#include "core/spectrum/ar_spectrum.h"
#include "core/spectrum/fft_spectrum.h"
#include "core/statistics/runs.h"

namespace mirel::summary {

namespace {

constexpr const char* kBandKeys[] = {"ulf", "vlf", "lf", "hf", "vhf"};

std::string Cell(double v) {
    return std::isfinite(v) ? format::FormatGeneral(v) : std::string();
}

std::string Cell(const std::optional<double>& v) {
    return v ? Cell(*v) : std::string();
}

void AddSpectrumColumns(std::vector<std::string>& h, const config::BandSettings& bands,
                        const std::string& suffix) {
    const auto b = bands.Bands();
    for (size_t k = 0; k < b.size(); ++k) {
        if (!b[k].enabled) continue;
        const std::string key = kBandKeys[k];
        h.push_back(key + "_power_" + suffix);
        h.push_back(key + "_nu_" + suffix);
        h.push_back(key + "_peak_Hz_" + suffix);
    }
    for (const char* name : {"lf_hf_", "lf_share_", "hf_share_", "ccv_lf_pct_", "ccv_hf_pct_"})
        h.push_back(name + suffix);
}

// The cells of one spectrum, or as many empty ones when it cannot be made.
template <class Run>
void AddSpectrumCells(std::vector<std::string>& c, const std::optional<Run>& run,
                      const config::BandSettings& bands) {
    const auto b = bands.Bands();
    for (size_t k = 0; k < b.size(); ++k) {
        if (!b[k].enabled) continue;
        if (!run) {
            c.insert(c.end(), 3, std::string());
            continue;
        }
        const spectrum::BandPower& p = run->bands.bands[k];
        c.push_back(Cell(p.area));
        c.push_back(Cell(p.areaNu));
        c.push_back(Cell(p.maxFreq));
    }
    if (!run) {
        c.insert(c.end(), 5, std::string());
        return;
    }
    const spectrum::SpectrumRatios& r = run->ratios;
    for (const auto& v : {r.lfHf, r.lfShare, r.hfShare, r.ccvLf, r.ccvHf}) c.push_back(Cell(v));
}

constexpr const char* kOcclusionColumns[] = {"porh_t1_s",
                                             "porh_t2_s",
                                             "baseline_PU",
                                             "baseline_sd_PU",
                                             "zero_PU",
                                             "occlusion_min_PU",
                                             "peak_PU",
                                             "time_to_peak_s",
                                             "peak_baseline",
                                             "porh_pct",
                                             "peak_zero_PU",
                                             "baseline_zero_PU",
                                             "half_rise_s",
                                             "half_recovery_s",
                                             "hyperaemia_s",
                                             "hyperaemic_area_PU_s",
                                             "occlusion_debt_PU_s",
                                             "repayment"};

}  // namespace

std::vector<std::string> SummaryHeader(const config::ConfigStore& store, bool withOcclusion) {
    std::vector<std::string> h = {"file",          "format",       "samples",
                                  "interval_s",    "from_s",       "to_s",
                                  "duration_s",    "mean_PU",      "median_PU",
                                  "sd_PU",         "se_PU",        "cv_pct",
                                  "min_PU",        "max_PU",       "sdsd_PU",
                                  "rmssd_PU",      "segments",     "sdann_PU",
                                  "sdnn_index_PU", "trend_a_PU",   "trend_b_PU_per_s",
                                  "trend_r2",      "hist_mode_PU", "hist_skewness",
                                  "hist_kurtosis"};
    const auto bands = config::ReadSettings<config::BandSettings>(store);
    AddSpectrumColumns(h, bands, "fft");
    AddSpectrumColumns(h, bands, "ar");
    if (withOcclusion)
        h.insert(h.end(), std::begin(kOcclusionColumns), std::end(kOcclusionColumns));
    h.push_back("error");
    return h;
}

std::vector<std::string> SummaryCells(const session::Session& session, const std::string& file,
                                      int format,
                                      const std::optional<std::pair<double, double>>& occlusion,
                                      bool withOcclusion) {
    const model::Recording& rec = session.recording;
    const config::ConfigStore& store = session.config;
    const auto decimals = config::ReadSettings<config::StatisticsSettings>(store);
    std::vector<std::string> c = {file,
                                  std::to_string(format),
                                  std::to_string(rec.SampleCount),
                                  Cell(double(rec.SamplePeriod)),
                                  Cell(rec.RangeTmin),
                                  Cell(rec.RangeEnd),
                                  Cell(rec.RangeEnd - rec.RangeTmin)};
    const statistics::StatResults s = statistics::RunStatistics(rec, decimals).results;
    for (double v : {s.mean, s.median, s.sd, s.se, s.cv, s.minimum, s.maximum, s.sdsd, s.rmssd,
                     s.segmentCount, s.sdann, s.sdnnIndex})
        c.push_back(Cell(v));
    const statistics::TrendRun trend = statistics::RunTrend(rec, decimals);
    const statistics::TrendFit& fit = rec.Zoomed ? trend.trend.range : trend.trend.whole;
    for (double v : {fit.A, fit.B, fit.R2}) c.push_back(Cell(v));
    try {
        // The median is the statistics' own: no second sort of the range.
        const auto h =
            statistics::RunHistogram(rec, config::ReadSettings<config::HistogramSettings>(store),
                                     decimals, s.median)
                .histogram;
        for (double v : {h.mode, h.skewness, h.kurtosis}) c.push_back(Cell(v));
    } catch (const Error&) {
        c.insert(c.end(), 3, std::string());  // more classes than the histogram makes
    }
    const auto bands = config::ReadSettings<config::BandSettings>(store);
    std::optional<spectrum::FftRun> fft;
    if (!spectrum::FftRefusal(rec, false)) {
        auto settings = config::ReadSettings<config::FftSettings>(store);
        settings.scaleKind = 1;
        fft = spectrum::RunFftSpectrum(rec, settings, bands);
    }
    AddSpectrumCells(c, fft, bands);
    std::optional<spectrum::ArRun> ar;
    if (!spectrum::ArRefusal(rec, false)) {
        try {
            ar = spectrum::RunArSpectrum(rec, config::ReadSettings<config::ArSettings>(store),
                                         bands);
        } catch (const Error&) {
        }
    }
    AddSpectrumCells(c, ar, bands);
    std::string error;
    if (withOcclusion) {
        const size_t count = std::size(kOcclusionColumns);
        if (occlusion) {
            try {
                const auto run = occlusion::RunOcclusionResponse(
                    rec, config::ReadSettings<config::ResponseSettings>(store), decimals,
                    occlusion->first, occlusion->second);
                c.push_back(Cell(occlusion->first));
                c.push_back(Cell(occlusion->second));
                for (const occlusion::Measure& m : occlusion::Measures(run.result))
                    c.push_back(Cell(m.value));
            } catch (const Error& e) {
                c.insert(c.end(), count, std::string());
                error = e.what();
            }
        } else {
            c.insert(c.end(), count, std::string());
        }
    }
    c.push_back(error);
    return c;
}

std::vector<std::string> SummarizeFile(const config::ConfigStore& store, const std::string& file,
                                       int format,
                                       const std::function<void(session::Session&)>& load,
                                       const std::optional<std::pair<double, double>>& occlusion,
                                       bool withOcclusion, std::string& error) {
    error.clear();
    try {
        session::Session s;
        s.config = store;
        config::ApplyCommonSettings(s.config, s.recording);
        load(s);
        return SummaryCells(s, file, format, occlusion, withOcclusion);
    } catch (const std::exception& e) {
        error = e.what();
        return ErrorCells(SummaryHeader(store, withOcclusion).size(), file, error);
    }
}

std::vector<std::string> ErrorCells(size_t columns, const std::string& file,
                                    const std::string& message) {
    std::vector<std::string> c(columns);
    if (columns > 0) c.front() = file;
    if (columns > 1) c.back() = message;
    return c;
}

std::string CsvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& v = cells[i];
        if (v.find_first_of(",\"\r\n") == std::string::npos) {
            line += v;
            continue;
        }
        line += '"';
        for (const char ch : v) line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        line += '"';
    }
    return line + "\r\n";
}

std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                fields.back() += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

std::string JsonLine(const std::vector<std::string>& header,
                     const std::vector<std::string>& cells) {
    const auto quote = [](const std::string& v) {
        std::string q = "\"";
        for (const char ch : v) {
            if (ch == '"' || ch == '\\') {
                q += '\\';
                q += ch;
            } else if (static_cast<unsigned char>(ch) < 0x20) {
                q += ch == '\n' ? "\\n" : ch == '\r' ? "\\r" : ch == '\t' ? "\\t" : " ";
            } else {
                q += ch;
            }
        }
        return q + "\"";
    };
    std::string line = "{";
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) {
        if (i > 0) line += ",";
        const std::string& v = cells[i];
        const bool text = header[i] == "file" || header[i] == "error";
        line += quote(header[i]) + ":" + (v.empty() && !text ? "null" : text ? quote(v) : v);
    }
    return line + "}\n";
}

std::vector<std::string> Shard(std::vector<std::string> files, int index, int count) {
    std::sort(files.begin(), files.end());
    std::vector<std::string> mine;
    for (size_t i = size_t(std::max(index, 1) - 1); i < files.size();
         i += size_t(std::max(count, 1)))
        mine.push_back(files[i]);
    return mine;
}

}  // namespace mirel::summary
