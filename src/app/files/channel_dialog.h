#pragma once
// The channel dialog of the multi-channel imports (biosignal, MATLAB, LabChart and CSV
// files): a table of the file's channels with unit, rate and length, and for MATLAB and
// CSV files the time base, a time column or a sampling rate, with a note on how the chosen
// time column steps; for LabChart files of several blocks, the block. The ticked channels are
// loaded too, as strips beside the analysed one. "Continue" reads the chosen channel, "Back"
// returns to the open dialog.

#include <QDialog>
#include <string>
#include <vector>

#include "core/files/channel_import.h"
#include "core/files/loader.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace mirel::app {

class TChannelDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TChannelDlgForm(QWidget* parent = nullptr);

    // Fills the dialog for `fileName`, opened as `file` (which must outlive the dialog's
    // use), and presets its catalogue's proposals.
    void Prepare(const QString& fileName, const files::ChannelFile& file);
    // The chosen channel and time base.
    files::ChannelSelection Selection() const;
    // The channels to load besides the analysed one (LoadOptions::channelNames): none when
    // every channel is ticked (all load), else the ticked ones and the analysed one.
    std::vector<std::string> ChannelsToLoad() const;
    void SetChannel(int channel);
    void SetTimeColumn(int column);
    void SetRate(double hz);
    void SetBlock(int block);

    QTableWidget* ChannelTable = nullptr;
    QComboBox* BlockCombo = nullptr;  // LabChart files of several blocks
    QGroupBox* TimeBaseBox = nullptr;
    QRadioButton* TimeColumnBtn = nullptr;
    QComboBox* TimeColumnCombo = nullptr;
    QRadioButton* RateBtn = nullptr;
    QDoubleSpinBox* RateEdit = nullptr;
    QLabel* TimeNote = nullptr;

private:
    // The note on the chosen time column's steps (read from the file).
    void DescribeTimes();

    QLabel* blockLabel_ = nullptr;
    const files::ChannelFile* file_ = nullptr;
};

}  // namespace mirel::app
