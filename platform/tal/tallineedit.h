#pragma once

#include <QLineEdit>

// A line edit that can show a button clearing its text, and tells how much
// of its width that button takes, so a caller can fit a placeholder or an
// elided text beside it.
class TalLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TalLineEdit(QWidget *parent = nullptr);
    explicit TalLineEdit(const QString &text, QWidget *parent = nullptr);

    // The width at the trailing end that the clear button takes; 0 when the
    // line edit has none.
    int clearButtonUsedSize() const;
};
