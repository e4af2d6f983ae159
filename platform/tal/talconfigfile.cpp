/*
 * Turns a settings file into groups of lines, lets single entries be changed or removed, and
 * writes the result back as text. parse() trims a copy of each line to understand it but stores
 * the raw bytes; serialize() writes those bytes again unless the line was edited, when lineText()
 * rebuilds it through the escape functions. mGroups[0] holds what comes before the first header
 * and has an empty path. mGroupIndex stores positions in mGroups, so inserting or removing a group
 * must be followed by reindex(). The methods that change entries ask groupLocked() first.
 */
#include "talconfigfile.h"

#include <QUtf8StringView>

#include <algorithm>
#include <cstring>

#include "talconfiglog.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The escapes with a letter of their own (besides "\\" and "\s").
constexpr char kNamedEscapes[][2] = {{'\n', 'n'}, {'\t', 't'}, {'\r', 'r'}};

// Returns false with out untouched when c has no letter of its own, so callers can use it as one
// condition in their chain of escapes.
bool appendNamedEscape(QByteArray &out, uchar c)
{
    for (const auto &escape : kNamedEscapes) {
        if (c == uchar(escape[0])) {
            out.append('\\').append(escape[1]);
            return true;
        }
    }
    return false;
}

void appendHex(QByteArray &out, uchar c)
{
    out.append("\\x");
    out.append(kHex[c >> 4]);
    out.append(kHex[c & 0xf]);
}

// Escapes shared by keys and group names: backslashes, control characters
// and the given characters become escapes; blanks at either end become \s
// where the line's trimming would eat them.
QByteArray escapeName(const QByteArray &bytes, const char *special, bool escapeEndBlanks)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        if (c == '\\') {
            out.append("\\\\");
        } else if (appendNamedEscape(out, c)) {
            // "\n", "\t" or "\r" is written.
        } else if (c < 0x20 || c == 0x7f || (c < 0x80 && std::strchr(special, char(c)))) {
            // The test for c < 0x20 takes a zero byte before strchr() sees it, which would
            // otherwise match the end of special. Bytes from 0x80 up are not looked up in special
            // and pass through as UTF-8.
            appendHex(out, c);
        } else if (c == ' ' && escapeEndBlanks && (i == 0 || i == bytes.size() - 1)) {
            out.append("\\s");
        } else {
            out.append(char(c));
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Parses "[A][B]" (with an optional trailing "[$i]") into its names.
// An empty path with locked set is the file-level "[$i]".
bool parseHeader(const QByteArray &line, QStringList *path, bool *locked)
{
    // On failure path may already hold names, as for "[A]x", so the caller must not use it after a
    // false result.
    path->clear();
    *locked = false;
    qsizetype pos = 0;
    while (pos < line.size()) {
        if (line.at(pos) != '[') {
            return false;
        }
        qsizetype end = pos + 1;
        while (end < line.size() && line.at(end) != ']') {
            // A backslash takes the next character with it, so an escaped bracket does not end the
            // name. One at the very end can push end past the line's size, hence the >= below.
            end += line.at(end) == '\\' ? 2 : 1;
        }
        if (end >= line.size()) {
            return false;
        }
        const QByteArray raw = line.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        // Tested before unescaping: a name that really begins with "$" is written by
        // escapeGroupName() as \x24 and so is not taken for options.
        if (raw.startsWith('$')) {
            // Options ("$i") come last.
            if (pos != line.size()) {
                return false;
            }
            *locked = raw.contains('i');
            return true;
        }
        if (raw.isEmpty()) {
            return false;
        }
        path->append(QString::fromUtf8(TalConfigFile::unescape(raw)));
    }
    return !path->isEmpty();
}

QByteArray makeHeader(const TalConfigFile::Group &group)
{
    QByteArray out;
    for (const QString &name : group.path) {
        out.append('[').append(TalConfigFile::escapeGroupName(name)).append(']');
    }
    if (group.immutable) {
        out.append("[$i]");
    }
    return out;
}

// The lock suffix follows the escaped key, in which brackets have become \x5b and \x5d, so parse()
// can tell the suffix from the name.
QByteArray lineText(const TalConfigFile::Line &line)
{
    if (!line.edited) {
        return line.text;
    }
    QByteArray out = TalConfigFile::escapeKey(line.key);
    if (line.immutable) {
        out.append("[$i]");
    }
    out.append('=').append(TalConfigFile::escapeValue(line.value));
    return out;
}

} // namespace

TalConfigFile::TalConfigFile()
{
    // The headerless group exists from the start, so parse() has somewhere to put lines that come
    // before any header.
    mGroups.append(Group());
    reindex();
}

