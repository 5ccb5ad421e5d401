#pragma once
// The PeriSoft dialog: the first 25 lines of the file and the choice of the perfusion
// channel ("1" to "8").

#include <QDialog>

#include "core/files/perisoft_reader.h"

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;

namespace mirel::app {

class TPeriSDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TPeriSDlgForm(QWidget* parent = nullptr);

    void Prepare(const files::PeriSoftHeader& header, int channel1, int channel2);
    int Channel1() const;
    int Channel2() const;
    void SetChannel1(int channel);

    QPlainTextEdit* Memo1 = nullptr;

private:
    QButtonGroup* group1_ = nullptr;
    QButtonGroup* group2_ = nullptr;
};

}  // namespace mirel::app
