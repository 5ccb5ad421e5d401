/*
 * Builds the start panel and the About box from centred labels; both open with the same product
 * and version lines and show the machine's memory. The panel keeps its memory labels so Fill can
 * refresh them. Its samples label stays hidden until ListSamples finds .ldf or .prn files, and
 * their links emit sampleChosen with each file's absolute path.
 */
#include "app/shell/start_panel.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/system_info.h"

namespace mirel::app {

namespace {

// Makes a centred label, and a point size of 0 or less keeps the default size.
QLabel* Line(const QString& text, int pointSize, bool bold, QWidget* parent,
             const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    if (pointSize > 0) f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The product lines shared by the start panel and the About box.
void AddProductLines(QVBoxLayout* layout, QWidget* parent) {
    layout->addWidget(Line(QString::fromLatin1(kProductName), 22, true, parent, "ProductName"));
    layout->addWidget(Line(QString::fromLatin1(kProductTitle), 11, false, parent, "ProductTitle"));
    layout->addWidget(Line(BuildVersionText(), 0, false, parent, "VersionText"));
}

}  // namespace

StartPanel::StartPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("StartPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    AddProductLines(layout, this);
    layout->addSpacing(10);
    memory_ = Line(QString(), 0, false, this, "PhysicalMemory");
    load_ = Line(QString(), 0, false, this, "MemoryLoad");
    layout->addWidget(memory_);
    layout->addWidget(load_);
    layout->addSpacing(10);
    samples_ = Line(QString(), 0, false, this, "SampleRecordings");
    // Rich text is needed for the anchors to render as links.
    samples_->setTextFormat(Qt::RichText);
    samples_->hide();
    // Each link's href is the file's absolute path, which is passed on unchanged as the signal's
    // path.
    connect(samples_, &QLabel::linkActivated, this, &StartPanel::sampleChosen);
    layout->addWidget(samples_);
    layout->addSpacing(10);
    layout->addWidget(Line(QString::fromLatin1(kMakerLogo), 16, true, this, "LogoLabel"));
    layout->addWidget(Line(QStringLiteral("https://pulsoria.example"), 0, false, this));
    // The memory lines are filled once here, and later refreshes need a call to Fill.
    Fill();
    adjustSize();
}

void StartPanel::Fill() {
    memory_->setText(PhysicalMemoryLine());
    load_->setText(QStringLiteral("Memory in Use: ") + MemoryLoadText());
}

void StartPanel::ListSamples(const QString& folder) {
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.ldf"), QStringLiteral("*.prn")}, QDir::Files, QDir::Name);
    QStringList links;
    for (const QFileInfo& f : files) {
        // Path and name are HTML-escaped, so a file name containing & or < does not break the
        // markup or the href.
        links << QStringLiteral("<a href=\"%1\">%2</a>")
                     .arg(f.absoluteFilePath().toHtmlEscaped(), f.fileName().toHtmlEscaped());
    }
    samples_->setText(QStringLiteral("<b>Sample recordings</b><br>") +
                      links.join(QStringLiteral("<br>")));
    // With no matching files the label stays hidden rather than showing a bare heading.
    samples_->setVisible(!links.isEmpty());
    // Resized to fit the list, which changes the panel's height.
    adjustSize();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromLatin1(kApplicationTitle)));
    auto* layout = new QVBoxLayout(this);
    AddProductLines(layout, this);
    layout->addSpacing(8);
    // The About box reads the memory once, when it is built.
    layout->addWidget(Line(PhysicalMemoryLine(), 0, false, this));
    layout->addWidget(Line(QStringLiteral("Memory in Use: ") + MemoryLoadText(), 0, false, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace mirel::app
