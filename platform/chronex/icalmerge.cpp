/*
 * Merges three texts of one component by comparing what the writer made of it when read with what
 * it makes now, and choosing between source text and new text for each name. Each text is scanned,
 * and its lines and nested blocks are grouped by name. A merger then walks the source's names
 * first and those new in the current text after them, calling itself for changed nested blocks.
 * Groups and line parts are views or pointers into the scans, so the scans must outlive the whole
 * merge. A separate function collects the time zone ids a text names.
 */
#include "icalmerge_p.h"

#include "icalscan_p.h"

#include <QList>

#include <utility>

namespace Chronex {
namespace ICalText {

namespace {

struct LineParts {
    QByteArrayView name;
    QList<QByteArrayView> parameters; // "NAME=value", as written
    QByteArrayView value;
};

// Splits at semicolons outside quotes, so DTSTART;TZID="A;B":20200102T030405 has one parameter,
// TZID="A;B". A line without a value becomes a bare name. The parts point into the line's own
// bytes.
LineParts partsOf(QByteArrayView line)
{
    LineParts parts;
    const qsizetype v = valueIndex(line);
    if (v < 0) {
        parts.name = line;
        return parts;
    }
    parts.value = line.sliced(v);
    const QByteArrayView head = line.first(v - 1);
    bool quoted = false;
    qsizetype from = 0;
    // Runs one step past the end so that the last part, which no semicolon follows, is taken too.
    for (qsizetype i = 0; i <= head.size(); ++i) {
        if (i < head.size() && head[i] == '"')
            quoted = !quoted;
        if (i == head.size() || (head[i] == ';' && !quoted)) {
            const QByteArrayView part = head.sliced(from, i - from);
            if (from == 0)
                parts.name = part;
            else if (!part.isEmpty())
                parts.parameters.append(part);
            from = i + 1;
        }
    }
    return parts;
}

// Upper case makes later comparisons ignore how the file spelled the name; a parameter without an
// equals sign is all name.
QByteArray parameterName(QByteArrayView parameter)
{
    const qsizetype eq = parameter.indexOf('=');
    return (eq < 0 ? parameter : parameter.first(eq)).toByteArray().toUpper();
}

bool hasParameter(const LineParts &parts, const QByteArray &name)
{
    for (QByteArrayView p : parts.parameters) {
        if (parameterName(p) == name)
            return true;
    }
    return false;
}

// Names (upper case) with the lines or blocks of each, in the order of
// their first appearance.
template<typename T> using Groups = QList<std::pair<QByteArrayView, QList<T>>>;

// The reference points into the list and may dangle once another group is appended, so use it at
// once.
template<typename T> QList<T> &groupOf(Groups<T> &groups, QByteArrayView name)
{
    for (auto &g : groups) {
        if (g.first == name)
            return g.second;
    }
    groups.append({name, {}});
    return groups.last().second;
}

// A missing name gives an empty list, which lets the caller treat added, removed and unknown names
// by comparing lists alone.
template<typename T> QList<T> groupNamed(const Groups<T> &groups, QByteArrayView name)
{
    for (const auto &g : groups) {
        if (g.first == name)
            return g.second;
    }
    return {};
}

Groups<int> propertyGroups(const Scan &s, const Block &b)
{
    Groups<int> groups;
    forOwnLines(b, [&](int i) { groupOf(groups, s.lines[i].name).append(i); });
    return groups;
}

Groups<const Block *> childGroups(const Block &b)
{
    Groups<const Block *> groups;
    for (const Block &child : b.children)
        groupOf(groups, child.name).append(&child);
    return groups;
}

template<typename T> QList<QByteArrayView> names(const Groups<T> &first, const Groups<T> &second)
{
    QList<QByteArrayView> out;
    for (const auto &g : first)
        out.append(g.first);
    for (const auto &g : second) {
        if (!out.contains(g.first))
            out.append(g.first);
    }
    return out;
}

class Merger
{
public:
    Merger(const Scan &source, const Scan &asRead, const Scan &current)
        : o(source)
        , r(asRead)
        , c(current)
    {
    }

    void component(const Block &ob, const Block &rb, const Block &cb);

    QByteArray out;
    // Set by any change except one of DTSTAMP; while it stays false, the text gathered in out is
    // discarded.
    bool differs = false;

private:
    void raw(const Scan &s, int first, int last)
    {
        const QByteArrayView text = s.rawRange(first, last);
        out += text;
        // The last line of a text may lack its line break; without one, the next piece would run
        // into it.
        if (!text.endsWith('\n') && !text.endsWith('\r'))
            out += "\r\n";
    }
    // The first list indexes the text as read, the second the current one. Lines are compared by
    // position, so a mere reordering counts as a change.
    bool sameLines(const QList<int> &a, const QList<int> &b) const
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (r.bytes(a[i]) != c.bytes(b[i]))
                return false;
        }
        return true;
    }
    bool sameBlocks(const QList<const Block *> &a, const QList<const Block *> &b) const
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (r.range(a[i]->begin, a[i]->end) != c.range(b[i]->begin, b[i]->end))
                return false;
        }
        return true;
    }
    void rewritten(int line, int sourceLine, int readLine);

    const Scan &o;
    const Scan &r;
    const Scan &c;
};

