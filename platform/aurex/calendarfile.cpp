#include "calendarfile_p.h"

#include "calendar.h"
#include "icalformat.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Aurex {

namespace {

// The number of events, to-dos and journal entries the text holds: what a
// complete read must deliver. Component lines cannot be folded values, so
// counting line starts is exact.
int countIncidenceComponents(const QString &text)
{
    int count = 0;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = n;
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        // Only B and b fold to b.
        if (!line.isEmpty() && (line.front() == u'B' || line.front() == u'b')
            && line.startsWith(QLatin1String("BEGIN:"), Qt::CaseInsensitive)) {
            const QStringView what = line.mid(6);
            if (what.compare(QLatin1String("VEVENT"), Qt::CaseInsensitive) == 0
                || what.compare(QLatin1String("VTODO"), Qt::CaseInsensitive) == 0
                || what.compare(QLatin1String("VJOURNAL"), Qt::CaseInsensitive) == 0)
                ++count;
        }
        pos = end + 1;
    }
    return count;
}

} // namespace

DiskState DiskState::of(const QString &path)
{
    const QFileInfo fi(path);
    DiskState s;
    s.exists = fi.exists();
    s.modified = s.exists ? fi.lastModified() : QDateTime();
    s.size = s.exists ? fi.size() : -1;
    return s;
}

bool CalendarFile::read(const QString &path, Chronex::Calendar *calendar, QString *error, QStringList *warnings)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(fileName, f.errorString());
        return false;
    }
    const QByteArray data = f.readAll();
    f.close();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        // Writing it back would replace the bytes that are not UTF-8.
        *error = QStringLiteral("%1 is not UTF-8 text").arg(fileName);
        return false;
    }
    if (text.trimmed().isEmpty())
        return true;
    Chronex::ICalFormat format;
    const bool ok = format.fromString(calendar, text);
    *warnings = format.warnings();
    if (!ok) {
        *error = format.errorString();
        if (error->isEmpty())
            *error = QStringLiteral("%1 is not a readable calendar").arg(fileName);
        return false;
    }
    const int expected = countIncidenceComponents(text);
    if (calendar->incidenceCount() < expected) {
        // Something was skipped (a repeated uid, say); a rewrite would lose it.
        *error = QStringLiteral("Only %1 of the %2 entries of %3 could be read")
                     .arg(calendar->incidenceCount())
                     .arg(expected)
                     .arg(fileName);
        if (!warnings->isEmpty())
            *error += QStringLiteral(": ") + warnings->join(QStringLiteral("; "));
        return false;
    }
    return true;
}

QByteArray CalendarFile::serialize(const Chronex::Calendar *calendar, QString *error)
{
    Chronex::ICalFormat format;
    const QByteArray bytes = format.toString(calendar).toUtf8();
    if (bytes.isEmpty())
        *error = format.errorString();
    return bytes;
}

} // namespace Aurex
