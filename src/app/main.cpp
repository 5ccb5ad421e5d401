// mirel5: the desktop program.

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string_view>

#include "app/shell/main_form.h"
#include "app/shell/registry.h"
#include "app/shell/startup.h"
#include "app/shell/system_info.h"
#include "app/widgets/product_info.h"
#include "app/widgets/user_prompts.h"
#include "core/model/process_memory.h"
#include "core/session/session.h"

namespace {

// --help and --version answer on the console and end the program before any window (or
// display) is needed. Returns true when one of them was given.
bool AnswerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version" || arg == "-v") {
            std::printf("%s %s\n", mirel::app::kApplicationTitle, MIREL5_VERSION);
            return true;
        }
        if (arg == "--help" || arg == "-h") {
            std::printf(
                "Usage: mirel5 [RECORDING]\n"
                "%s: the desktop program for laser-Doppler perfusion recordings.\n\n"
                "  RECORDING      a recording to open at start (any format the program reads)\n"
                "  -h, --help     print this help and exit\n"
                "  -v, --version  print the version and exit\n\n"
                "mirel5-batch runs the same analyses from the command line (mirel5-batch "
                "--help).\n",
                mirel::app::kProductTitle);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerCommandLine(argc, argv)) return 0;
    mirel::model::KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pulsoria"));
    QApplication::setApplicationName(QStringLiteral("Mirel5"));

    auto state = std::make_unique<mirel::session::Session>();
    mirel::app::ProgramRegistry registry;
    mirel::app::QtUserPrompts prompts;
    // Settings that fell back to factory values are worth a line on the console only:
    // the program starts with them either way.
    for (const QString& note : mirel::app::StartUp(*state, registry)) {
        qWarning("%s", qPrintable(note));
    }

    mirel::app::TMainForm form(*state, prompts, registry);
    form.show();
    // A file named on the command line opens at start.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) form.LoadFile(args.at(1));
    return QApplication::exec();
}