// A line of the current text, with the parameters its source line had that
// the writer does not write for it.
void Merger::rewritten(int line, int sourceLine, int readLine)
{
    const QByteArrayView text = c.bytes(line);
    if (sourceLine < 0) {
        raw(c, line, line);
        return;
    }
    const LineParts now = partsOf(text);
    const LineParts before = partsOf(o.bytes(sourceLine));
    const LineParts written = partsOf(r.bytes(readLine));
    QList<QByteArrayView> kept;
    for (QByteArrayView p : before.parameters) {
        const QByteArray n = parameterName(p);
        // A parameter the writer gave before but not now was removed by the model and must not
        // return. One it never gave is kept: SUMMARY;LANGUAGE=de:Alt, written as SUMMARY:Alt and
        // now SUMMARY:Neu, becomes SUMMARY;LANGUAGE=de:Neu.
        if (!hasParameter(written, n) && !hasParameter(now, n))
            kept.append(p);
    }
    if (kept.isEmpty()) {
        raw(c, line, line);
        return;
    }
    QByteArray merged = now.name.toByteArray();
    for (QByteArrayView p : now.parameters)
        merged += ';' + p.toByteArray();
    for (QByteArrayView p : std::as_const(kept))
        merged += ';' + p.toByteArray();
    merged += ':' + now.value.toByteArray();
    out += fold(QString::fromUtf8(merged));
}

void Merger::component(const Block &ob, const Block &rb, const Block &cb)
{
    raw(o, ob.begin, ob.begin);
    const Groups<int> op = propertyGroups(o, ob);
    const Groups<int> rp = propertyGroups(r, rb);
    const Groups<int> cp = propertyGroups(c, cb);
    for (QByteArrayView name : names(op, cp)) {
        const QList<int> ol = groupNamed(op, name);
        const QList<int> rl = groupNamed(rp, name);
        const QList<int> cl = groupNamed(cp, name);
        if (name == "DTSTAMP") {
            // The time of the last change: the writer's, where it gives one.
            for (int i : cl)
                raw(c, i, i);
            if (cl.isEmpty())
                for (int i : ol)
                    raw(o, i, i);
            continue;
        }
        // Two empty lists are equal as well, which is how properties the writer never writes stay
        // in the result.
        if (sameLines(rl, cl)) {
            for (int i : ol)
                raw(o, i, i);
            continue;
        }
        differs = true;
        // Only with equal counts does position k mean the same line in the source and in the text
        // as read. With three source lines written as two, the new lines go out without source
        // parameters.
        const bool paired = ol.size() == rl.size();
        // With no current lines nothing is written, which is how a removed property disappears.
        for (int k = 0; k < cl.size(); ++k)
            rewritten(cl[k], paired && k < ol.size() ? ol[k] : -1, paired && k < rl.size() ? rl[k] : -1);
    }

    const Groups<const Block *> oc = childGroups(ob);
    const Groups<const Block *> rc = childGroups(rb);
    const Groups<const Block *> cc = childGroups(cb);
    for (QByteArrayView name : names(oc, cc)) {
        const QList<const Block *> ol = groupNamed(oc, name);
        const QList<const Block *> rl = groupNamed(rc, name);
        const QList<const Block *> cl = groupNamed(cc, name);
        if (sameBlocks(rl, cl)) {
            for (const Block *b : ol)
                raw(o, b->begin, b->end);
            continue;
        }
        differs = true;
        const bool paired = ol.size() == rl.size();
        for (int k = 0; k < cl.size(); ++k) {
            // Descending into the block, rather than copying the new one, keeps the lines of a
            // changed alarm that the writer does not know.
            if (paired && k < ol.size())
                component(*ol[k], *rl[k], *cl[k]);
            else
                raw(c, cl[k]->begin, cl[k]->end);
        }
    }
    raw(o, ob.end, ob.end);
}

} // namespace

QByteArray mergeComponent(const QByteArray &source, const QByteArray &asRead, const QByteArray &current)
{
    const Scan o = scan(source);
    const Scan r = scan(asRead);
    const Scan c = scan(current);
    // Each text must hold exactly one outer block, since only the first is merged, and the source
    // and current blocks must have the same name.
    if (o.blocks.size() != 1 || r.blocks.size() != 1 || c.blocks.size() != 1 || o.blocks[0].name != c.blocks[0].name)
        return QByteArray();
    Merger m(o, r, c);
    m.component(o.blocks[0], r.blocks[0], c.blocks[0]);
    return m.differs ? m.out : source;
}

QList<QByteArray> tzidsUsed(const QByteArray &text)
{
    QList<QByteArray> out;
    if (!text.contains("TZID") && !text.contains("tzid") && !text.contains("Tzid"))
        return out;
    const Scan s = scan(text);
    for (int i = 0; i < s.lines.size(); ++i) {
        for (QByteArrayView p : partsOf(s.bytes(i)).parameters) {
            if (parameterName(p) != "TZID")
                continue;
            QByteArrayView v = p.sliced(p.indexOf('=') + 1);
            // Without its quotes, TZID="Europe/Berlin" counts as the same id as TZID=Europe/Berlin
            // and is listed once.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.sliced(1, v.size() - 2);
            if (!out.contains(v))
                out.append(v.toByteArray());
        }
    }
    return out;
}

} // namespace ICalText
} // namespace Chronex
