#include "icalscan_p.h"

#include "parallelpieces_p.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace Chronex {
namespace ICalText {

namespace {

bool nameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The white space QString::trimmed() removes, as far as it is ASCII.
bool asciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether a line holds white space only (Unicode's, as QString sees it).
bool blankLine(QByteArrayView line)
{
    for (const char c : line) {
        if (uchar(c) < 0x80 && !asciiBlank(c))
            return false;
    }
    return isAscii(line) || QString::fromUtf8(line).trimmed().isEmpty();
}

// Where a content line's value starts (after the first colon outside

} // namespace

QString nameText(QByteArrayView name)
{
    return QString::fromUtf8(name);
}

bool validName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (!nameChar(c))
            return false;
    }
    return true;
}

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

qsizetype valueIndex(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype j = 0; j < line.size(); ++j) {
        if (line[j] == '"')
            quoted = !quoted;
        else if (line[j] == ':' && !quoted)
            return j + 1;
    }
    return -1;
}

QString valueOf(QByteArrayView line)
{
    const qsizetype v = valueIndex(line);
    return v < 0 ? QString() : QString::fromUtf8(line.sliced(v));
}

namespace {

// The name of a content line as written, or an empty view when it is not
// one: letters, digits and dashes up to the parameters or the value. A value
// must follow the parameters; the name holds neither quotes nor colons, so
// the first colon outside quotes after it ends the parameters.
QByteArrayView lineName(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && nameChar(line[i]))
        ++i;
    if (i == 0 || i == line.size())
        return QByteArrayView();
    if (line[i] == ':')
        return line.first(i);
    if (line[i] != ';' || valueIndex(line.sliced(i)) < 0)
        return QByteArrayView();
    return line.first(i);
}

// The component a BEGIN or END line names, trimmed and in upper case as
// QString would make it; plain ASCII, as in every real file, needs no
// conversion.
QByteArrayView componentName(Scan &s, QByteArrayView line)
{
    QByteArrayView value = line.sliced(valueIndex(line));
    if (isAscii(value)) {
        while (!value.isEmpty() && asciiBlank(value.front()))
            value = value.sliced(1);
        while (!value.isEmpty() && asciiBlank(value.back()))
            value.chop(1);
        return s.upper(value);
    }
    s.names.append(QString::fromUtf8(value).trimmed().toUpper().toUtf8());
    return s.names.last();
}

constexpr int MaxNesting = 16;

} // namespace

