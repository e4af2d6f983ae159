#pragma once

#include "tag.h"
#include "talcheckcombobox.h"

#include <QStringList>

namespace Aurex {

// A combo box over the tags of the open stores (fetched with a
// TagFetchJob when it is made). Checkable, it selects any number of tags;
// not checkable, it shows one tag of the selection, and choosing another
// entry replaces that one tag. Either way a selected tag the stores do not
// list (yet) is listed too, so a selection never loses a tag because the
// fetch did not know it or had not answered yet.
class TagSelectionComboBox : public Tamsel::TalCheckComboBox
{
    Q_OBJECT
public:
    explicit TagSelectionComboBox(QWidget *parent = nullptr);
    ~TagSelectionComboBox() override;

    void setSelection(const QStringList &names);
    void setSelection(const Tag::List &tags);
    QStringList selectionNames() const;
    Tag::List selection() const;

    // Whether the fetched tags have arrived.
    bool isLoaded() const;

Q_SIGNALS:
    void selectionChanged();
    void tagsLoaded();

private:
    void fill(const Tag::List &tags);
    void ensureListed(const QStringList &names);
    void applySelection();

    QStringList mSelection;
    bool mLoaded = false;
    bool mApplying = false;
};

} // namespace Aurex
