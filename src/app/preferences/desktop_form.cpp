/*
 * Implements the preferences dialog. Construction builds all eight tabs once: the system page with
 * paths, save-on-exit and binary-file entries, and every other page from the controls in
 * PreferenceControls, each tied to a Bound entry that holds its current value. Edit shows only the
 * requested tab, loads that page's values from the store, runs the dialog and on OK writes them
 * back and marks the set as custom. While the time-diagram page of the custom set is open, each
 * change refreshes a preview callback with a copy of the store, so the real store changes only on
 * OK.
 */
#include "app/preferences/desktop_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/preferences/preference_pages.h"
#include "app/widgets/colours.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "core/config/settings_catalogue.h"

namespace mirel::app {

namespace {

// A combo's stored value is the index into this list, so the order is part of the stored settings.
const QStringList& Directions() {
    static const QStringList kDirections = {
        QStringLiteral("Top Bottom"),      QStringLiteral("Bottom Top"),
        QStringLiteral("Left Right"),      QStringLiteral("Right Left"),
        QStringLiteral("From Center"),     QStringLiteral("From Top Left"),
        QStringLiteral("From Bottom Left")};
    return kDirections;
}

// Stored by index as well; the order must not change.
const QStringList& Patterns() {
    static const QStringList kPatterns = {
        QStringLiteral("Solid"),      QStringLiteral("None"),
        QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
        QStringLiteral("Diagonal"),   QStringLiteral("Back. Diagonal"),
        QStringLiteral("Cross"),      QStringLiteral("Diagonal Cross")};
    return kPatterns;
}

}  // namespace

TDesktopForm::TDesktopForm(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("DesktopForm"));
    tabs_ = new QTabWidget(this);
    size_t count = 0;
    // Counts every control placed on a page, an upper bound on what BuildPage pushes, so the
    // vector never reallocates.
    for (const PreferenceControl& c : PreferenceControls()) count += c.page > 0 ? 1 : 0;
    bound_.reserve(count);  // the controls keep pointers into it
    // Tab i holds page i + 1; Edit relies on that when it shows and selects a tab.
    for (int page = 1; page <= 8; ++page) {
        tabs_->addTab(page == kSystemPage ? BuildSystemPage() : BuildPage(page),
                      QString::fromLatin1(PreferencePageCaption(page)));
    }
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("ButtonOK"));
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

QWidget* TDesktopForm::BuildPage(int page) {
    auto* widget = new QWidget(tabs_);
    auto* outer = new QVBoxLayout(widget);
    auto* colours = new QGroupBox(QStringLiteral("Colors"), widget);
    auto* grid = new QGridLayout(colours);
    auto* others = new QFormLayout;
    int colourCount = 0;
    for (const PreferenceControl& c : PreferenceControls()) {
        if (c.page != page) continue;
        bound_.push_back({&c, nullptr, nullptr});
        Bound& b = bound_.back();
        // The handlers capture this index rather than a reference and look the entry up again when
        // they run.
        const size_t index = bound_.size() - 1;
        const QString caption = QString::fromLatin1(c.caption);
        switch (c.kind) {
            case PreferenceKind::kColour: {
                auto* button = new QPushButton(caption, colours);
                auto* swatch = new QLabel(colours);
                swatch->setFixedSize(36, 18);
                swatch->setAutoFillBackground(true);
                swatch->setFrameShape(QFrame::Box);
                // Colours go three button-and-swatch pairs to a row: colour n lands on row n / 3
                // at columns 2 * (n % 3) and one more, so the fifth colour (n = 4) takes row 1,
                // columns 2 and 3.
                const int row = colourCount / 3, column = 2 * (colourCount % 3);
                grid->addWidget(button, row, column);
                grid->addWidget(swatch, row, column + 1);
                ++colourCount;
                b.widget = button;
                b.swatch = swatch;
                connect(button, &QPushButton::clicked, this, [this, index] {
                    Bound& bound = bound_[index];
                    // The chooser opens on the current colour; an invalid result, as from Cancel,
                    // leaves the value unchanged.
                    const QColor chosen = prompts_.ChooseColour(this, ToolkitColour(bound.value));
                    if (!chosen.isValid()) return;
                    bound.value = ToToolkitColour(chosen);
                    ShowValue(bound);
                    Changed(bound);
                });
                break;
            }
            case PreferenceKind::kCheck: {
                auto* box = new QCheckBox(caption, widget);
                others->addRow(box);
                b.widget = box;
                // clicked fires only on the user's action, not on setChecked in ShowValue, so
                // loading values never counts as a change.
                connect(box, &QCheckBox::clicked, this, [this, index](bool on) {
                    bound_[index].value = on ? 1 : 0;
                    Changed(bound_[index]);
                });
                break;
            }
            case PreferenceKind::kDirection:
            case PreferenceKind::kPattern: {
                auto* combo = new QComboBox(widget);
                combo->addItems(c.kind == PreferenceKind::kDirection ? Directions() : Patterns());
                others->addRow(caption, combo);
                b.widget = combo;
                // activated, unlike setCurrentIndex, fires only on the user's choice; the value
                // kept is the list index.
                connect(combo, &QComboBox::activated, this, [this, index](int i) {
                    bound_[index].value = i;
                    Changed(bound_[index]);
                });
                break;
            }
        }
        // Each widget is named after its setting key.
        b.widget->setObjectName(QString::fromLatin1(c.setting));
    }
    outer->addWidget(colours);
    if (page == kSegmentedPage || page == kTrendPage) {
        outer->addWidget(new QLabel(
            QStringLiteral("Note: Legend Back Color is identical with PlotBack"), widget));
    }
    outer->addLayout(others);
    outer->addStretch(1);
    return widget;
}

