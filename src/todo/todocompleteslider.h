#pragma once

#include <QSlider>

// The editor of the percent-complete cell: a slider that shows its value
// above the handle while it moves.
class TodoCompleteSlider : public QSlider
{
    Q_OBJECT
public:
    explicit TodoCompleteSlider(QWidget *parent = nullptr);

    // Where updateTip() shows its tip, in the slider's coordinates.
    QPoint tipPosition(int value) const;

public Q_SLOTS:
    void updateTip(int value);
};
