#include "batch/porh_command.h"

#include <iostream>
#include <memory>

#include "batch/common_options.h"
#include "core/model/errors.h"
#include "core/occlusion/porh.h"

namespace mirel::batch {

namespace {

struct PorhOptions {
    CommonOptions common;
    std::string file;
    std::vector<double> occlusion;  // --occlusion T1,T2
    bool find = false;              // --find: propose T1, T2 from the signal
    std::optional<double> baseline, response, smooth, zero;
};

}  // namespace

void AddPorhCommand(CLI::App& app) {
    auto o = std::make_shared<PorhOptions>();
    CLI::App* command =
        app.add_subcommand("porh", "Occlusion response (post-occlusive reactive hyperaemia)");
    command->add_option("file", o->file, "Recording file")->required();
    AddCommonOptions(*command, o->common);
    command->add_option("--occlusion", o->occlusion, "Cuff inflation and release T1,T2 (s)")
        ->delimiter(',')
        ->expected(2);
    command->add_flag("--find", o->find, "Propose the occlusion from the signal");
    command->add_option("--baseline", o->baseline, "Baseline length B (s)");
    command->add_option("--response", o->response, "Response length R (s)");
    command->add_option("--smooth", o->smooth, "Smoothing width W (s)");
    command->add_option("--zero", o->zero, "Biological-zero length Z (s)");
    command->callback([o] {
        RefuseOutputOverInputs(o->common, {o->file});
        auto state = std::make_unique<session::Session>();
        PrepareSettings(o->common, *state);
        LoadWithRange(o->common, *state, o->file);
        auto s = config::ReadSettings<config::ResponseSettings>(state->config);
        for (auto [option, field] :
             {std::pair{&o->baseline, &s.baseline}, std::pair{&o->response, &s.response},
              std::pair{&o->smooth, &s.smooth}, std::pair{&o->zero, &s.zero}}) {
            if (*option) {
                if (!(**option > 0)) throw Error("The response lengths must be positive seconds.");
                *field = **option;
            }
        }
        double t1 = 0, t2 = 0;
        if (o->occlusion.size() == 2) {
            t1 = o->occlusion[0];
            t2 = o->occlusion[1];
        } else if (o->find) {
            if (!occlusion::FindOcclusion(state->recording, s, t1, t2))
                throw Error(o->file + ": no occlusion and release could be found in the signal.");
            std::cerr << "mirel5-batch: occlusion found from " << t1 << " s to " << t2 << " s\n";
        } else {
            throw Error("porh: give --occlusion T1,T2 or --find.");
        }
        const auto run = occlusion::RunOcclusionResponse(
            state->recording, s, config::ReadSettings<config::StatisticsSettings>(state->config),
            t1, t2);
        WriteOutput(o->common, occlusion::OcclusionFileText(run), std::cout);
    });
}

}  // namespace mirel::batch
