#pragma once

#include <QByteArray>

namespace Orvane {

// Whether state is a header layout, as QHeaderView::saveState() writes it,
// of a table with sectionCount sections that QHeaderView::restoreState()
// reads back without harm.
//
// The stored layout comes from a settings file, which people edit and disks
// damage, and QHeaderView trusts what it reads: a count of merged sections
// makes it allocate without bound, and a layout it refuses in the older
// stream form is read again in the newer one, where a bit-array length
// taken as negative reads outside its buffer. Only layouts that read cleanly
// in the form saveState() writes, with the table's own number of sections,
// pass; anything else is left unread.
bool isReadableHeaderState(const QByteArray &state, int sectionCount);

} // namespace Orvane
