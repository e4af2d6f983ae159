/*
 * Converts setting values to the bytes stored for them and back. Numbers share one parser, and
 * lists of int and bool convert their elements one by one, leaving separators and escapes to
 * joinList and splitList. A parser's result counts only when it returns true: on failure the
 * number parsers may have set the target to 0, while the others leave it as it was.
 */
#include "talconfigtext.h"

#include <QLocale>
#include <QStringDecoder>
#include <QTimeZone>

#include <limits>

namespace {

// QString::fromUtf8 drops a leading U+FEFF, so a text that begins with one
// would not read back as it was written. Stateless: a sequence cut short at
// the end is a replacement character, not bytes kept back for more input.
QString decodeUtf8(const QByteArray &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(text);
}

// A type that is none of the four integer types is parsed as a double.
template<typename T> bool parseNumber(const QByteArray &text, T *value)
{
    // This stays false for an unsigned type when the text begins with '-', because the conversion
    // is then not called: "-1" is refused outright.
    bool ok = false;
    const QByteArray trimmed = text.trimmed();
    if constexpr (std::is_same_v<T, int>) {
        *value = trimmed.toInt(&ok);
    } else if constexpr (std::is_same_v<T, uint>) {
        *value = trimmed.startsWith('-') ? 0 : trimmed.toUInt(&ok);
    } else if constexpr (std::is_same_v<T, qint64>) {
        *value = trimmed.toLongLong(&ok);
    } else if constexpr (std::is_same_v<T, quint64>) {
        *value = trimmed.startsWith('-') ? 0 : trimmed.toULongLong(&ok);
    } else {
        *value = trimmed.toDouble(&ok);
    }
    return ok;
}

template<typename T> QByteArray joinValues(const QList<T> &values)
{
    QList<QByteArray> items;
    items.reserve(values.size());
    for (const T &v : values) {
        items.append(TalConfigText::toText(v));
    }
    return TalConfigText::joinList(items);
}

template<typename T> bool splitValues(const QByteArray &text, QList<T> *values)
{
    // Collected apart from the target, so one bad element fails the whole list and leaves the
    // target unchanged: "1,x,3" read as integers gives false, not a list of 1 and 3.
    QList<T> result;
    for (const QByteArray &item : TalConfigText::splitList(text)) {
        T v;
        if (!TalConfigText::fromText(item, &v)) {
            return false;
        }
        result.append(v);
    }
    *values = result;
    return true;
}

} // namespace

