#include "calendarfile_p.h"

#include "calendar.h"
#include "icalformat.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

// Files from this size on are counted on a thread of their own.
constexpr qsizetype kCountApartBytes = 256 * 1024;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// File times may be coarse (one second, two on some filesystems) and lag
// the clock by a tick; a state taken within this time of the file's last
// change cannot rule out another change within the same tick.
constexpr qint64 kRacyNs = 2500LL * 1000 * 1000;
// Times with a fraction of a second come from a filesystem that keeps fine
// times, which the kernel takes from a clock ticking every few milliseconds.
constexpr qint64 kFineRacyNs = 100LL * 1000 * 1000;
constexpr qint64 kSecondNs = 1000LL * 1000 * 1000;

std::function<void(DiskState &)> &adjustment()
{
    static std::function<void(DiskState &)> adjust;
    return adjust;
}

qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

DiskState fromStat(const struct stat &st)
{
    DiskState s;
    s.exists = true;
    s.size = st.st_size;
    s.modifiedNs = nanoseconds(st.st_mtim);
    s.changedNs = nanoseconds(st.st_ctim);
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

qint64 nowNs()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// Whether the file at fd holds bytes, and no more. Compared piece by piece,
// so a large file is not read into memory whole a second time.
bool holds(int fd, const QByteArray &bytes)
{
    constexpr qint64 kPiece = 256 * 1024;
    const qint64 size = bytes.size();
    QByteArray piece(std::min(kPiece, std::max<qint64>(size, 1)), Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        ssize_t got;
        do {
            got = ::pread(fd, piece.data(), size_t(std::min<qint64>(piece.size(), size - at)), off_t(at));
        } while (got < 0 && errno == EINTR);
        if (got <= 0 || std::memcmp(piece.constData(), bytes.constData() + at, size_t(got)) != 0)
            return false;
        at += got;
    }
    char extra;
    return ::pread(fd, &extra, 1, off_t(size)) == 0;
}

DiskState finish(DiskState s, qint64 seen)
{
    s.seenNs = seen;
    if (adjustment())
        adjustment()(s);
    return s;
}

} // namespace

DiskState DiskState::of(const QString &path)
{
    // Taken before the stat, so a change in between counts as racy.
    const qint64 seen = nowNs();
    struct stat st;
    DiskState s;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        s = fromStat(st);
    return finish(s, seen);
}

DiskState DiskState::ofDescriptor(int fd)
{
    const qint64 seen = nowNs();
    struct stat st;
    DiskState s;
    if (::fstat(fd, &st) == 0)
        s = fromStat(st);
    return finish(s, seen);
}

void DiskState::setContents(const QByteArray &bytes)
{
    contents = bytes;
    contentsKnown = true;
}

bool DiskState::sameStat(const DiskState &other) const
{
    if (exists != other.exists)
        return false;
    return !exists
        || (size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs && inode == other.inode
            && device == other.device);
}

bool DiskState::racy() const
{
    if (!exists)
        return false;
    const bool fine = modifiedNs % kSecondNs != 0 || changedNs % kSecondNs != 0;
    return seenNs - std::max(modifiedNs, changedNs) < (fine ? kFineRacyNs : kRacyNs);
}

bool DiskState::stillHolds(const QString &path) const
{
    const DiskState now = DiskState::of(path);
    if (sameStat(now)) {
        if (!racy())
            return true;
    } else if (!exists || !now.exists || size != now.size) {
        return false;
    }
    // Times that cannot be trusted, or a file touched, its rights changed or
    // copied over with the same length: only its contents tell.
    if (!contentsKnown)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool same = ::fstat(fd, &st) == 0 && qint64(st.st_size) == contents.size() && holds(fd, contents);
    ::close(fd);
    return same;
}

void DiskState::setAdjustment(const std::function<void(DiskState &)> &adjust)
{
    adjustment() = adjust;
}

bool CalendarFile::read(const QString &path, Chronex::Calendar *calendar, QString *error, QStringList *warnings,
                        DiskState *state, const std::function<void(const Chronex::Incidence::Ptr &, bool)> &added)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(fileName, f.errorString());
        *state = DiskState::of(path);
        return false;
    }
    // The state of the file that is read, taken before reading it: a change
    // while it is read then shows as one.
    *state = DiskState::ofDescriptor(f.handle());
    const QByteArray data = f.readAll();
    f.close();
    state->setContents(data);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        // Writing it back would replace the bytes that are not UTF-8.
        *error = QStringLiteral("%1 is not UTF-8 text").arg(fileName);
        return false;
    }
    // A view: trimming the text itself would copy a large file whole.
    if (QStringView(text).trimmed().isEmpty())
        return true;
    // A large file's entries are counted while they are read.
    int expected = 0;
    std::thread counter;
    if (data.size() >= kCountApartBytes) {
        try {
            counter = std::thread([&] { expected = countIncidenceComponents(text); });
        } catch (const std::system_error &) {
            // No thread to be had: counted below.
        }
    }
    Chronex::ICalFormat format;
    format.setAddedHandler(added);
    // Valid UTF-8 is the text decoded, less the byte order mark the
    // decoding passed over: read as it is, it is not encoded again.
    const bool ok = format.fromUtf8(calendar, data.startsWith(kByteOrderMark) ? data.sliced(3) : data);
    if (counter.joinable())
        counter.join();
    else
        expected = countIncidenceComponents(text);
    *warnings = format.warnings();
    if (!ok) {
        *error = format.errorString();
        if (error->isEmpty())
            *error = QStringLiteral("%1 is not a readable calendar").arg(fileName);
        return false;
    }
    // A second copy of an entry (same uid, lower sequence) is kept as text.
    if (calendar->incidenceCount() + format.supersededCount() < expected) {
        // Something was skipped (a repeated uid, say); a rewrite would lose it.
        *error = QStringLiteral("Only %1 of the %2 entries of %3 could be read")
                     .arg(calendar->incidenceCount())
                     .arg(expected)
                     .arg(fileName);
        if (!warnings->isEmpty())
            *error += QStringLiteral(": ") + warnings->join(QStringLiteral("; "));
        return false;
    }
    // A file that is what a save would write of it is the text the first
    // save starts from: it then writes anew only what changed. The bytes
    // are the ones the state keeps, so no copy is made.
    format.keepReadText(calendar, state->contents);
    return true;
}

QByteArray CalendarFile::serialize(const Chronex::Calendar *calendar, QString *error)
{
    Chronex::ICalFormat format;
    // One change in a large file costs what that change costs, not a
    // writing of every entry.
    const QByteArray bytes = format.storeText(calendar);
    if (bytes.isEmpty())
        *error = format.errorString();
    return bytes;
}

} // namespace Aurex
