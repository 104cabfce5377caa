#include "frontend/PrioritizerList.h"

#include <algorithm>

const QString PrioritizerList::Category::zones = QStringLiteral("zones");
const QString PrioritizerList::Category::classes = QStringLiteral("class");
const QString PrioritizerList::Category::radarData = QStringLiteral("radarData");

int PrioritizerList::size() const
{
    return m_size;
}

std::tuple<int, int> PrioritizerList::convertPlainIdx(int row) const
{
    std::size_t category = 0;
    std::size_t remainder = static_cast<std::size_t>(row);
    while (remainder >= m_weights[category].weights.size()) {
        remainder -= m_weights[category].weights.size();
        ++category;
    }
    return {static_cast<int>(category), static_cast<int>(remainder)};
}

PrioritizerList::Weight PrioritizerList::weightAt(int row) const
{
    if (row < 0 || row >= m_size)
        return Weight();
    const auto [category, position] = convertPlainIdx(row);
    return m_weights[static_cast<std::size_t>(category)].weights[static_cast<std::size_t>(position)];
}

QString PrioritizerList::categoryAt(int row) const
{
    if (row < 0 || row >= m_size)
        return QString();
    return m_weights[static_cast<std::size_t>(std::get<0>(convertPlainIdx(row)))].category;
}

PrioritizerList::Weight& PrioritizerList::operator[](int row)
{
    const auto [category, position] = convertPlainIdx(row);
    return m_weights[static_cast<std::size_t>(category)].weights[static_cast<std::size_t>(position)];
}

std::tuple<int, bool> PrioritizerList::weightIdx(const QString& category, const QString& name) const
{
    int index = -1;
    for (const WeightsCategory& entry : m_weights) {
        if (entry.category != category) {
            index += static_cast<int>(entry.weights.size());
            continue;
        }
        for (const Weight& weight : entry.weights) {
            ++index;
            if (weight.name == name)
                return {index, true};
        }
        return {index, false};
    }
    return {-1, false};
}

bool PrioritizerList::hasCategory(const QString& category) const
{
    return std::any_of(m_weights.begin(), m_weights.end(),
                       [&category](const WeightsCategory& c) { return c.category == category; });
}

bool PrioritizerList::insertWeight(const QString& category, const QString& name, float value)
{
    auto entry = std::find_if(m_weights.begin(), m_weights.end(),
                              [&category](const WeightsCategory& c) { return c.category == category; });
    if (entry == m_weights.end())
        entry = m_weights.insert(m_weights.end(), WeightsCategory {category, {}});
    for (const Weight& weight : entry->weights) {
        if (weight.name == name)
            return false;
    }
    entry->weights.push_back(Weight {name, value});
    ++m_size;
    return true;
}

void PrioritizerList::removeAt(int row)
{
    if (row < 0 || row >= m_size)
        return;
    const auto [category, position] = convertPlainIdx(row);
    auto& weights = m_weights[static_cast<std::size_t>(category)].weights;
    weights.erase(weights.begin() + position);
    --m_size;
}

orvexcore::PrioritySettings PrioritizerList::settings() const
{
    orvexcore::PrioritySettings settings;
    for (const WeightsCategory& entry : m_weights) {
        orvexcore::PrioritySettings::Weights* target = nullptr;
        if (entry.category == Category::zones)
            target = &settings.zoneWeights;
        else if (entry.category == Category::classes)
            target = &settings.classWeights;
        else if (entry.category == Category::radarData)
            target = &settings.radarDataWeights;
        if (!target)
            continue;
        for (const Weight& weight : entry.weights)
            (*target)[weight.name] = static_cast<double>(weight.value);
    }
    return settings;
}

void PrioritizerList::setSettings(const orvexcore::PrioritySettings& settings)
{
    m_weights.clear();
    m_size = 0;
    const std::pair<const QString*, const orvexcore::PrioritySettings::Weights*> sources[] = {
        {&Category::zones, &settings.zoneWeights},
        {&Category::classes, &settings.classWeights},
        {&Category::radarData, &settings.radarDataWeights},
    };
    for (const auto& [category, weights] : sources) {
        WeightsCategory entry {*category, {}};
        for (const auto& [name, value] : *weights)
            entry.weights.push_back(Weight {name, static_cast<float>(value)});
        m_size += static_cast<int>(entry.weights.size());
        m_weights.push_back(std::move(entry));
    }
}
