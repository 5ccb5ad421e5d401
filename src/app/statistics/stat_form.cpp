#include "app/statistics/stat_form.h"

#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

#include "app/statistics/stat_dialogs.h"
#include "app/widgets/colours.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/format/number_format.h"
#include "core/statistics/result_files.h"

namespace mirel::app {

namespace {

char LocaleSeparator() {
    return QLocale().decimalPoint().at(0).toLatin1();
}

QString Fixed(double v, int decimals) {
    return QString::fromStdString(format::FormatFixed(v, decimals, LocaleSeparator()));
}

}  // namespace

TStatForm::TStatForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kStatistics, QStringLiteral("Statistics"), context, parent) {
    {
        WaitCursor wait;
        run_ = statistics::RunStatistics(
            session_.recording, config::ReadSettings<config::StatisticsSettings>(session_.config));
    }
    decimals_ = new TStatDlgForm(prompts_, this);
    QMenu* show = AddMenu(QStringLiteral("Show"));
    QAction* decimalPlaces = show->addAction(QStringLiteral("&Decimal Places"));
    decimalPlaces->setObjectName(QStringLiteral("DecimalPlaces1"));
    connect(decimalPlaces, &QAction::triggered, this, &TStatForm::DecimalPlaces1Click);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    title_ = new QLabel(QStringLiteral("SUMMARY STATISTICS"), central);
    QFont big = title_->font();
    big.setPointSize(14);
    big.setBold(true);
    title_->setFont(big);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);

    auto* all = new QGroupBox(QStringLiteral("All Data"), central);
    all->setLayout(new QGridLayout);
    for (const char* row : {"Duration", "Time Range:  from", "to", "No. of Samples", "Maximum",
                            "Minimum", "Max./Min.", "Range", "Mean", "Median"}) {
        AddRow(all, 0, QString::fromLatin1(row));
    }
    for (const char* row :
         {"95 % Conf. Interval", "99 % Conf. Interval", "Coef. of Variance", "Variance",
          "Std. Deviation (SDNN)", "Std. Error (SENN)", "SDSD", "RMSSD", "Sampling Time "}) {
        AddRow(all, 1, QString::fromLatin1(row));
    }
    auto* segmented = new QGroupBox(QStringLiteral("Segmented Data"), central);
    segmented->setLayout(new QGridLayout);
    for (const char* row : {"Segment Length", "No. of Segments", "SDANN", "SDNN Index"}) {
        AddRow(segmented, 0, QString::fromLatin1(row));
    }
    auto* info = new QGroupBox(QStringLiteral("File Info"), central);
    info->setLayout(new QGridLayout);
    for (const char* row : {"File Name", "Size", "Created-       Date", "Time"}) {
        AddRow(info, 0, QString::fromLatin1(row));
    }
    panels_ = {all, segmented, info};
    layout->addWidget(all);
    auto* lower = new QHBoxLayout;
    lower->addWidget(segmented);
    lower->addWidget(info);
    layout->addLayout(lower);
    layout->addStretch(1);
    setCentralWidget(central);
    Opcija();
    NarisiStat();
}

void TStatForm::AddRow(QGroupBox* box, int column, const QString& label) {
    static const QMap<QString, QString> kUnits = {{"Duration", "s"},
                                                  {"Time Range:  from", "s"},
                                                  {"to", "s"},
                                                  {"Maximum", "PU"},
                                                  {"Minimum", "PU"},
                                                  {"Range", "PU"},
                                                  {"Mean", "PU"},
                                                  {"Median", "PU"},
                                                  {"95 % Conf. Interval", "PU"},
                                                  {"99 % Conf. Interval", "PU"},
                                                  {"Coef. of Variance", "%"},
                                                  {"Variance", "PU\u00b2"},
                                                  {"Std. Deviation (SDNN)", "PU"},
                                                  {"Std. Error (SENN)", "PU"},
                                                  {"SDSD", "PU"},
                                                  {"RMSSD", "PU"},
                                                  {"Sampling Time ", "s"},
                                                  {"Segment Length", "s"},
                                                  {"SDANN", "PU"},
                                                  {"SDNN Index", "PU"},
                                                  {"Size", "bytes"}};
    auto* grid = static_cast<QGridLayout*>(box->layout());
    const int c = column * 3;
    int row = 0;  // the first free row of this column
    while (grid->itemAtPosition(row, c)) ++row;
    grid->addWidget(new QLabel(label, box), row, c);
    auto* value = new QLabel(box);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(110);
    grid->addWidget(value, row, c + 1);
    grid->addWidget(new QLabel(kUnits.value(label), box), row, c + 2);
    values_.insert(label, value);
}