namespace TalConfigText {

QByteArray toText(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

QByteArray toText(int value)
{
    return QByteArray::number(value);
}

QByteArray toText(uint value)
{
    return QByteArray::number(value);
}

QByteArray toText(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray toText(quint64 value)
{
    return QByteArray::number(value);
}

QByteArray toText(double value)
{
    // max_digits10 is 17 for an IEEE double, enough for a finite value to read back exactly. The
    // price is longer text: 0.1 is written as 0.10000000000000001.
    return QByteArray::number(value, 'g', std::numeric_limits<double>::max_digits10);
}

QByteArray toText(const QString &value)
{
    return value.toUtf8();
}

QByteArray toText(const QStringList &value)
{
    QList<QByteArray> items;
    items.reserve(value.size());
    for (const QString &s : value) {
        items.append(s.toUtf8());
    }
    return joinList(items);
}

QByteArray toText(const QByteArray &value)
{
    return value;
}

QByteArray toText(const QColor &value)
{
    if (!value.isValid()) {
        return QByteArray();
    }
    // Alpha comes first in the long form: opaque red is #ff0000, red with alpha 128 is #80ff0000.
    return value.name(value.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toLatin1();
}

QByteArray toText(const QFont &value)
{
    return value.toString().toUtf8();
}

QByteArray toText(const QDateTime &value)
{
    if (!value.isValid()) {
        return QByteArray();
    }
    // Without this step a UTC value would be written with its UTC clock time and read back as
    // local time, shifted by the zone's offset.
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    // Milliseconds only when there are some: whole seconds keep the
    // shorter form that other writers of such files use.
    return local
        .toString(local.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                      : QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        .toLatin1();
}

QByteArray toText(const QDate &value)
{
    return value.isValid() ? value.toString(Qt::ISODate).toLatin1() : QByteArray();
}

QByteArray toText(const QList<int> &value)
{
    return joinValues(value);
}

QByteArray toText(const QList<bool> &value)
{
    return joinValues(value);
}

bool fromText(const QByteArray &text, bool *value)
{
    // Case and surrounding blanks do not matter, so " Yes " is true. Other text, such as "2" or an
    // empty entry, is refused.
    const QByteArray t = text.trimmed().toLower();
    if (t == "true" || t == "1" || t == "on" || t == "yes") {
        *value = true;
        return true;
    }
    if (t == "false" || t == "0" || t == "off" || t == "no") {
        *value = false;
        return true;
    }
    return false;
}

bool fromText(const QByteArray &text, int *value)
{
    return parseNumber(text, value);
}

bool fromText(const QByteArray &text, uint *value)
{
    return parseNumber(text, value);
}

bool fromText(const QByteArray &text, qint64 *value)
{
    return parseNumber(text, value);
}

bool fromText(const QByteArray &text, quint64 *value)
{
    return parseNumber(text, value);
}

bool fromText(const QByteArray &text, double *value)
{
    return parseNumber(text, value);
}

// Unlike the number and colour parsers this does not trim, so blanks at either end of a string
// survive.
bool fromText(const QByteArray &text, QString *value)
{
    *value = decodeUtf8(text);
    return true;
}

bool fromText(const QByteArray &text, QStringList *value)
{
    QStringList result;
    for (const QByteArray &item : splitList(text)) {
        result.append(decodeUtf8(item));
    }
    *value = result;
    return true;
}

bool fromText(const QByteArray &text, QByteArray *value)
{
    *value = text;
    return true;
}

bool fromText(const QByteArray &text, QColor *value)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) {
        // An invalid colour was stored: it stays invalid.
        *value = QColor();
        return true;
    }
    if (t.startsWith('#')) {
        const QColor c = QColor::fromString(QLatin1StringView(t));
        // Qt also takes other hash forms, such as #fff. The length check lets through just the two
        // that toText writes, with 7 and 9 characters.
        if (!c.isValid() || (t.size() != 7 && t.size() != 9)) {
            return false;
        }
        *value = c;
        return true;
    }
    // "r,g,b" or "r,g,b,a", as other writers of such files store colours.
    const QList<QByteArray> parts = t.split(',');
    // A colour name such as "red" ends here, as it splits into one part.
    if (parts.size() != 3 && parts.size() != 4) {
        return false;
    }
    // Alpha starts at 255, so "10,20,30" is opaque while "10,20,30,0" is fully transparent.
    int channel[4] = {0, 0, 0, 255};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        channel[i] = parts.at(i).trimmed().toInt(&ok);
        // A channel out of range refuses the whole text; it is not clamped.
        if (!ok || channel[i] < 0 || channel[i] > 255) {
            return false;
        }
    }
    *value = QColor(channel[0], channel[1], channel[2], channel[3]);
    return true;
}

bool fromText(const QByteArray &text, QFont *value)
{
    const QString t = QString::fromUtf8(text.trimmed());
    QFont font;
    // Empty text is refused here, unlike for colours and dates, so the caller can fall back to its
    // default font.
    if (t.isEmpty() || !font.fromString(t)) {
        return false;
    }
    *value = font;
    return true;
}

bool fromText(const QByteArray &text, QDateTime *value)
{
    const QString t = QString::fromLatin1(text.trimmed());
    // Empty text is how an invalid date-time is stored. Reading it succeeds with an invalid value,
    // so the caller does not put its default in place of it.
    if (t.isEmpty()) {
        *value = QDateTime();
        return true;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        return false;
    }
    // Text ending in "Z" or an offset gives a time that is not local. The conversion keeps the
    // instant: one hour ahead of UTC, 12:00:00Z becomes 13:00:00.
    if (dt.timeSpec() != Qt::LocalTime) {
        dt = dt.toLocalTime();
    }
    *value = dt;
    return true;
}

bool fromText(const QByteArray &text, QDate *value)
{
    const QString t = QString::fromLatin1(text.trimmed());
    if (t.isEmpty()) {
        *value = QDate();
        return true;
    }
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        return false;
    }
    *value = d;
    return true;
}

bool fromText(const QByteArray &text, QList<int> *value)
{
    return splitValues(text, value);
}

bool fromText(const QByteArray &text, QList<bool> *value)
{
    return splitValues(text, value);
}

QByteArray joinList(const QList<QByteArray> &items)
{
    QByteArray out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out.append(',');
        }
        // Going byte by byte is sound for UTF-8, where the bytes of a multi-byte character are
        // never equal to a comma or backslash.
        for (const char c : items.at(i)) {
            if (c == '\\' || c == ',') {
                out.append('\\');
            }
            out.append(c);
        }
    }
    return out;
}

QList<QByteArray> splitList(const QByteArray &text)
{
    QList<QByteArray> items;
    // Without this return the append after the loop would turn empty text into a list of one empty
    // item.
    if (text.isEmpty()) {
        return items;
    }
    QByteArray current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // The byte after a backslash is taken literally and skipped, so an escaped comma does not
        // end the item. A backslash at the very end has nothing to escape and is kept.
        if (c == '\\' && i + 1 < text.size()) {
            current.append(text.at(++i));
        } else if (c == ',') {
            items.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last item has no comma behind it. It is added even when empty, so "a," gives two items.
    items.append(current);
    return items;
}

} // namespace TalConfigText
