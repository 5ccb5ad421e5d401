// mirel5: the desktop program.

#include <QApplication>
#include <memory>

#include "app/shell/main_form.h"
#include "app/shell/registry.h"
#include "app/shell/startup.h"
#include "app/shell/system_info.h"
#include "app/widgets/user_prompts.h"
#include "core/model/process_memory.h"
#include "core/session/session.h"

int main(int argc, char** argv) {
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
