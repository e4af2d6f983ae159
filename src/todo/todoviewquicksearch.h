#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;

namespace Aurex {
class TagSelectionComboBox;
}
namespace Tamsel {
class TalCheckComboBox;
}

// The bar above the to-do tree: filters by summary text, by tags and by
// priorities.
class TodoViewQuickSearch : public QWidget
{
    Q_OBJECT
public:
    explicit TodoViewQuickSearch(QWidget *parent = nullptr);
    ~TodoViewQuickSearch() override;

    QLineEdit *searchLine() const;
    Aurex::TagSelectionComboBox *tagCombo() const;
    Tamsel::TalCheckComboBox *priorityCombo() const;

    // The priority combo's entries, highest priority after "unspecified";
    // each entry's user-role value is its text.
    static QStringList priorityLabels();

public Q_SLOTS:
    // No search text, no tag and no priority filter.
    void reset();

Q_SIGNALS:
    void searchTextChanged(const QString &text);
    void filterCategoryChanged(const QStringList &tags);
    void filterPriorityChanged(const QStringList &priorities);

private:
    QLineEdit *mSearchLine;
    Aurex::TagSelectionComboBox *mTagCombo;
    Tamsel::TalCheckComboBox *mPriorityCombo;
};
