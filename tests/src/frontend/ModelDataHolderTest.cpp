#include "frontend/ModelDataHolder.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

/// A real item model that counts every read of a role.
class CountingModel : public QStandardItemModel
{
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++calls[{index.row(), role}];
        return QStandardItemModel::data(index, role);
    }

    mutable std::map<std::pair<int, int>, int> calls;
};

} // namespace

TEST(ModelDataHolder, ReadsEachRoleOfItsRowOnce)
{
    CountingModel model;
    for (int row = 0; row < 3; ++row) {
        auto* item = new QStandardItem(QString("row %1").arg(row));
        item->setData(row * 10, Qt::UserRole + 1);
        model.appendRow(item);
    }
    const int unknownRole = Qt::UserRole + 40;

    const oculon::ModelDataHolderImpl holder(&model, model.index(1, 0));
    const oculon::ModelDataHolder& row = holder;
    // Filters in a row ask in any order and repeatedly.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(row[Qt::UserRole + 1].toInt(), 10);
        EXPECT_EQ(row[Qt::DisplayRole].toString(), "row 1");
        EXPECT_FALSE(row[unknownRole].isValid()) << "an unknown role passes on as an invalid value";
    }
    EXPECT_EQ(model.calls,
              (std::map<std::pair<int, int>, int> {
                  {{1, Qt::DisplayRole}, 1}, {{1, Qt::UserRole + 1}, 1}, {{1, unknownRole}, 1}}));

    // A holder keeps what it read: a later change of the row is not seen by it, a new holder sees it.
    model.item(1)->setData(99, Qt::UserRole + 1);
    EXPECT_EQ(row[Qt::UserRole + 1].toInt(), 10);
    EXPECT_EQ(oculon::ModelDataHolderImpl(&model, model.index(1, 0))[Qt::UserRole + 1].toInt(), 99);
}