QString TStatForm::Value(const QString& row) const {
    const QLabel* label = values_.value(row);
    return label ? label->text() : QString();
}

void TStatForm::Opcija() {
    TAnalysisForm::Opcija();
    const auto look = config::ReadSettings<config::StatisticsLook>(session_.config);
    const QColor background = ToolkitColour(look.window);
    const QColor panel = ToolkitColour(look.panel);
    const QColor title = ToolkitColour(look.title);
    const QColor results = ToolkitColour(look.results);
    centralWidget()->setStyleSheet(
        QStringLiteral("QWidget { background: %1; color: %2; } QGroupBox { background: %3; }")
            .arg(background.name(), results.name(), panel.name()));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(title.name()));
}

void TStatForm::NarisiStat() {
    const model::RangeInfo& rec = run_.range;
    const statistics::StatResults& r = run_.results;
    const int b = run_.settings.decimalsBasic, x = run_.settings.decimalsExtended;
    auto set = [this](const char* row, const QString& text) {
        values_[QString::fromLatin1(row)]->setText(text);
    };
    set("Duration", Fixed(rec.rangeEnd - rec.rangeTmin, 3));
    set("Time Range:  from", Fixed(rec.rangeTmin, 3));
    set("to", Fixed(rec.rangeEnd, 3));
    set("No. of Samples", Fixed(r.sampleCount, 0));
    set("Maximum", Fixed(r.maximum, b));
    set("Minimum", Fixed(r.minimum, b));
    set("Max./Min.", Fixed(r.maxMinRatio, x));
    set("Range", Fixed(r.range, b));
    set("Mean", Fixed(r.mean, x));
    set("Median", Fixed(r.median, b));
    set("95 % Conf. Interval", Fixed(r.ci95, x));
    set("99 % Conf. Interval", Fixed(r.ci99, x));
    set("Coef. of Variance", Fixed(r.cv, x));
    set("Variance", Fixed(r.variance, x));
    set("Std. Deviation (SDNN)", Fixed(r.sd, x));
    set("Std. Error (SENN)", Fixed(r.se, x));
    set("SDSD", Fixed(r.sdsd, x));
    set("RMSSD", Fixed(r.rmssd, x));
    set("Sampling Time ", Fixed(rec.samplePeriod, x));
    set("Segment Length", QString::number(rec.segmentLength));
    set("No. of Segments", Fixed(r.segmentsValid ? r.segmentCount : 0, 0));
    set("SDANN", Fixed(r.segmentsValid ? r.sdann : 0, x));
    set("SDNN Index", Fixed(r.segmentsValid ? r.sdnnIndex : 0, x));
    set("File Name", QString::fromStdString(rec.name));
    set("Size", QString::fromStdString(rec.fileSizeText));
    set("Created-       Date", QString::fromStdString(rec.fileDateText));
    set("Time", QString::fromStdString(rec.fileTimeText));
}

void TStatForm::DecimalPlaces1Click() {
    decimals_->BasicEdit->SetValue(run_.settings.decimalsBasic);
    decimals_->ExtendedEdit->SetValue(run_.settings.decimalsExtended);
    if (prompts_.Exec(*decimals_) == QDialog::Accepted) {
        run_.settings.decimalsBasic = decimals_->BasicEdit->TextAsInteger();
        run_.settings.decimalsExtended = decimals_->ExtendedEdit->TextAsInteger();
        config::WriteSettings(session_.config, run_.settings);
    }
    NarisiStat();
}

QString TStatForm::ResultFilter() const {
    return QStringLiteral("Statistics files (*.txt)|*.txt");
}

std::string TStatForm::ResultText() const {
    return statistics::StatisticsFileText(run_, LocaleSeparator());
}

}  // namespace mirel::app
