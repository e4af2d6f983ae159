#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// The text form of each value type in a settings file. toText gives the
// value as stored (before the file's own line escapes); fromText parses it
// and answers false when the text is not a value of that type.
//
// bool "true"/"false"; numbers in decimal; colours "#rrggbb" ("#aarrggbb"
// when not opaque, empty for an invalid colour); fonts QFont::toString;
// date-times ISO text without an offset (with milliseconds when it has
// some), read back as local time; lists
// comma separated, with "\," and "\\" inside items.
namespace TalConfigText {

QByteArray toText(bool value);
QByteArray toText(int value);
QByteArray toText(uint value);
QByteArray toText(qint64 value);
QByteArray toText(quint64 value);
QByteArray toText(double value);
QByteArray toText(const QString &value);
QByteArray toText(const QStringList &value);
QByteArray toText(const QByteArray &value);
QByteArray toText(const QColor &value);
QByteArray toText(const QFont &value);
QByteArray toText(const QDateTime &value);
QByteArray toText(const QDate &value);
QByteArray toText(const QList<int> &value);
QByteArray toText(const QList<bool> &value);

bool fromText(const QByteArray &text, bool *value);
bool fromText(const QByteArray &text, int *value);
bool fromText(const QByteArray &text, uint *value);
bool fromText(const QByteArray &text, qint64 *value);
bool fromText(const QByteArray &text, quint64 *value);
bool fromText(const QByteArray &text, double *value);
bool fromText(const QByteArray &text, QString *value);
bool fromText(const QByteArray &text, QStringList *value);
bool fromText(const QByteArray &text, QByteArray *value);
bool fromText(const QByteArray &text, QColor *value);
bool fromText(const QByteArray &text, QFont *value);
bool fromText(const QByteArray &text, QDateTime *value);
bool fromText(const QByteArray &text, QDate *value);
bool fromText(const QByteArray &text, QList<int> *value);
bool fromText(const QByteArray &text, QList<bool> *value);

// The list form shared by the list types.
QByteArray joinList(const QList<QByteArray> &items);
QList<QByteArray> splitList(const QByteArray &text);

} // namespace TalConfigText
