#include "icalscan_p.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

Scan scan(const QByteArray &original)
{
    Scan s;
    s.raw = withoutControls(original, &s.replacedControls);
    const QByteArray &input = s.raw;
    // Each kept line costs at least two bytes of input (a character and a
    // line end) and at most two more in the text (its CRLF).
    s.text.resize(2 * input.size() + 2);
    char *const out = s.text.data();
    qsizetype used = 0;
    auto put = [&](const char *data, qsizetype size) {
        std::memcpy(out + used, data, size_t(size));
        used += size;
    };
    // Growing the list of a large file's lines as they come would copy it
    // several times.
    s.lines.reserve(std::count(input.cbegin(), input.cend(), '\n') + 1);
    // Physical lines end at CRLF, LF or a lone CR.
    const char *p = input.constData();
    const char *const end = p + input.size();
    const char *nextLf = nullptr;
    for (int number = 1;; ++number) {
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
        if (!l.isEmpty() && (l[0] == ' ' || l[0] == '\t') && !s.lines.isEmpty()) {
            put(l.data() + 1, l.size() - 1);
            s.lines.last().length += l.size() - 1;
            s.lines.last().rawEnd = next - input.constData();
        } else if (!blankLine(l)) {
            if (!s.lines.isEmpty())
                put("\r\n", 2);
            s.lines.append({used, l.size(), QByteArrayView(), number, p - input.constData(), next - input.constData()});
            put(l.data(), l.size());
        }
        if (eol == end)
            break;
        p = next;
    }
    s.text.truncate(used);

    QList<Block> stack;
    auto fail = [&](const QString &message, int line) {
        s.error = QStringLiteral("line %1: %2").arg(line).arg(message);
        s.errorLine = line;
        s.blocks.clear();
        return std::move(s);
    };
    for (int i = 0; i < s.lines.size(); ++i) {
        const QByteArrayView text = s.bytes(i);
        const QByteArrayView name = s.upper(lineName(text));
        s.lines[i].name = name;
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
