/*
 * Reads and writes the folder store's JSON settings and gets as much as possible out of a damaged
 * file. read() checks existence and size, parse() turns the bytes into settings through a Reader,
 * and salvage() supplies a shortened document when the JSON is broken. Damage never makes the
 * reading fail: it is recorded in the result as damaged, othersUnknown or a calendar's
 * rightsKnown, so a lost restriction is not mistaken for no restriction. serialize() writes the
 * form that parse() reads, and keepDamagedCopy() saves a damaged file under another name.
 */
#include "storesettingsfile_p.h"

#include "aurexdebug.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace Aurex {

namespace {

QString colorText(const QColor &color)
{
    // An opaque colour is written as #rrggbb, a translucent one as #aarrggbb, so the alpha value
    // survives saving and reading.
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// A damaged value is ignored with a warning, and the file counts as
// damaged, so that it is kept aside before it is overwritten.
class Reader
{
public:
    explicit Reader(const QString &fileName)
        : mFileName(fileName)
    {
    }

    void warn(const QString &what)
    {
        qCWarning(aurexLog).noquote() << "The store settings" << mFileName << "are damaged:" << what;
        mSettings.damaged = true;
    }

    // Nothing after this can be trusted to name every restriction.
    void setIncomplete()
    {
        // Must be set before readRoot(), because readCollection() looks at it to decide what a
        // missing rights entry means.
        mIncomplete = true;
        mSettings.damaged = true;
        mSettings.othersUnknown = true;
    }

    void readRoot(const QJsonObject &root)
    {
        // A missing entry is normal and gives no warning; only one of the wrong type counts as
        // damage.
        const QJsonValue collections = root.value(QStringLiteral("collections"));
        if (collections.isObject()) {
            const QJsonObject o = collections.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                readCollection(it.key(), it.value());
        } else if (!collections.isUndefined()) {
            warn(QStringLiteral("the calendars' settings are not an object"));
            // Any calendar could have been named in the unreadable part, so the missing ones
            // cannot be taken as unrestricted.
            mSettings.othersUnknown = true;
        }
        const QJsonValue tags = root.value(QStringLiteral("tags"));
        if (tags.isObject()) {
            const QJsonObject o = tags.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                const QColor c = readColor(it.value(), QStringLiteral("tag ") + it.key());
                if (c.isValid())
                    mSettings.tagColors.insert(it.key(), c);
            }
        } else if (!tags.isUndefined()) {
            // Tags carry no restrictions, so this marks the file as damaged but leaves
            // othersUnknown alone.
            warn(QStringLiteral("the tag colours are not an object"));
        }
    }

    StoreSettings result() const { return mSettings; }

private:
    void readCollection(const QString &file, const QJsonValue &value)
    {
        CollectionSettings s;
        if (!value.isObject()) {
            warn(QStringLiteral("the settings of %1 are not an object").arg(file));
            // The calendar is still entered under its name, with its rights marked unknown, so
            // that it does not look like one the file never restricted.
            s.rightsKnown = false;
            mSettings.collections.insert(file, s);
            return;
        }
        const QJsonObject o = value.toObject();
        s.color = readColor(o.value(QStringLiteral("color")), file);
        s.iconName = readText(o.value(QStringLiteral("icon")), QStringLiteral("icon"), file);
        s.displayName = readText(o.value(QStringLiteral("displayName")), QStringLiteral("display name"), file);
        const QJsonValue rights = o.value(QStringLiteral("rights"));
        if (rights.isUndefined()) {
            // Earlier stores wrote the rights of restricted calendars only;
            // in a file cut short, they may have been lost.
            s.rightsKnown = !mIncomplete;
        } else {
            // A value that is not a number becomes -1 and fails the range test below.
            const double r = rights.isDouble() ? rights.toDouble() : -1;
            // The range is tested first, since converting a double outside the range of int is
            // undefined. The last comparison refuses fractions: 2.5 becomes 2, which differs from
            // 2.5.
            if (r >= 0 && r <= double(Collection::AllRights) && r == double(int(r))) {
                // Only the item rights are kept; other bits within the accepted range are dropped.
                s.mask = Collection::Rights(int(r)) & kItemRights;
            } else {
                warn(QStringLiteral("the rights of %1 are not a number of rights").arg(file));
                s.rightsKnown = false;
            }
        }
        mSettings.collections.insert(file, s);
    }

    QColor readColor(const QJsonValue &value, const QString &owner)
    {
        if (value.isUndefined())
            return {};
        // A value that is not a string takes the same path as a string that names no colour: a
        // warning and an invalid colour, which callers treat as none.
        const QColor parsed = value.isString() ? QColor::fromString(value.toString()) : QColor();
        if (!parsed.isValid())
            warn(QStringLiteral("the colour of %1 is not a colour").arg(owner));
        return parsed;
    }

    QString readText(const QJsonValue &value, const QString &what, const QString &owner)
    {
        if (value.isUndefined())
            return {};
        if (!value.isString())
            warn(QStringLiteral("the %1 of %2 is not a text").arg(what, owner));
        // Gives an empty text for a value of another type, so after the warning the entry counts
        // as not set.
        return value.toString();
    }

    QString mFileName;
    StoreSettings mSettings;
    bool mIncomplete = false;
};

// The longest start of a damaged JSON text that still makes a document once
// its open objects and arrays are closed: cut where a value ended (before a
// comma) or began (after a bracket), working back from the error. Null when
// nothing can be saved.
QJsonDocument salvage(const QByteArray &bytes, qsizetype errorOffset)
{
    // A place to cut the text, with the brackets still open there, outermost first.
    struct Cut {
        qsizetype at;
        QByteArray closers;
    };
    // The depth limit bounds the closers stored with each cut, and the limit on tries bounds how
    // often the text is parsed again.
    constexpr qsizetype kMaxDepth = 64;
    constexpr qsizetype kMaxTries = 256;
    QList<Cut> cuts;
    QByteArray open;
    bool inString = false;
    const qsizetype end = std::min(errorOffset, bytes.size());
    for (qsizetype i = 0; i < end; ++i) {
        const char ch = bytes.at(i);
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string.
            // Brackets and commas inside strings must not be taken for structure.
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            if (open.size() >= kMaxDepth)
                break;
            open.append(ch == '{' ? '}' : ']');
            // Cutting right after the bracket leaves an empty object or array, which is valid even
            // if its first value is broken.
            cuts.append({i + 1, open});
        } else if (ch == '}' || ch == ']') {
            if (!open.isEmpty())
                open.chop(1);
        } else if (ch == ',' && !open.isEmpty()) {
            // The comma itself is left out, since JSON allows none before a closing bracket. For
            // {"a":{"b":1,"c":x the cut before the comma keeps {"a":{"b":1 and adds }} to make a
            // whole document.
            cuts.append({i, open});
        }
        // Drops the earliest cut, so the ones nearest the error remain.
        if (cuts.size() > kMaxTries)
            cuts.removeFirst();
    }
    // Goes from the last cut to the first, so the first text that parses is the longest one. The
    // closers are added in reverse, innermost bracket first.
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it) {
        QByteArray text = bytes.left(it->at);
        for (auto c = it->closers.crbegin(); c != it->closers.crend(); ++c)
            text.append(*c);
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
        if (err.error == QJsonParseError::NoError)
            return doc;
    }
    return {};
}

} // namespace

