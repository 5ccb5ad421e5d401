#include "app/shell/batch_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/flowmotion/flowmotion_dialog.h"
#include "app/spectrum/spectrum_dialogs.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "core/analysis/analyses.h"
#include "core/config/band_limits.h"
#include "core/flowmotion/flowmotion_run.h"
#include "core/format/number_format.h"
#include "core/spectrum/fft_spectrum.h"
#include "core/summary/summary.h"

namespace mirel::app {

BatchSettings BatchSettings::Read(const config::ConfigStore& store) {
    return {config::ReadSettings<config::SegmentSettings>(store),
            config::ReadSettings<config::HistogramSettings>(store),
            config::ReadSettings<config::FftSettings>(store),
            config::ReadSettings<config::ArSettings>(store),
            config::ReadSettings<config::BandSettings>(store),
            config::ReadSettings<config::FlowmotionSettings>(store),
            summary::AnalysisList{}};
}

void BatchSettings::Write(config::ConfigStore& store) const {
    config::WriteSettings(store, segments);
    config::WriteSettings(store, histogram);
    config::WriteSettings(store, fft);
    config::WriteSettings(store, ar);
    config::WriteSettings(store, bands);
    config::WriteSettings(store, flowmotion);
}

namespace {

// "mean; artefact filter on; 10 voices per octave; bands 0.0095-0.021-...-1.6 Hz".
QString FlowmotionText(const config::FlowmotionSettings& s) {
    QStringList limits;
    for (const double limit : config::FlowmotionLimits(s))
        limits << QString::fromStdString(format::FormatGeneral(limit));
    return QStringLiteral("%1; artefact filter %2; %3 voices per octave; bands %4 Hz")
        .arg(QString::fromLatin1(flowmotion::NormalizationName(s.normalization)),
             s.artefacts ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(s.voices)
        .arg(limits.join(QLatin1Char('-')));
}

}  // namespace

TBatchDlgForm::TBatchDlgForm(UserPrompts& prompts, QWidget* parent)
    : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Batch Analysis Settings"));
    what_ = new QLabel(this);
    what_->setWordWrap(true);
    SegmentEdit = NumericEdit::ForSetting("segments.length", 0, 12, this);
    ClassEdit = NumericEdit::ForSetting("hist.class_interval", 4, 12, this);
    OrderEdit = NumericEdit::ForSetting("ar.order", 0, 12, this);
    WindowCombo = new QComboBox(this);
    for (const auto& choice : spectrum::kWindowChoices)
        WindowCombo->addItem(QString::fromLatin1(choice.comboText));
    KindCombo = new QComboBox(this);
    for (auto kind : {config::SpectrumKind::kAmplitude, config::SpectrumKind::kRms,
                      config::SpectrumKind::kPower}) {
        KindCombo->addItem(QString::fromLatin1(spectrum::SpectrumKindName(kind)), int(kind));
    }
    AreaCombo = new QComboBox(this);
    AreaCombo->addItems({QStringLiteral("Original"), QStringLiteral("Smoothed")});
    BandsLabel = new QLabel(this);
    BandsLabel->setWordWrap(true);
    BandsButton = new QPushButton(QStringLiteral("&Band Limits..."), this);
    areaDialog_ = new TAreaDlgForm(prompts, this);
    FlowmotionLabel = new QLabel(this);
    FlowmotionLabel->setWordWrap(true);
    FlowmotionButton = new QPushButton(QStringLiteral("&Flowmotion Settings..."), this);
    FlowmotionButton->setObjectName(QStringLiteral("FlowmotionButton"));
    flowmotionDialog_ = new TFlowmotionDlgForm(prompts, this);
    connect(FlowmotionButton, &QPushButton::clicked, this, [this] {
        if (flowmotionDialog_->Edit(flowmotion_))
            FlowmotionLabel->setText(FlowmotionText(flowmotion_));
    });
    connect(BandsButton, &QPushButton::clicked, this, [this] {
        if (areaDialog_->Edit(bands_)) {
            BandsLabel->setText(QString::fromStdString(analysis::BandLimitsText(bands_)));
        }
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Segment length (s)"), SegmentEdit);
    form->addRow(QStringLiteral("Histogram class interval (PU)"), ClassEdit);
    form->addRow(QStringLiteral("FFT window"), WindowCombo);
    form->addRow(QStringLiteral("FFT spectrum"), KindCombo);
    form->addRow(QStringLiteral("FFT band areas from"), AreaCombo);
    form->addRow(QStringLiteral("AR model order"), OrderEdit);
    form->addRow(QStringLiteral("Bands (Hz)"), BandsLabel);
    form->addRow(QString(), BandsButton);
    form->addRow(QStringLiteral("Flowmotion"), FlowmotionLabel);
    form->addRow(QString(), FlowmotionButton);
    auto* analyses = new QGridLayout;
    for (const analysis::AnalysisDescriptor& row : analysis::Analyses()) {
        if (!row.summary) continue;
        auto* check = new QCheckBox(QString::fromLatin1(row.caption), this);
        check->setObjectName(QStringLiteral("Analyse_%1").arg(QString::fromLatin1(row.command)));
        check->setProperty("command", QString::fromLatin1(row.command));
        const auto at = int(AnalysisChecks.size());
        analyses->addWidget(check, at / 2, at % 2);
        AnalysisChecks.push_back(check);
    }
    form->addRow(QStringLiteral("Analyses"), analyses);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what_);
    layout->addLayout(form);
    layout->addWidget(new QLabel(
        QStringLiteral("The table writes these settings in its columns; OK keeps them."), this));
    AddButtons(layout);
    AddChecked(SegmentEdit, QStringLiteral("Invalid segment length!"), QStringLiteral("s"));
    AddChecked(ClassEdit, QStringLiteral("Invalid class interval!"), QStringLiteral("PU"));
    AddChecked(OrderEdit, QStringLiteral("Invalid AR model order!"));
}

bool TBatchDlgForm::Edit(BatchSettings& settings, int files, const QString& output) {
    what_->setText(QStringLiteral("%1 recording%2 into %3")
                       .arg(files)
                       .arg(files == 1 ? QString() : QStringLiteral("s"))
                       .arg(QFileInfo(output).fileName()));
    SegmentEdit->SetValue(settings.segments.length);
    ClassEdit->SetValue(settings.histogram.classInterval);
    OrderEdit->SetValue(settings.ar.order);
    WindowCombo->setCurrentIndex(std::clamp(settings.fft.window, 0, spectrum::kWindowCount - 1));
    KindCombo->setCurrentIndex(std::max(0, KindCombo->findData(int(settings.fft.spectrumKind))));
    AreaCombo->setCurrentIndex(settings.fft.areaSource == config::AreaSource::kSmoothed ? 1 : 0);
    bands_ = settings.bands;
    BandsLabel->setText(QString::fromStdString(analysis::BandLimitsText(bands_)));
    flowmotion_ = settings.flowmotion;
    FlowmotionLabel->setText(FlowmotionText(flowmotion_));
    for (QCheckBox* check : AnalysisChecks) {
        const std::string command = check->property("command").toString().toStdString();
        check->setChecked(settings.analyses.empty() ||
                          std::find(settings.analyses.begin(), settings.analyses.end(), command) !=
                              settings.analyses.end());
    }
    summary::AnalysisList ticked;
    while (ticked.empty()) {
        if (Prompts().Exec(*this) != QDialog::Accepted) return false;
        for (QCheckBox* check : AnalysisChecks) {
            if (check->isChecked())
                ticked.push_back(check->property("command").toString().toStdString());
        }
        if (ticked.empty()) {
            Prompts().Message(this, MessageKind::Error,
                              QStringLiteral("Tick at least one analysis for the table."));
        }
    }
    // Every analysis ticked is the table of every analysis.
    settings.analyses = ticked.size() == AnalysisChecks.size() ? summary::AnalysisList{} : ticked;
    settings.segments.length = SegmentEdit->TextAsInteger();
    settings.histogram.classInterval = ClassEdit->Value();
    settings.ar.order = OrderEdit->TextAsInteger();
    settings.fft.window = WindowCombo->currentIndex();
    settings.fft.spectrumKind = config::SpectrumKind(KindCombo->currentData().toInt());
    settings.fft.areaSource = AreaCombo->currentIndex() == 1 ? config::AreaSource::kSmoothed
                                                             : config::AreaSource::kOriginal;
    settings.bands = bands_;
    settings.flowmotion = flowmotion_;
    return true;
}

}  // namespace mirel::app
