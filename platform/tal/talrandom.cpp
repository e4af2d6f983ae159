/*
 * Builds a string by drawing each character separately from a fixed alphabet.
 */
#include "talrandom.h"

#include <QRandomGenerator>

namespace TalRandom {

QString randomString(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    if (length < 1) {
        return out;
    }
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Less one for the terminating NUL: indexes run from 0 to 61.
        out.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]));
    }
    return out;
}

} // namespace TalRandom
