#pragma once
// "Batch Analysis Settings": the settings that shape the summary table (segment length,
// class interval, FFT window, kind and area source, AR order, band limits, the flowmotion
// settings) and the analyses it holds, shown before
// the batch analysis runs so the table never depends on a window state the user cannot
// see. OK keeps what was entered; the table writes the same values as columns.

#include <vector>
#include "app/widgets/checked_dialog.h"

#include "core/config/settings.h"
#include "core/summary/summary.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace mirel::app {

class TAreaDlgForm;
class TFlowmotionDlgForm;

// The settings the dialog edits, read and written through their named structs.
struct BatchSettings {
    config::SegmentSettings segments;
    config::HistogramSettings histogram;
    config::FftSettings fft;
    config::ArSettings ar;
    config::BandSettings bands;
    config::FlowmotionSettings flowmotion;
    summary::AnalysisList analyses;  // the table's analyses (not stored); empty: every one

    static BatchSettings Read(const config::ConfigStore& store);
    void Write(config::ConfigStore& store) const;
};

class TBatchDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TBatchDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    // Shows `settings` for `files` recordings going to `output`; after OK `settings`
    // holds what was entered. False when cancelled.
    bool Edit(BatchSettings& settings, int files, const QString& output);

    NumericEdit* SegmentEdit = nullptr;
    NumericEdit* ClassEdit = nullptr;
    QComboBox* WindowCombo = nullptr;
    QComboBox* KindCombo = nullptr;
    QComboBox* AreaCombo = nullptr;
    NumericEdit* OrderEdit = nullptr;
    QLabel* BandsLabel = nullptr;
    QPushButton* BandsButton = nullptr;
    QLabel* FlowmotionLabel = nullptr;
    QPushButton* FlowmotionButton = nullptr;
    std::vector<QCheckBox*> AnalysisChecks;  // one per analysis of the table, in table order

private:
    QLabel* what_ = nullptr;
    TAreaDlgForm* areaDialog_ = nullptr;
    TFlowmotionDlgForm* flowmotionDialog_ = nullptr;
    config::BandSettings bands_;
    config::FlowmotionSettings flowmotion_;
};

}  // namespace mirel::app