TalConfigFile TalConfigFile::parse(const QByteArray &text, const QString &fileName)
{
    TalConfigFile file;
    qsizetype current = 0;
    bool underBrokenHeader = false;
    bool seenHeader = false;
    QList<QByteArray> lines = text.split('\n');
    // Text that ends in a line break splits into one empty piece too many. serialize() puts a
    // break after each line, so keeping that piece would add a blank line on every round trip.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Lines are kept with their own ending, so that one written with
        // CR LF (or a CR of its own before it) is written back as it came.
        const QByteArray &raw = lines.at(n);
        QByteArray line = raw;
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const QByteArray trimmed = line.trimmed();
        Line other;
        other.text = raw;
        if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(';')) {
            file.mGroups[current].lines.append(other);
            continue;
        }
        if (trimmed.startsWith('[')) {
            QStringList path;
            bool locked = false;
            if (!parseHeader(trimmed, &path, &locked)) {
                qCWarning(talConfigLog).nospace() << fileName << ":" << n + 1 << ": group header does not parse; "
                                                  << "its entries are ignored and kept as they are";
                // The broken header joins the group before it and current does not move. The flag
                // keeps the key lines below from becoming entries of that earlier group, until a
                // header that names a group clears it.
                file.mGroups[current].lines.append(other);
                underBrokenHeader = true;
                continue;
            }
            if (path.isEmpty()) {
                const QList<Line> &before = file.mGroups.at(0).lines;
                const bool onlyBlanks = std::all_of(before.cbegin(), before.cend(),
                                                    [](const Line &l) { return l.text.trimmed().isEmpty(); });
                if (!seenHeader && onlyBlanks) {
                    file.mImmutable = true;
                } else {
                    qCWarning(talConfigLog).nospace()
                        << fileName << ":" << n + 1 << ": a file lock is only valid before the first group";
                }
                // The lock is stored as a plain line as well, and that is what serialize() writes;
                // it does not consult mImmutable.
                file.mGroups[current].lines.append(other);
                continue;
            }
            Group group;
            group.path = path;
            group.immutable = locked;
            group.headerText = raw;
            file.mGroups.append(group);
            current = file.mGroups.size() - 1;
            // Appending leaves earlier positions as they were, so adding this one is enough. A
            // repeated header puts a second position under the same key.
            file.mGroupIndex[pathKey(path)].append(current);
            underBrokenHeader = false;
            seenHeader = true;
            continue;
        }
        if (underBrokenHeader) {
            file.mGroups[current].lines.append(other);
            continue;
        }
        const qsizetype eq = trimmed.indexOf('=');
        // eq > 0 refuses both a missing "=" (-1) and one at the start (0). The first "=" splits
        // the line: a=b=c has the key a and the value b=c.
        QByteArray rawKey = eq > 0 ? trimmed.left(eq).trimmed() : QByteArray();
        if (rawKey.isEmpty()) {
            qCWarning(talConfigLog).nospace() << fileName << ":" << n + 1 << ": not a key=value line; skipped";
            file.mGroups[current].lines.append(other);
            continue;
        }
        bool immutable = false;
        if (rawKey.endsWith(']')) {
            const qsizetype open = rawKey.lastIndexOf('[');
            // For size[$i], open is 4 and the length 8, so mid(5, 2) gives $i. Without a "[" the
            // option is empty and the line is kept like a localised one.
            const QByteArray option = open >= 0 ? rawKey.mid(open + 1, rawKey.size() - open - 2) : QByteArray();
            if (!option.startsWith('$')) {
                // A localised variant of a key: not ours, kept as it is.
                file.mGroups[current].lines.append(other);
                continue;
            }
            immutable = option.contains('i');
            rawKey = rawKey.left(open).trimmed();
        }
        Line entry;
        entry.isEntry = true;
        entry.immutable = immutable;
        entry.key = QString::fromUtf8(unescape(rawKey));
        qsizetype valueStart = eq + 1;
        while (valueStart < trimmed.size() && (trimmed.at(valueStart) == ' ' || trimmed.at(valueStart) == '\t')) {
            ++valueStart;
        }
        // Unescaping comes after the trimming, so blanks written as \s at either end of the value
        // survive.
        entry.value = unescape(trimmed.mid(valueStart));
        entry.text = raw;
        // A repeated key: the later line counts; the earlier one stays in
        // the file, shadowed.
        const QStringList &path = file.mGroups.at(current).path;
        // The header may repeat, so all groups of this path are searched. Only isEntry is cleared:
        // the text is still written back, and deleteEntry() can still find the line by its key.
        for (const qsizetype gi : file.mGroupIndex.value(pathKey(path), {0})) {
            for (Line &l : file.mGroups[gi].lines) {
                if (l.isEntry && l.key == entry.key) {
                    l.isEntry = false;
                }
            }
        }
        file.mGroups[current].lines.append(entry);
    }
    return file;
}