StoreSettings StoreSettingsFile::read(const QString &path, DiskState *state)
{
    QFile f(path);
    // No file is the normal state of a new store, so it gives defaults without marking any damage.
    if (!f.exists()) {
        *state = DiskState::of(path);
        return {};
    }
    Reader reader(f.fileName());
    if (!f.open(QIODevice::ReadOnly)) {
        *state = DiskState::of(path);
        reader.warn(QStringLiteral("cannot read it: ") + f.errorString());
        // An existing file that cannot be opened may hold restrictions, so it must not pass for a
        // missing one.
        reader.setIncomplete();
        return reader.result();
    }
    *state = DiskState::ofDescriptor(f.handle());
    // No store writes a settings file this large; reading it whole would
    // only cost memory.
    const QByteArray bytes = f.read(MaxSize + 1);
    // One byte beyond the cap was asked for: a file of exactly MaxSize bytes passes, and a longer
    // one is noticed without reading the rest.
    if (bytes.size() > MaxSize) {
        reader.warn(QStringLiteral("it is larger than %1 bytes").arg(MaxSize));
        reader.setIncomplete();
        return reader.result();
    }
    state->setContents(bytes);
    return parse(bytes, f.fileName());
}

StoreSettings StoreSettingsFile::parse(const QByteArray &bytes, const QString &fileName)
{
    Reader reader(fileName);
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError) {
        reader.warn(QStringLiteral("%1 at byte %2; what can be read of it is used, and the damaged file is kept aside "
                                   "on the next save")
                        .arg(err.errorString())
                        .arg(err.offset));
        reader.setIncomplete();
        // Runs after setIncomplete(), so whatever is saved is read with the doubt about missing
        // rights already in place.
        doc = salvage(bytes, err.offset);
    } else if (!doc.isObject()) {
        reader.warn(QStringLiteral("it does not hold an object"));
        reader.setIncomplete();
    }
    // Salvage may give a null document or an array. Then no calendar is read, and the result
    // carries only the damage marks.
    if (doc.isObject())
        reader.readRoot(doc.object());
    return reader.result();
}

QByteArray StoreSettingsFile::serialize(const StoreSettings &settings)
{
    QJsonObject collectionsJson;
    for (auto it = settings.collections.cbegin(); it != settings.collections.cend(); ++it) {
        const CollectionSettings &c = it.value();
        QJsonObject o;
        // Look settings that are not set are left out; reading takes a missing entry as unset
        // without a warning.
        if (c.color.isValid())
            o.insert(QStringLiteral("color"), colorText(c.color));
        if (!c.iconName.isEmpty())
            o.insert(QStringLiteral("icon"), c.iconName);
        if (!c.displayName.isEmpty())
            o.insert(QStringLiteral("displayName"), c.displayName);
        // Always written, so that a damaged file shows which restrictions
        // it lost.
        o.insert(QStringLiteral("rights"), int(c.mask & kItemRights));
        collectionsJson.insert(it.key(), o);
    }
    QJsonObject tags;
    for (auto it = settings.tagColors.cbegin(); it != settings.tagColors.cend(); ++it)
        tags.insert(it.key(), colorText(it.value()));
    QJsonObject root;
    root.insert(QStringLiteral("collections"), collectionsJson);
    root.insert(QStringLiteral("tags"), tags);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool StoreSettingsFile::keepDamagedCopy(const QString &path, QString *error)
{
    QString aside = path + QStringLiteral(".damaged");
    // Takes the first free name: .damaged, then .damaged-2, .damaged-3 and so on, so earlier
    // copies are kept. The original stays where it is.
    for (int i = 2; QFile::exists(aside); ++i)
        aside = path + QStringLiteral(".damaged-%1").arg(i);
    if (!QFile::copy(path, aside)) {
        *error = QStringLiteral("Cannot keep the damaged settings file aside");
        return false;
    }
    qCWarning(aurexLog) << "Kept the damaged store settings as" << aside;
    return true;
}

} // namespace Aurex
