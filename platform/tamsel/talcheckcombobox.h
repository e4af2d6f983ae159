#pragma once

#include <QComboBox>
#include <QStringList>

namespace Tamsel {

// A combo box whose entries carry check boxes: a click in the open list
// checks or unchecks an entry and leaves the list open; the field shows the
// checked entries, joined by the separator, or its placeholder when none
// is. A combo that is made not checkable behaves as a plain combo box.
class TalCheckComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TalCheckComboBox(QWidget *parent = nullptr);
    ~TalCheckComboBox() override;

    bool isCheckable() const;
    void setCheckable(bool checkable);

    QString separator() const;
    void setSeparator(const QString &separator);

    Qt::CheckState itemCheckState(int index) const;
    void setItemCheckState(int index, Qt::CheckState state);

    // The checked entries' data of the role, in entry order.
    QStringList checkedItems(int role = Qt::DisplayRole) const;
    // Checks exactly the entries whose data of the role is in items.
    void setCheckedItems(const QStringList &items, int role = Qt::DisplayRole);
    void uncheckAll();

    void hidePopup() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // The checked entries' display texts, after every change of them.
    void checkedItemsChanged(const QStringList &items);

private:
    void prepareRows(int first, int last);
    void toggle(const QModelIndex &index);
    void updateText();

    QString mSeparator = QStringLiteral(", ");
    bool mCheckable = true;
    bool mSettingChecks = false;
};

} // namespace Tamsel
