#include "listheaderstate.h"

#include <QDataStream>
#include <QHeaderView>
#include <QList>

namespace Orvane {

namespace {

// What saveState() writes first, and its format version.
constexpr qint32 kMarker = 0xff;
constexpr qint32 kVersion = 0;

bool ok(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}

// A list of section indices: empty, or one entry per section, each section
// once (the visual and logical orders).
bool readIndexList(QDataStream &in, int sectionCount)
{
    quint32 count = 0;
    in >> count;
    if (!ok(in) || (count != 0 && count != quint32(sectionCount))) {
        return false;
    }
    QList<bool> seen(sectionCount, false);
    for (quint32 i = 0; i < count; ++i) {
        qint32 index = -1;
        in >> index;
        if (!ok(in) || index < 0 || index >= sectionCount || seen.at(index)) {
            return false;
        }
        seen[index] = true;
    }
    return true;
}

// The hidden flags: no bits, or one per section.
bool skipHiddenFlags(QDataStream &in, int sectionCount)
{
    quint32 bits = 0;
    in >> bits;
    if (!ok(in) || (bits != 0 && bits != quint32(sectionCount))) {
        return false;
    }
    const int bytes = int((bits + 7) / 8);
    return in.skipRawData(bytes) == bytes;
}

// The sizes hidden sections had, by section.
bool skipHiddenSizes(QDataStream &in, int sectionCount)
{
    quint32 count = 0;
    in >> count;
    if (!ok(in) || count > quint32(sectionCount)) {
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        qint32 section = -1;
        qint32 size = -1;
        in >> section >> size;
        if (!ok(in) || section < 0 || section >= sectionCount || size < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isReadableHeaderState(const QByteArray &state, int sectionCount)
{
    if (state.isEmpty() || sectionCount <= 0) {
        return false;
    }
    QDataStream in(state);
    // The form saveState() writes, and the one restoreState() tries first.
    in.setVersion(QDataStream::Qt_5_0);

    qint32 marker = 0;
    qint32 version = -1;
    qint32 orientation = 0;
    qint32 order = -1;
    qint32 sortSection = -2;
    bool sortShown = false;
    in >> marker >> version >> orientation >> order >> sortSection >> sortShown;
    if (!ok(in) || marker != kMarker || version != kVersion
        || (orientation != Qt::Horizontal && orientation != Qt::Vertical)
        || (order != Qt::AscendingOrder && order != Qt::DescendingOrder) || sortSection < -1
        || sortSection >= sectionCount) {
        return false;
    }
    if (!readIndexList(in, sectionCount) || !readIndexList(in, sectionCount) || !skipHiddenFlags(in, sectionCount)
        || !skipHiddenSizes(in, sectionCount)) {
        return false;
    }

    qint32 length = -1;
    qint32 savedSectionCount = 0;
    bool flags[5] = {};
    qint32 stretchSections = 0;
    qint32 contentsSections = 0;
    qint32 defaultSectionSize = 0;
    qint32 minimumSectionSize = 0;
    qint32 alignment = -1;
    qint32 resizeMode = -1;
    in >> length >> savedSectionCount;
    for (bool &flag : flags) {
        in >> flag;
    }
    in >> stretchSections >> contentsSections >> defaultSectionSize >> minimumSectionSize >> alignment >> resizeMode;
    if (!ok(in) || length < 0 || alignment < 0 || alignment > int(Qt::AlignVertical_Mask) || resizeMode < 0
        || resizeMode > QHeaderView::ResizeToContents) {
        return false;
    }

    // One record per section: its size, the number of sections it stands
    // for (always 1 since spans of sections went away) and its resize mode.
    // Their sizes must add up to the length, or the reader refuses it.
    quint32 records = 0;
    in >> records;
    if (!ok(in) || records != quint32(sectionCount)) {
        return false;
    }
    qint64 total = 0;
    for (quint32 i = 0; i < records; ++i) {
        qint32 size = -1;
        qint32 spanned = 0;
        qint32 mode = -1;
        in >> size >> spanned >> mode;
        if (!ok(in) || size < 0 || spanned != 1 || mode < 0 || mode > QHeaderView::ResizeToContents) {
            return false;
        }
        total += size;
    }
    // Later fields are optional for the reader.
    return total == length;
}

} // namespace Orvane
