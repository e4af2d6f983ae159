#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>

#include "prefs.h"

class QComboBox;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The zone picker's form: a combo box of offered zones above the chosen list
// and its four icon buttons.
class Ui_TimeScaleEditWidget
{
public:
    QVBoxLayout *vboxLayout = nullptr;
    QComboBox *zoneCombo = nullptr;
    QHBoxLayout *hboxLayout = nullptr;
    QListWidget *listWidget = nullptr;
    QVBoxLayout *vboxLayout1 = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *removeButton = nullptr;
    QSpacerItem *spacerItem = nullptr;

    void setupUi(QWidget *form);
};

namespace Ui {
class TimeScaleEditWidget : public Ui_TimeScaleEditWidget
{
};
} // namespace Ui

namespace Orvane {

// A zone id as the user reads it: the id looked up as a message of its own,
// without context, in the library's domain.
QString translatedZoneId(const QByteArray &zoneId);

// The zone a stored id names, or an invalid zone. An empty id would give
// the system zone, so only a zone whose id is the stored one counts.
QTimeZone zoneForId(const QByteArray &zoneId);

class TimeScaleConfigDialogPrivate;

// Picks the extra time zones of the time bar and their order. OK stores
// the chosen ids with Prefs::setTimeScaleTimezones and saves them; Cancel
// writes nothing. Run it through TalModal::execDialog.
class TimeScaleConfigDialog : public QDialog, private Ui::TimeScaleEditWidget
{
    Q_OBJECT
public:
    // A null prefs stands for fresh defaults.
    TimeScaleConfigDialog(const Prefs::Ptr &prefs, QWidget *parent);
    ~TimeScaleConfigDialog() override;

    // The ids of the chosen list, top to bottom.
    QStringList zones() const;

    // "Europe/Berlin (+01:00)": the translated id and the zone's offset now.
    static QString zoneDisplayText(const QByteArray &zoneId);

private:
    void addZone();
    void removeZone();
    void moveZoneUp();
    void moveZoneDown();
    // step -1 up, 1 down; the entry stays current.
    void moveCurrentZone(int step);
    void applyAndAccept();
    void updateButtons();

    std::unique_ptr<TimeScaleConfigDialogPrivate> const d;
};

} // namespace Orvane
