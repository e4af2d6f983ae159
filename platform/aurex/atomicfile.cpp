#include "atomicfile_p.h"

#include <QSaveFile>

namespace Aurex {

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        *error = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace Aurex
