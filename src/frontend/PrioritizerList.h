#pragma once

#include <core/priority/PrioritySettings.h>

#include <QString>

#include <tuple>
#include <vector>

/// The editable copy of the prioritizer weights behind the prioritizer model: weights grouped by
/// category in a fixed order, addressed by a flat row (the rows of all earlier categories, then
/// the position in its own). An emptied category keeps its place.
class PrioritizerList
{
public:
    /// The category keys of the weights' JSON form.
    struct Category
    {
        static const QString zones;
        static const QString classes;
        static const QString radarData;
    };

    struct Weight
    {
        QString name;
        float value = 0.0F;
    };

    struct WeightsCategory
    {
        QString category;
        std::vector<Weight> weights;
    };

    int size() const;
    /// An empty name and 0 for a row at or past size().
    Weight weightAt(int row) const;
    /// Empty for a row at or past size().
    QString categoryAt(int row) const;
    /// The caller keeps 0 <= row < size().
    Weight& operator[](int row);

    /// (flat row, true) of the named weight; (row of the category's last weight, false) when the
    /// category lacks the name (the row before its first for an empty category); (-1, false)
    /// without the category. One past the returned row is where an appended weight goes.
    std::tuple<int, bool> weightIdx(const QString& category, const QString& name) const;
    bool hasCategory(const QString& category) const;
    /// Appends the weight to its category (a new category goes last); false, changing nothing,
    /// when the category already holds the name.
    bool insertWeight(const QString& category, const QString& name, float value);
    /// Rows outside 0 to size()-1 are ignored.
    void removeAt(int row);

    /// The "zones", "class" and "radarData" categories; others are not written.
    orvexcore::PrioritySettings settings() const;
    /// Replaces the whole list: zones, class, radarData, each in its map's key order.
    void setSettings(const orvexcore::PrioritySettings& settings);

private:
    std::tuple<int, int> convertPlainIdx(int row) const;

    std::vector<WeightsCategory> m_weights;
    int m_size = 0;
};
