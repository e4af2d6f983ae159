#pragma once

#include <QList>
#include <QTimer>
#include <QTreeView>

class QAction;
class QMenu;
class TalDatePickerPopup;

// The tree of the to-do view: a column menu on its header, a press held
// for a second on a row expands the row's whole subtree, Tab and Backtab
// go from editable cell to editable cell, and a click on empty space
// clears the selection.
class TodoViewView : public QTreeView
{
    Q_OBJECT
public:
    explicit TodoViewView(QWidget *parent = nullptr);
    ~TodoViewView() override;

    // Whether an editor is open on index.
    bool isEditing(const QModelIndex &index) const;
    TalDatePickerPopup *startDatePopup() const;
    // The "View Columns" menu; null until the header was first asked for it.
    QMenu *headerMenu() const;
    bool isHoldTimerActive() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void toggleColumn(QAction *action);

Q_SIGNALS:
    void visibleColumnCountChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private Q_SLOTS:
    // The press was held: expands every descendant of the current row.
    void expandParent();

private:
    QMenu *mHeaderMenu = nullptr;
    QList<QAction *> mColumnActions;
    QTimer mExpandTimer;
    bool mIgnoreNextMouseRelease = false;
    TalDatePickerPopup *mStartPopup = nullptr;
};