namespace {

bool isControl(char c)
{
    return uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
}

// The input with every control character but tab and line breaks replaced
// by U+FFFD; numbers gets the line of each.
QByteArray withoutControls(const QByteArray &input, QList<int> *numbers)
{
    const auto first = std::find_if(input.cbegin(), input.cend(), isControl);
    if (first == input.cend())
        return input;
    QByteArray out;
    out.reserve(input.size() + 16);
    int line = 1;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (c == '\n' || (c == '\r' && (i + 1 == input.size() || input[i + 1] != '\n')))
            ++line;
        if (isControl(c)) {
            out += "\xEF\xBF\xBD";
            if (numbers->isEmpty() || numbers->last() != line)
                numbers->append(line);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

namespace {

// A large text is cut into pieces of about this size, more than there are
// threads, so that one the machine holds back delays the others little;
// one of fewer than kMinPieces is scanned on one thread, as starting others
// would cost more than it saves.
constexpr qsizetype kBytesPerPiece = 64 * 1024;
constexpr qsizetype kMinPieces = 4;
constexpr qsizetype kMaxPieces = 64;

// What a piece of the text holds, and where it goes in the whole.
struct Piece {
    QByteArray text;
    QList<ContentLine> lines;
    int nextNumber = 0;
    qsizetype textAt = 0;
    qsizetype lineAt = 0;
    int numberAt = 0;
    QList<QByteArray> names;
};

// The content lines of the physical lines in input [from, to), unfolded
// into text (joined by CRLF) with their offsets in it; raw positions are
// those in input, line numbers count from 1 at from. Returns the number
// the line after the last would have.
int scanLines(const QByteArray &input, qsizetype from, qsizetype to, Piece *piece)
{
    QByteArray *const text = &piece->text;
    QList<ContentLine> *const lines = &piece->lines;
    // Each kept line costs at least two bytes of input (a character and a
    // line end) and at most two more in the text (its CRLF).
    text->resize(2 * (to - from) + 2);
    char *const out = text->data();
    qsizetype used = 0;
    auto put = [&](const char *data, qsizetype size) {
        std::memcpy(out + used, data, size_t(size));
        used += size;
    };
    const char *const base = input.constData();
    const char *p = base + from;
    const char *const end = base + to;
    // Growing the list of a large file's lines as they come would copy it
    // several times.
    lines->reserve(std::count(p, end, '\n') + 1);
    // Physical lines end at CRLF, LF or a lone CR.
    const char *nextLf = nullptr;
    int number = 1;
    for (;; ++number) {
        if (nextLf < p) {
            nextLf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!nextLf)
                nextLf = end;
        }
        const char *eol = nextLf;
        if (const void *cr = std::memchr(p, '\r', size_t(eol - p)))
            eol = static_cast<const char *>(cr);
        const QByteArrayView l(p, eol - p);
        const char *const next = eol == end ? end : eol + (*eol == '\r' && eol + 1 < end && eol[1] == '\n' ? 2 : 1);
        if (!l.isEmpty() && (l[0] == ' ' || l[0] == '\t') && !lines->isEmpty()) {
            put(l.data() + 1, l.size() - 1);
            lines->last().length += l.size() - 1;
            lines->last().rawEnd = next - base;
        } else if (!blankLine(l)) {
            if (!lines->isEmpty())
                put("\r\n", 2);
            lines->append({used, l.size(), QByteArrayView(), number, p - base, next - base});
            put(l.data(), l.size());
        }
        if (eol == end)
            break;
        p = next;
    }
    text->truncate(used);
    return number;
}

// Where the text may be cut into pieces scanned apart: after a line feed,
// before a line that starts with a name character, so that it is neither
// a continuation nor blank and begins a content line of its own whichever
// piece it is in.
QList<qsizetype> cuts(const QByteArray &input, int pieces)
{
    QList<qsizetype> at{0};
    const qsizetype n = input.size();
    for (int k = 1; k < pieces; ++k) {
        qsizetype i = std::max(at.last() + 1, n * k / pieces);
        for (; i < n; ++i) {
            if (input[i - 1] == '\n' && nameChar(input[i]))
                break;
        }
        if (i >= n)
            break;
        at.append(i);
    }
    at.append(n);
    return at;
}

// The upper-case name of every line in [first, last) of s; copies made
// for names not written in upper case go to names.
void nameLines(Scan &s, qsizetype first, qsizetype last, QList<QByteArray> *names)
{
    for (qsizetype i = first; i < last; ++i) {
        QByteArrayView name = lineName(s.bytes(int(i)));
        for (const char c : name) {
            if (c >= 'a' && c <= 'z') {
                names->append(name.toByteArray().toUpper());
                name = names->last();
                break;
            }
        }
        s.lines[i].name = name;
    }
}

// The pieces' lines, one after the other in s, as one pass would have made
// them.
void join(Scan &s, std::vector<Piece> &parts)
{
    qsizetype textSize = 0;
    qsizetype lineCount = 0;
    int number = 0;
    for (Piece &part : parts) {
        if (!part.lines.isEmpty() && lineCount > 0)
            textSize += 2;
        part.textAt = textSize;
        part.lineAt = lineCount;
        part.numberAt = number;
        textSize += part.text.size();
        lineCount += part.lines.size();
        // The number after a piece's last line is that of the next piece's
        // first.
        number += part.nextNumber - 1;
    }
    s.text.resize(textSize);
    s.lines.resize(lineCount);
    forPieces(qsizetype(parts.size()), 2, [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            Piece &part = parts[size_t(k)];
            const qsizetype count = part.lines.size();
            if (count == 0)
                continue;
            if (part.lineAt > 0)
                std::memcpy(s.text.data() + part.textAt - 2, "\r\n", 2);
            std::memcpy(s.text.data() + part.textAt, part.text.constData(), size_t(part.text.size()));
            for (qsizetype i = 0; i < count; ++i) {
                ContentLine &line = s.lines[part.lineAt + i];
                line = part.lines[i];
                line.offset += part.textAt;
                line.number += part.numberAt;
            }
            part.text = QByteArray();
            part.lines = QList<ContentLine>();
            nameLines(s, part.lineAt, part.lineAt + count, &part.names);
        }
    });
    for (Piece &part : parts)
        s.names.append(std::move(part.names));
}

} // namespace

Scan scan(const QByteArray &original, int pieces)
{
    Scan s;
    if (pieces <= 0) {
        pieces = int(std::min(original.size() / kBytesPerPiece, kMaxPieces));
        if (pieces < kMinPieces)
            pieces = 1;
    }
    const QList<qsizetype> at = pieces > 1 ? cuts(original, pieces) : QList<qsizetype>{0, original.size()};
    bool scanned = false;
    if (at.size() > 2) {
        // A large text is scanned in pieces on several threads, then joined:
        // the result is the one a single pass gives. A text with control
        // characters is scanned again in one pass once they are replaced.
        s.raw = original;
        std::vector<Piece> parts(size_t(at.size() - 1));
        std::atomic<bool> controls{false};
        forPieces(qsizetype(parts.size()), 2, [&](qsizetype from, qsizetype to) {
            for (qsizetype k = from; k < to; ++k) {
                const char *const begin = original.constData();
                if (std::any_of(begin + at[k], begin + at[k + 1], isControl))
                    controls = true;
                else
                    parts[size_t(k)].nextNumber = scanLines(original, at[k], at[k + 1], &parts[size_t(k)]);
            }
        });
        if (!controls) {
            join(s, parts);
            scanned = true;
        }
    }
    if (!scanned) {
        s.raw = withoutControls(original, &s.replacedControls);
        Piece all;
        scanLines(s.raw, 0, s.raw.size(), &all);
        s.text = std::move(all.text);
        s.lines = std::move(all.lines);
        nameLines(s, 0, s.lines.size(), &s.names);
    }
    QList<Block> stack;
    // The lines after the one at fault are left without a name, as they
    // were never read.
    int i = 0;
    auto fail = [&](const QString &message, int line) {
        s.error = QStringLiteral("line %1: %2").arg(line).arg(message);
        s.errorLine = line;
        s.blocks.clear();
        for (int j = i + 1; j < s.lines.size(); ++j)
            s.lines[j].name = QByteArrayView();
        return std::move(s);
    };
    for (; i < s.lines.size(); ++i) {
        const QByteArrayView text = s.bytes(i);
        const QByteArrayView name = s.lines[i].name;
        const int number = s.lines[i].number;
        if (name.isEmpty())
            return fail(QStringLiteral("not an iCalendar line: \"%1\"").arg(s.lineText(i).left(60)), number);
        if (name == "BEGIN") {
            const QByteArrayView comp = componentName(s, text);
            if (!validName(comp))
                return fail(QStringLiteral("BEGIN without a component name"), number);
            // Real calendars nest three deep (VCALENDAR, VEVENT, VALARM).
            if (stack.size() >= MaxNesting)
                return fail(QStringLiteral("components nested too deeply"), number);
            Block b;
            b.name = comp;
            b.begin = i;
            stack.append(std::move(b));
        } else if (name == "END") {
            const QByteArrayView comp = componentName(s, text);
            if (stack.isEmpty())
                return fail(QStringLiteral("END:%1 without a matching BEGIN").arg(nameText(comp)), number);
            if (stack.last().name != comp)
                return fail(
                    QStringLiteral("END:%1 where END:%2 was expected").arg(nameText(comp), nameText(stack.last().name)),
                    number);
            Block b = stack.takeLast();
            b.end = i;
            if (stack.isEmpty())
                s.blocks.append(std::move(b));
            else
                stack.last().children.append(std::move(b));
        } else if (stack.isEmpty()) {
            return fail(QStringLiteral("property %1 outside of any component").arg(nameText(name)), number);
        }
    }
    if (!stack.isEmpty()) {
        const ContentLine &open = s.lines[stack.last().begin];
        return fail(QStringLiteral("component %1 is never closed (END:%1 missing)").arg(nameText(stack.last().name)),
                    open.number);
    }
    if (s.blocks.isEmpty())
        return fail(QStringLiteral("no iCalendar data"), 1);
    return s;
}

QByteArray withCrlf(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray fold(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    int col = 0;
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const bool continuation = (uchar(c) & 0xC0) == 0x80;
        if (col >= 74 && !continuation) {
            out += "\r\n ";
            col = 1;
        }
        out += c;
        ++col;
    }
    return out + "\r\n";
}

} // namespace ICalText
} // namespace Chronex
