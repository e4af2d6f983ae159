#include "multiagendarules.h"

#include <algorithm>

namespace Orvane::MultiAgendaRules {

namespace {
constexpr int MinHourSize = 4;
constexpr int MaxHourSize = 30;
constexpr int DefaultHourSize = 10;
} // namespace

int boundedColumnCount(int requested)
{
    return std::clamp(requested, 0, MaxCustomColumns);
}

int zoomedHourSize(int hourSize, int delta)
{
    const int current = (hourSize < MinHourSize || hourSize > MaxHourSize) ? DefaultHourSize : hourSize;
    if (delta <= 0) {
        return std::min(current + 1, MaxHourSize);
    }
    return current > MinHourSize ? current - 1 : current;
}

QString subViewGroupName(const QString &groupName, int column)
{
    return groupName + QLatin1String("_subView_") + QString::number(column);
}

} // namespace Orvane::MultiAgendaRules
