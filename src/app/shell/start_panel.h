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

private:
    QLabel* memory_ = nullptr;
    QLabel* load_ = nullptr;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace mirel::app
