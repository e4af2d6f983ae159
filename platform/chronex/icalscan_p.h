// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: the iCalendar reader's and writer's
// view of a text's own structure, private to this folder.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace Chronex {
namespace ICalText {

// --- the text's own structure ---------------------------------------------
//
// libical reports neither line numbers nor properties it does not know, so
// the text is first read here: unfolded into content lines with their line
// numbers and grouped into components. This gives the errors their lines
// and keeps the exact text of everything this layer does not interpret.
//
// The scan works on the UTF-8 bytes that libical reads anyway. The unfolded
// lines lie one after the other in one buffer, joined by CRLF, so the text
// of a component is a slice of that buffer, and a line becomes a QString
// only when it is kept or named in a message. A file of many thousand
// events is read without a separate allocation per line.

struct ContentLine {
    qsizetype offset = 0; // in Scan::text
    qsizetype length = 0;
    QByteArrayView name; // upper-case
    int number = 0;
    // The line as it stood, folded, with its line break: [rawBegin, rawEnd)
    // of Scan::raw.
    qsizetype rawBegin = 0;
    qsizetype rawEnd = 0;
};

struct Block {
    QByteArrayView name; // upper-case component name
    int begin = 0; // index of the BEGIN line
    int end = 0; // index of the END line
    QList<Block> children;
};

// The names and blocks point into the scan's own buffers: a scan is moved,
// never copied.
struct Scan {
    Scan() = default;
    Scan(Scan &&) = default;
    Scan &operator=(Scan &&) = default;
    Scan(const Scan &) = delete;
    Scan &operator=(const Scan &) = delete;

    QByteArray raw; // the text scanned (control characters replaced)
    QByteArray text; // the unfolded lines, joined by CRLF
    QList<ContentLine> lines;
    QList<Block> blocks; // top level
    QString error;
    int errorLine = 0;
    // Upper-case copies of names that were not written in upper case.
    QList<QByteArray> names;

    QByteArrayView bytes(int line) const { return QByteArrayView(text).sliced(lines[line].offset, lines[line].length); }
    QString lineText(int line) const { return QString::fromUtf8(bytes(line)); }
    // The lines first ... last joined by CRLF.
    QByteArrayView range(int first, int last) const
    {
        const qsizetype from = lines[first].offset;
        return QByteArrayView(text).sliced(from, lines[last].offset + lines[last].length - from);
    }
    QString blockText(const Block &b) const { return QString::fromUtf8(range(b.begin, b.end)); }
    // The lines first ... last exactly as they stood, folding and line
    // breaks included.
    QByteArrayView rawRange(int first, int last) const
    {
        return QByteArrayView(raw).sliced(lines[first].rawBegin, lines[last].rawEnd - lines[first].rawBegin);
    }
    // Control characters replaced in the text (their line numbers), see scan().
    QList<int> replacedControls;

    QByteArrayView upper(QByteArrayView name)
    {
        for (const char c : name) {
            if (c >= 'a' && c <= 'z') {
                names.append(name.toByteArray().toUpper());
                return names.last();
            }
        }
        return name;
    }
};

QString nameText(QByteArrayView name);
bool validName(QByteArrayView name);
bool isAscii(QByteArrayView text);
// Where a content line's value starts (after the first colon outside
// quotes); -1 when it has none.
qsizetype valueIndex(QByteArrayView line);
QString valueOf(QByteArrayView line);

// The text split into content lines and components; error set (and no
// blocks) when it is not iCalendar. Control characters other than tab
// (libical stops at a NUL and drops the others when writing, so a uid
// would change on the first save) are replaced by U+FFFD everywhere, the
// same for every text; replacedControls lists their lines. A large text is
// scanned in up to pieces parts on several threads (0: as many as its size
// calls for), with the same result.
Scan scan(const QByteArray &input, int pieces = 0);

// Calls f with the index of every property line directly inside a block
// (not in its children).
template<typename F> void forOwnLines(const Block &b, F f)
{
    int i = b.begin + 1;
    for (const Block &child : b.children) {
        for (; i < child.begin; ++i)
            f(i);
        i = child.end + 1;
    }
    for (; i < b.end; ++i)
        f(i);
}

// The text with every line break (LF or a lone CR) written as CRLF, as
// iCalendar has it; folding stays as it is.
QByteArray withCrlf(QByteArrayView text);

// Folds a content line at 75 octets without splitting a UTF-8 sequence.
QByteArray fold(const QString &line);

} // namespace ICalText
} // namespace Chronex
