#pragma once
// The preferences dialog: one page per window for the Custom option set's colours, styles
// and line widths, and the System page for the folders, the save-on-exit mode and the
// binary-file parameters. Only the opener's page shows; OK makes the Custom set current
// and writes the page into it; Cancel writes nothing.

#include <QDialog>
#include <functional>
#include <vector>

#include "core/config/config_store.h"
#include "core/config/settings.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace mirel::app {

class NumericEdit;
class UserPrompts;
struct PreferenceControl;

class TDesktopForm : public QDialog {
    Q_OBJECT
public:
    TDesktopForm(UserPrompts& prompts, QWidget* parent = nullptr);

    // Runs the dialog on `page`, preset from the option set in force and the system lines
    // of `store` (and, on the System page, from `binary`); after OK `store` holds the page
    // and the system lines and `binary` the three edits.
    bool Edit(int page, config::ConfigStore& store, config::BinaryFileSettings& binary);

    // Called while page 1 changes under the Custom set, with the store as the page shows
    // it: the time diagram previews it.
    std::function<void(const config::ConfigStore&)> preview;

    QPushButton* OkButton() const { return ok_; }
    QLineEdit* DataDirEdit = nullptr;
    QLineEdit* ResultsDirEdit = nullptr;
    NumericEdit* SampleTimeEdit = nullptr;
    NumericEdit* AveragingEdit = nullptr;
    NumericEdit* ScaleEdit = nullptr;

private:
    struct Bound {
        const PreferenceControl* control;
        QWidget* widget;
        QWidget* swatch;  // colours only
        int32_t value = 0;
    };
    QWidget* BuildPage(int page);
    QWidget* BuildSystemPage();
    void ShowValue(Bound& b);
    void Changed(Bound& b);
    void Preview();

    UserPrompts& prompts_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QButtonGroup* saveOnExit_ = nullptr;
    std::vector<Bound> bound_;
    int page_ = 1;
    config::ConfigStore previewStore_;
    bool previewing_ = false;
};

}  // namespace mirel::app
