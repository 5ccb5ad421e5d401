#pragma once
// The panel shown before any recording is opened, and the About box with the same lines.

#include <QDialog>
#include <QFrame>

class QLabel;

namespace mirel::app {

class StartPanel : public QFrame {
    Q_OBJECT
public:
    explicit StartPanel(QWidget* parent = nullptr);
    // Refreshes the memory lines.
    void Fill();
    // Lists the recordings of `folder` (the program folder's Samples) as links.
    void ListSamples(const QString& folder);
    QLabel* Samples() const { return samples_; }

signals:
    // A sample recording was chosen.
    void sampleChosen(const QString& path);

private:
    QLabel* memory_ = nullptr;
    QLabel* load_ = nullptr;
    QLabel* samples_ = nullptr;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace mirel::app
