#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The texts of a result table as the exports read them: the horizontal
// header texts, and per row its vertical label and its cells (a cell without
// an item is empty, which differs from an item with an empty text).
struct ResultTableSnapshot {
    struct Row {
        QString label;
        QVector<std::optional<QString>> cells;

        QString Text(int column) const
        {
            return column < cells.size() && cells[column] ? *cells[column] : QString();
        }
    };
    QStringList header;
    QList<Row> rows;
};
