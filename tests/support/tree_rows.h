// The cells of a tree's top-level rows, as the user reads them, for the tabs whose results are a table.
#pragma once

#include "core/text_utils.h"

#include <QTreeWidget>

#include <vector>

// Empty for a row that does not exist.
inline StringList Row(const QTreeWidget* list, int row) {
    StringList cells;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item && column < list->columnCount(); ++column)
        cells.push_back(item->text(column).toStdString());
    return cells;
}

inline std::vector<StringList> Rows(const QTreeWidget* list) {
    std::vector<StringList> rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        rows.push_back(Row(list, row));
    return rows;
}
