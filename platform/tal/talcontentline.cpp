/*
 * Cuts a content line at its first unquoted colon, then divides the part before it at unquoted
 * semicolons. Decoding is a separate step: split returns the value raw, and a caller that knows it
 * to be quoted-printable passes it on to decodeQuotedPrintable.
 */
#include "talcontentline.h"

std::optional<TalContentLine> TalContentLine::split(const QByteArray &line)
{
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"') {
            quoted = !quoted;
        } else if (line.at(i) == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0) {
        return std::nullopt;
    }
    TalContentLine parts;
    bool first = true;
    qsizetype start = 0;
    quoted = false;
    // The loop includes the colon, which closes the last piece as a ';' would. The line
    // A;B="x;y":z gives the name A, one parameter B="x;y" and the value z.
    for (qsizetype i = 0; i <= colon; ++i) {
        if (i < colon && line.at(i) == '"') {
            quoted = !quoted;
        }
        if (i == colon || (line.at(i) == ';' && !quoted)) {
            const QByteArray piece = line.mid(start, i - start).trimmed();
            if (first) {
                parts.name = piece;
                first = false;
            } else if (!piece.isEmpty()) {
                parts.params.append(piece);
            }
            start = i + 1;
        }
    }
    parts.value = line.mid(colon + 1);
    return parts;
}

QByteArray TalContentLine::decodeQuotedPrintable(const QByteArray &in, TrailingEquals trailing)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                // Together with the loop's own step this passes the whole sequence, so a decoded
                // '=' is not looked at again: "=3D41" gives "=41", not "A".
                i += 2;
                continue;
            }
        }
        if (c == '=' && i == in.size() - 1 && trailing == TrailingEquals::Drop) {
            continue;
        }
        out.append(c);
    }
    return out;
}