// Each line gets a break, so a file whose last line had none gains one.
QByteArray TalConfigFile::serialize() const
{
    QByteArray out;
    for (const Group &group : mGroups) {
        if (!group.path.isEmpty()) {
            if (group.headerText.isEmpty()) {
                // A new group: set apart from what comes before it.
                if (!out.isEmpty() && !out.endsWith("\n\n")) {
                    out.append('\n');
                }
                out.append(makeHeader(group));
            } else {
                out.append(group.headerText);
            }
            out.append('\n');
        }
        for (const Line &line : group.lines) {
            out.append(lineText(line)).append('\n');
        }
    }
    return out;
}

bool TalConfigFile::isImmutable() const
{
    return mImmutable;
}

const QList<TalConfigFile::Group> &TalConfigFile::groups() const
{
    return mGroups;
}

// Searches from the back, groups first and then lines. The result points into mGroups, so it must
// not be used after the file is changed or destroyed.
const TalConfigFile::Line *TalConfigFile::entry(const QStringList &path, const QString &key) const
{
    const QList<qsizetype> indices = mGroupIndex.value(pathKey(path));
    for (auto gi = indices.crbegin(); gi != indices.crend(); ++gi) {
        const QList<Line> &lines = mGroups.at(*gi).lines;
        for (auto l = lines.crbegin(); l != lines.crend(); ++l) {
            if (l->isEntry && l->key == key) {
                return &*l;
            }
        }
    }
    return nullptr;
}

// Changes an existing entry in place, in whichever group of that path holds it, and adds one only
// if none is found. An equal value leaves the line unedited, so its original bytes, spacing
// included, are kept.
void TalConfigFile::writeEntry(const QStringList &path, const QString &key, const QByteArray &value)
{
    if (groupLocked(path)) {
        return;
    }
    const QList<qsizetype> indices = mGroupIndex.value(pathKey(path));
    for (auto gi = indices.crbegin(); gi != indices.crend(); ++gi) {
        QList<Line> &lines = mGroups[*gi].lines;
        for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
            if (l->isEntry && l->key == key) {
                if (!l->immutable && l->value != value) {
                    l->value = value;
                    l->edited = true;
                }
                return;
            }
        }
    }
    // A new entry goes right after the group's last one, above any comments or blank lines that
    // close the group. A group without entries gets it at the end.
    QList<Line> &lines = mGroups[findOrAddGroup(path)].lines;
    qsizetype at = lines.size();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).isEntry) {
            at = i + 1;
            break;
        }
    }
    Line line;
    line.isEntry = true;
    line.edited = true;
    line.key = key;
    line.value = value;
    lines.insert(at, line);
}

void TalConfigFile::deleteEntry(const QStringList &path, const QString &key)
{
    if (groupLocked(path)) {
        return;
    }
    if (const Line *line = entry(path, key); !line || line->immutable) {
        return;
    }
    for (const qsizetype gi : mGroupIndex.value(pathKey(path))) {
        // Matching by key without asking for isEntry also removes unlocked shadowed duplicates.
        // Left in the file, they would count again at the next parse().
        mGroups[gi].lines.removeIf([&key](const Line &l) { return l.key == key && !l.immutable; });
    }
}

// A group is covered when its path begins with the given one: {A} takes in [A] and [A][B] but not
// [AB]. An empty path covers all groups except index 0, which the loop does not reach.
void TalConfigFile::deleteGroup(const QStringList &path)
{
    for (qsizetype gi = mGroups.size() - 1; gi > 0; --gi) {
        Group &group = mGroups[gi];
        if (group.path.mid(0, path.size()) != path || groupLocked(group.path)) {
            continue;
        }
        // Locked entries keep their group and its header in the file; comments and blank lines go
        // with the unlocked entries.
        group.lines.removeIf([](const Line &l) { return !(l.isEntry && l.immutable); });
        if (group.lines.isEmpty()) {
            mGroups.removeAt(gi);
        }
    }
    reindex();
}

// A lock covers the groups beneath it, so for {A, B} both [A] and [A][B] are asked, and one locked
// header among repeated ones is enough. An empty path skips the loop: only the file lock covers
// entries before the first header.
bool TalConfigFile::groupLocked(const QStringList &path) const
{
    if (mImmutable) {
        return true;
    }
    for (qsizetype n = 1; n <= path.size(); ++n) {
        for (const qsizetype gi : mGroupIndex.value(pathKey(path.mid(0, n)))) {
            if (mGroups.at(gi).immutable) {
                return true;
            }
        }
    }
    return false;
}

