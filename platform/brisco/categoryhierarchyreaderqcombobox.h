#pragma once

#include <QPointer>
#include <QStringList>

class QComboBox;

namespace Brisco {

// Fills a combo box with categories whose names may nest with ":"
// ("Work:Customers"). A combo box lists no tree, so every level is an entry
// of its own, indented under its parent; each entry's user-role value is
// the category's whole path. Parents that are not in the list are entered
// once for their children. The combo's previous entries are replaced.
class CategoryHierarchyReaderQComboBox
{
public:
    explicit CategoryHierarchyReaderQComboBox(QComboBox *box);

    void read(const QStringList &categories);

    static QChar separator();

private:
    QPointer<QComboBox> mBox;
};

} // namespace Brisco
