#pragma once
// "Edit Events": the recording's events as a table (start, end, kind, label) to change, add
// to and delete from. OK checks every row; a refused row is named, and Retry returns to the
// table as typed.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "core/model/events.h"

class QPushButton;
class QTableWidget;

namespace mirel::app {

class UserPrompts;

class TEventsDlgForm : public QDialog {
    Q_OBJECT
public:
    enum Column { kStart, kEnd, kKind, kLabel, kChannel };

    TEventsDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);

    // Shows `events` of a recording of `duration` s; a row added starts at `proposedStart`.
    // With several `channels`, a column names the channel of each event ("All channels" or
    // one). True, with `events` replaced by the table's, when OK was pressed on valid rows.
    bool Edit(std::vector<model::Event>& events, double duration, double proposedStart,
              const std::vector<std::string>& channels = {});

    // A new row (a mark at the proposed start), selected for typing.
    void AddBtnClick();
    // Deletes the selected rows.
    void DeleteBtnClick();
    // Sets row `row` (the kind by its name); tests type through this.
    void SetRow(int row, const QString& start, const QString& end, const QString& kind,
                const QString& label);

    QTableWidget* Table = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;

private:
    void AppendRow(const model::Event& event);
    // The table's events, or nullopt with the first refused row's reason in `problem`.
    std::optional<std::vector<model::Event>> Entered(std::string& problem) const;

    UserPrompts& prompts_;
    double duration_ = 0.0;
    double proposedStart_ = 0.0;
    std::vector<std::string> channels_;
};

}  // namespace mirel::app
