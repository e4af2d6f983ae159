/*
 * Turns a flat list of category paths into indented combo box entries, growing each path level by
 * level from its root and remembering the paths already entered.
 */
#include "categoryhierarchyreaderqcombobox.h"

#include <QComboBox>
#include <QSet>

namespace Brisco {

CategoryHierarchyReaderQComboBox::CategoryHierarchyReaderQComboBox(QComboBox *box)
    : mBox(box)
{
}

QChar CategoryHierarchyReaderQComboBox::separator()
{
    return QLatin1Char(':');
}

void CategoryHierarchyReaderQComboBox::read(const QStringList &categories)
{
    if (!mBox)
        return;
    mBox->clear();
    QSet<QString> entered;
    for (const QString &category : categories) {
        const QStringList parts = category.split(separator());
        QString path;
        for (qsizetype depth = 0; depth < parts.size(); ++depth) {
            path = depth == 0 ? parts.at(0) : path + separator() + parts.at(depth);
            // Whole paths are compared, not names: "Work:Customers" after "Work" adds just
            // "Customers", while a "Customers" under another parent still gets an entry.
            if (entered.contains(path))
                continue;
            entered.insert(path);
            const QString indent(int(depth) * 2, QLatin1Char(' '));
            mBox->addItem(indent + parts.at(depth), path);
        }
    }
}

} // namespace Brisco
