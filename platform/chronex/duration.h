#pragma once

#include <QDateTime>

namespace Chronex {

// A length of time counted either in seconds or in whole days. Days are kept
// apart from seconds because a day is not always 86400 seconds long: adding
// one day across a daylight-saving change keeps the wall-clock time.
class Duration
{
public:
    enum Type { Seconds, Days };

    Duration() = default;
    Duration(int value, Type type = Seconds);
    // The length from start to end; with Days, the number of calendar days
    // between the two dates in start's zone.
    Duration(const QDateTime &start, const QDateTime &end, Type type = Seconds);

    bool isNull() const { return mValue == 0; }
    bool isDaily() const { return mType == Days; }
    Type type() const { return mType; }
    // The value in its own unit (seconds or days).
    int value() const { return mValue; }
    // Days count as 86400 seconds here; use end() for exact arithmetic.
    qint64 asSeconds() const;
    int asDays() const;

    // start moved by this duration (days keep the wall-clock time).
    QDateTime end(const QDateTime &start) const;

    Duration operator-() const;
    bool operator==(const Duration &other) const;
    bool operator!=(const Duration &other) const { return !(*this == other); }
    bool operator<(const Duration &other) const { return asSeconds() < other.asSeconds(); }

private:
    int mValue = 0;
    Type mType = Seconds;
};

} // namespace Chronex
