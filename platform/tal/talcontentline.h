#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// One unfolded content line of the text form vCalendar and vCard share,
// NAME;PARAM;PARAM=VALUE:value, split into its parts. The value starts after
// the first ':' outside double quotes, so a quoted parameter may hold ':'
// and ';'. Names and parameters keep their case and a group prefix
// ("item1.EMAIL"); what a name may be is left to each reader.
struct TalContentLine {
    QByteArray name; // trimmed; empty when nothing stands before the parameters
    QList<QByteArray> params; // trimmed, empty ones left out, quotes kept
    QByteArray value; // as it stands

    // Null when the line has no ':' outside double quotes.
    static std::optional<TalContentLine> split(const QByteArray &line);

    // What a lone '=' at the very end of a quoted-printable value means: a
    // soft break left over (dropped) or a byte of the value (kept).
    enum class TrailingEquals { Keep, Drop };
    // "=XX" with two hexadecimal digits becomes that byte; anything else
    // stays as it stands.
    static QByteArray decodeQuotedPrintable(const QByteArray &in, TrailingEquals trailing);
};
