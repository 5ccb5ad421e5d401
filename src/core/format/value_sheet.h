#pragma once
// A value sheet: the labelled values an analysis shows, made from its run. A window fills
// its panel from it and a report its value block; rows are found by their key.

#include <string>
#include <string_view>
#include <vector>

namespace mirel::format {

struct ValueRow {
    std::string key;      // stable identifier, as "mean"
    std::string caption;  // as shown, as "Mean"
    std::string unit;     // as "PU", or empty
    std::string text;     // the formatted value
    int group = 0;        // the panel or column the row belongs to
};

struct ValueSheet {
    std::vector<ValueRow> rows;

    ValueSheet& Add(std::string key, std::string caption, std::string unit, std::string text,
                    int group = 0) {
        rows.push_back(
            {std::move(key), std::move(caption), std::move(unit), std::move(text), group});
        return *this;
    }
    ValueSheet& Append(const ValueSheet& other) {
        rows.insert(rows.end(), other.rows.begin(), other.rows.end());
        return *this;
    }
    // The row of `key`, or nullptr.
    const ValueRow* Find(std::string_view key) const {
        for (const ValueRow& row : rows) {
            if (row.key == key) return &row;
        }
        return nullptr;
    }
};

}  // namespace mirel::format