QWidget* TDesktopForm::BuildSystemPage() {
    auto* widget = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(widget);
    auto* paths = new QGroupBox(QStringLiteral("File Paths"), widget);
    auto* pathForm = new QFormLayout(paths);
    // Both rows are built the same way; each tuple holds the address of the member that receives
    // its edit.
    for (auto [edit, caption, name] :
         {std::tuple{&DataDirEdit, "Data File Path", "DataDirEdit"},
          std::tuple{&ResultsDirEdit, "Results File Path", "ResultsDirEdit"}}) {
        QLineEdit* e = *edit = new QLineEdit(paths);
        e->setObjectName(QString::fromLatin1(name));
        auto* modify = new QPushButton(QStringLiteral("Modify"), paths);
        modify->setObjectName(QString::fromLatin1(name) + QStringLiteral("Modify"));
        connect(modify, &QPushButton::clicked, this, [this, e] {
            // The folder chooser starts at the current text; an empty answer, as from Cancel,
            // keeps it.
            const QString folder = prompts_.ChooseFolder(this, e->text());
            if (!folder.isEmpty()) e->setText(folder);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(e, 1);
        row->addWidget(modify);
        pathForm->addRow(QString::fromLatin1(caption), row);
    }
    layout->addWidget(paths);

    auto* save = new QGroupBox(QStringLiteral("Save Settings on Exit"), widget);
    auto* saveLayout = new QHBoxLayout(save);
    saveOnExit_ = new QButtonGroup(this);
    const char* choices[] = {"Yes", "Ask me!"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(choices[i]), save);
        // The button ids 0 and 1 are the stored save-on-exit values, "Yes" and "Ask me!".
        saveOnExit_->addButton(radio, i);
        saveLayout->addWidget(radio);
    }
    layout->addWidget(save);

    auto* binary = new QGroupBox(QStringLiteral("Binary File Settings"), widget);
    auto* binaryForm = new QFormLayout(binary);
    SampleTimeEdit = new NumericEdit(0.0001, 10, 5, 20, binary);
    AveragingEdit = new NumericEdit(1, 10000, 0, 20, binary);
    ScaleEdit = new NumericEdit(0.000001, 100000, 6, 20, binary);
    binaryForm->addRow(QStringLiteral("Acquisition Sampling Time (s) :"), SampleTimeEdit);
    binaryForm->addRow(QStringLiteral("No. of Samples for Averaging:"), AveragingEdit);
    binaryForm->addRow(QStringLiteral("Scale factor:"), ScaleEdit);
    layout->addWidget(binary);
    layout->addStretch(1);
    return widget;
}

void TDesktopForm::ShowValue(Bound& b) {
    switch (b.control->kind) {
        case PreferenceKind::kColour: {
            QPalette palette = b.swatch->palette();
            palette.setColor(QPalette::Window, ToolkitColour(b.value));
            b.swatch->setPalette(palette);
            break;
        }
        case PreferenceKind::kCheck:
            static_cast<QCheckBox*>(b.widget)->setChecked(b.value != 0);
            break;
        case PreferenceKind::kDirection:
        case PreferenceKind::kPattern:
            static_cast<QComboBox*>(b.widget)->setCurrentIndex(b.value);
            break;
    }
    // "Rect. Gradient" takes the place of the bar pattern.
    if (std::string_view(b.control->setting) == "hist.bar_gradient") {
        for (Bound& other : bound_) {
            if (std::string_view(other.control->setting) == "hist.bar_pattern")
                other.widget->setEnabled(b.value == 0);
        }
    }
}

void TDesktopForm::Changed(Bound& b) {
    ShowValue(b);
    // Only time-diagram changes made while a preview runs refresh it.
    if (b.control->page == kTimeDiagramPage && previewing_) Preview();
}

// The page's current values are copied into previewStore_, a copy of the store, so the preview
// never touches the store Edit was given; without a callback set nothing is drawn.
void TDesktopForm::Preview() {
    for (const Bound& b : bound_) {
        if (b.control->page == kTimeDiagramPage)
            previewStore_.Set(config::Setting(b.control->setting), b.value);
    }
    if (preview) preview(previewStore_);
}

bool TDesktopForm::Edit(int page, config::ConfigStore& store, config::BinaryFileSettings& binary) {
    page_ = page;
    // Every tab but the requested one is hidden.
    for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabVisible(i, i + 1 == page);
    tabs_->setCurrentIndex(page - 1);
    // Only the shown page's values are loaded; entries of other pages keep what they last held.
    for (Bound& b : bound_) {
        if (b.control->page != page) continue;
        b.value = store.Get(config::Setting(b.control->setting));
        ShowValue(b);
    }
    DataDirEdit->setText(QString::fromStdString(store.System(config::kDataDirLine)));
    ResultsDirEdit->setText(QString::fromStdString(store.System(config::kResultsDirLine)));
    // Text that is not a number reads as 0, which selects "Yes"; another number such as 2 finds no
    // button.
    const int saveMode = QString::fromStdString(store.System(config::kSaveOnExitLine)).toInt();
    if (QAbstractButton* b = saveOnExit_->button(saveMode)) {
        b->setChecked(true);
    } else {
        // An exclusive group will not let its checked button be cleared, so exclusivity is lifted
        // while both are unchecked.
        saveOnExit_->setExclusive(false);
        for (QAbstractButton* other : saveOnExit_->buttons()) other->setChecked(false);
        saveOnExit_->setExclusive(true);
    }
    SampleTimeEdit->SetValue(binary.sampleTime);
    AveragingEdit->SetValue(binary.averaging);
    ScaleEdit->SetValue(binary.scale);

    const bool custom = store.CurrentOptionSet == config::kCustomSet;
    // Outside the custom set only the system page can be accepted.
    ok_->setEnabled(custom || page == kSystemPage);
    static constexpr const char* kCaptions[] = {"Standard Settings", "Presentation Settings",
                                                "Custom Preferences"};
    setWindowTitle(
        QString::fromLatin1(kCaptions[std::clamp(int(store.CurrentOptionSet), 1, 3) - 1]));
    previewing_ = custom && page == kTimeDiagramPage;
    previewStore_ = store;
    if (previewing_) Preview();

    const int result = prompts_.Exec(*this);
    // Cleared before the result is read, so a later change no longer refreshes the preview.
    previewing_ = false;
    if (result != QDialog::Accepted) return false;
    // The path lines are written on any accepted page, not only on the system page.
    store.System(config::kDataDirLine) = DataDirEdit->text().toStdString();
    store.System(config::kResultsDirLine) = ResultsDirEdit->text().toStdString();
    // With neither button checked the stored text is kept.
    if (saveOnExit_->checkedId() >= 0)
        store.System(config::kSaveOnExitLine) = std::to_string(saveOnExit_->checkedId());
    // Accepting any page makes the current set the custom one.
    store.CurrentOptionSet = config::kCustomSet;
    for (const Bound& b : bound_) {
        if (b.control->page == page) store.Set(config::Setting(b.control->setting), b.value);
    }
    if (page == kSystemPage) {
        // Entries outside the edits' limits are kept as typed.
        binary.sampleTime = SampleTimeEdit->Value();
        binary.averaging = AveragingEdit->TextAsInteger();
        binary.scale = ScaleEdit->Value();
    }
    return true;
}

}  // namespace mirel::app