// The returned position holds until a group is next inserted or removed.
qsizetype TalConfigFile::findOrAddGroup(const QStringList &path)
{
    const QList<qsizetype> indices = mGroupIndex.value(pathKey(path));
    if (!indices.isEmpty()) {
        return indices.last();
    }
    // A new sub-group goes after its parent's last sub-group; anything else
    // at the end of the file.
    qsizetype at = mGroups.size();
    if (path.size() > 1) {
        const QStringList parent = path.mid(0, path.size() - 1);
        for (qsizetype gi = mGroups.size() - 1; gi > 0; --gi) {
            // The prefix also matches the parent itself. With [A], [A][B] and [C] at 1, 2 and 3, a
            // new [A][D] is inserted at 3 and [C] moves to 4.
            if (mGroups.at(gi).path.mid(0, parent.size()) == parent) {
                at = gi + 1;
                break;
            }
        }
    }
    Group group;
    group.path = path;
    mGroups.insert(at, group);
    reindex();
    return at;
}

// Walking in file order keeps each list ascending, which entry() and findOrAddGroup() rely on to
// find the last group of a path.
void TalConfigFile::reindex()
{
    mGroupIndex.clear();
    for (qsizetype gi = 0; gi < mGroups.size(); ++gi) {
        mGroupIndex[pathKey(mGroups.at(gi).path)].append(gi);
    }
}

QByteArray TalConfigFile::escapeKey(const QString &key)
{
    QByteArray out = escapeName(key.toUtf8(), "=[]", true);
    // A first "#" or ";" would make the written line a comment at the next parse(). Further in
    // they do no harm, so a;b stays as it is.
    if (out.startsWith('#') || out.startsWith(';')) {
        QByteArray first;
        appendHex(first, uchar(out.at(0)));
        out.replace(0, 1, first);
    }
    return out;
}

QByteArray TalConfigFile::escapeValue(const QByteArray &value)
{
    // Bytes from 0x80 up stay readable only if the whole value is valid UTF-8; otherwise each
    // becomes \xNN, which unescape() turns back into the same byte.
    const bool utf8 = QUtf8StringView(value).isValidUtf8();
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const uchar c = uchar(value.at(i));
        // With two backslashes before a comma, the first is doubled and the second kept, giving
        // \\\, in the file. unescape() reads that as \\, again.
        if (c == '\\') {
            // "\," stays as it is: it is the list escape of a comma.
            out.append(i + 1 < value.size() && value.at(i + 1) == ',' ? "\\" : "\\\\");
        } else if (appendNamedEscape(out, c)) {
            // "\n", "\t" or "\r" is written.
        } else if (c < 0x20 || c == 0x7f || (c >= 0x80 && !utf8)) {
            appendHex(out, c);
        } else if (c == ' ' && (i == 0 || i == value.size() - 1)) {
            out.append("\\s");
        } else {
            out.append(char(c));
        }
    }
    return out;
}

QByteArray TalConfigFile::escapeGroupName(const QString &name)
{
    // Blanks at the ends need no escape here, since parseHeader() cuts names at the brackets and
    // does not trim them.
    QByteArray out = escapeName(name.toUtf8(), "[]", false);
    if (out.startsWith('$')) {
        out.replace(0, 1, "\\x24");
    }
    return out;
}

// Works in one pass and does not look again at what it wrote, so \\n gives a backslash and an n,
// not a line break. A lone backslash at the end is kept.
QByteArray TalConfigFile::unescape(const QByteArray &text)
{
    if (!text.contains('\\')) {
        return text;
    }
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\\' || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        const char next = text.at(++i);
        const auto named = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                        [next](const char *escape) { return escape[1] == next; });
        if (named != std::end(kNamedEscapes)) {
            out.append((*named)[0]);
            continue;
        }
        switch (next) {
        case '\\':
            out.append('\\');
            break;
        case 's':
            out.append(' ');
            break;
        case 'x':
            // For \x41, i stands on the x; 4 * 16 + 1 is 65, the letter A, and i then skips both
            // digits. Without two hex digits the \x is put back and reading goes on after it.
            if (i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
                out.append(char(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
                i += 2;
                break;
            }
            out.append("\\x");
            break;
        default:
            // Unknown escapes, "\," among them, are kept for the layer above.
            out.append('\\').append(next);
            break;
        }
    }
    return out;
}

// The separator keeps {A, B} apart from {AB}. An empty path gives the empty key, under which group
// 0 is indexed.
QString TalConfigFile::pathKey(const QStringList &path)
{
    return path.join(QChar(0x1d));
}
