// Not part of the library's interface: how the folder store replaces a file.
#pragma once

#include <QByteArray>
#include <QString>

namespace Aurex {

class AtomicFile
{
public:
    // Replaces the file at path with bytes, or leaves it as it was. False,
    // with the reason in error, when it could not be replaced.
    static bool write(const QString &path, const QByteArray &bytes, QString *error);
};

} // namespace Aurex
