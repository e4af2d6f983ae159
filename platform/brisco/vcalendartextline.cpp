/*
 * Cuts one content line into name, parameters and raw value at the first colon outside double
 * quotes; a line without such a colon gives nullopt.
 */
#include "vcalendartextline.h"

namespace Brisco {

std::optional<VCalendarTextLine> VCalendarTextLine::split(const QByteArray &line)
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
    VCalendarTextLine parts;
    bool first = true;
    qsizetype start = 0;
    quoted = false;
    for (qsizetype i = 0; i <= colon; ++i) {
        if (i < colon && line.at(i) == '"') {
            quoted = !quoted;
        }
        // The colon ends the last piece, so "A;B=1:x" gives the name "A", the parameter "B=1" and
        // the value "x". Semicolons inside quotes do not split.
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

} // namespace Brisco
