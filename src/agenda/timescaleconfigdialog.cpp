/*
 * Lets the user choose and order time zones, and turns stored zone ids into zones and readable
 * text. The dialog splits the known ids between a combo box of offers and a list of chosen zones.
 * Adding and removing move an entry from one to the other, with the id travelling as item data
 * beside its text. The preferences stay untouched until OK, which reads the ids back from the
 * list, stores them and then closes the dialog.
 */
#include "timescaleconfigdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

#include "stringify.h"
#include "tali18n.h"

// Each widget gets form as its parent, and the inner layouts are owned once they are added to the
// outer one, so nothing here needs deleting by hand.
void Ui_TimeScaleEditWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty()) {
        form->setObjectName(QStringLiteral("TimeScaleEditWidget"));
    }
    form->resize(400, 320);

    vboxLayout = new QVBoxLayout(form);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setContentsMargins(0, 0, 0, 0);

    zoneCombo = new QComboBox(form);
    zoneCombo->setObjectName(QStringLiteral("zoneCombo"));
    vboxLayout->addWidget(zoneCombo);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    listWidget = new QListWidget(form);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    hboxLayout->addWidget(listWidget);

    vboxLayout1 = new QVBoxLayout();
    vboxLayout1->setObjectName(QStringLiteral("vboxLayout1"));
    // Buttons are stacked in call order, so the calls below fix their order on screen. vboxLayout1
    // must exist before the first one.
    const auto makeButton = [form, this](const char *name) {
        auto *button = new QPushButton(form);
        button->setObjectName(QString::fromLatin1(name));
        vboxLayout1->addWidget(button);
        return button;
    };
    addButton = makeButton("addButton");
    upButton = makeButton("upButton");
    downButton = makeButton("downButton");
    removeButton = makeButton("removeButton");
    spacerItem = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout1->addItem(spacerItem);

    hboxLayout->addLayout(vboxLayout1);
    vboxLayout->addLayout(hboxLayout);
}

namespace Orvane {

namespace {

// The combo box holds bytes for the entries it was built with and text for
// those the list gave back; both mean the same id.
QString zoneIdOf(const QVariant &data)
{
    if (data.typeId() == QMetaType::QByteArray) {
        return QString::fromUtf8(data.toByteArray());
    }
    return data.toString();
}

struct ZoneEntry {
    QString text;
    QByteArray id;
};

} // namespace

QString translatedZoneId(const QByteArray &zoneId)
{
    // The look-up keeps a pointer to the text only for this call.
    const QByteArray text = zoneId.isNull() ? QByteArray("") : zoneId;
    return tali18nd("liborvane6", text.constData());
}

// The zone must report the very bytes it was asked for, so an id that is unknown or resolves under
// another name gives an invalid zone.
QTimeZone zoneForId(const QByteArray &zoneId)
{
    if (zoneId.isEmpty()) {
        return {};
    }
    QTimeZone zone(zoneId);
    return zone.isValid() && zone.id() == zoneId ? zone : QTimeZone();
}

class TimeScaleConfigDialogPrivate
{
public:
    TimeScaleConfigDialogPrivate(TimeScaleConfigDialog *dialog, const Prefs::Ptr &prefs)
        : q(dialog)
        , mPrefs(prefs ? prefs : Prefs::Ptr::create())
    {
    }

    TimeScaleConfigDialog *const q;
    // Shared with the caller, so OK changes the caller's own object; only null is replaced by a
    // new one.
    const Prefs::Ptr mPrefs;
};

TimeScaleConfigDialog::TimeScaleConfigDialog(const Prefs::Ptr &prefs, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<TimeScaleConfigDialogPrivate>(this, prefs))
{
    setWindowTitle(tali18ndc("liborvane6", "@title:window", "Timezone"));
    auto *mainLayout = new QVBoxLayout(this);
    setModal(true);

    auto *mainWidget = new QWidget(this);
    // The form's widgets exist only after this call, so filling and connecting them must follow
    // it.
    setupUi(mainWidget);
    mainLayout->addWidget(mainWidget);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    okButton->setDefault(true);
    okButton->setShortcut(Qt::CTRL | Qt::Key_Return);
    // Cancel reaches reject() through the box's rejected(); connecting its
    // clicked() as well would finish the dialog twice.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The box's accepted() stays unconnected: OK closes the dialog through applyAndAccept(), which
    // stores the choice first.
    connect(okButton, &QPushButton::clicked, this, &TimeScaleConfigDialog::applyAndAccept);
    mainLayout->addWidget(buttonBox);

    // The stored zones in their stored order, first occurrence winning; the
    // system zone leads unless the user already placed it.
    QStringList selected;
    for (const QString &id : d->mPrefs->timeScaleTimezones()) {
        if (!selected.contains(id)) {
            selected.append(id);
        }
    }
    const QString systemId = QString::fromUtf8(d->mPrefs->timeZone().id());
    // With Europe/Berlin as system zone and Asia/Tokyo stored twice, selected becomes Berlin,
    // Tokyo. OK then saves the system id along with the others, and the time bar skips it as a
    // repeat.
    if (!selected.contains(systemId)) {
        selected.prepend(systemId);
    }
    const QSet<QString> selectedSet(selected.cbegin(), selected.cend());

    QList<ZoneEntry> offered;
    // Ids already selected are held back, so that a zone is not offered and chosen at once.
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
        if (!selectedSet.contains(QString::fromUtf8(id))) {
            offered.append({zoneDisplayText(id), id});
        }
    }
    // The id breaks ties, so zones with equal text keep a fixed order. The texts are built
    // beforehand, which spares a look-up in each comparison.
    std::sort(offered.begin(), offered.end(), [](const ZoneEntry &a, const ZoneEntry &b) {
        if (a.text != b.text) {
            return a.text < b.text;
        }
        return a.id < b.id;
    });
    for (const ZoneEntry &entry : std::as_const(offered)) {
        zoneCombo->addItem(entry.text, entry.id);
    }
    zoneCombo->setCurrentIndex(0);

    addButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    removeButton->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    upButton->setIcon(QIcon::fromTheme(QStringLiteral("go-up")));
    downButton->setIcon(QIcon::fromTheme(QStringLiteral("go-down")));
    connect(addButton, &QPushButton::clicked, this, &TimeScaleConfigDialog::addZone);
    connect(removeButton, &QPushButton::clicked, this, &TimeScaleConfigDialog::removeZone);
    connect(upButton, &QPushButton::clicked, this, &TimeScaleConfigDialog::moveZoneUp);
    connect(downButton, &QPushButton::clicked, this, &TimeScaleConfigDialog::moveZoneDown);
    connect(listWidget, &QListWidget::currentItemChanged, this, &TimeScaleConfigDialog::updateButtons);

    // The chosen list keeps the user's order. Ids that name no zone are left
    // out, as the time bar skips them too.
    for (const QString &id : std::as_const(selected)) {
        const QByteArray bytes = id.toUtf8();
        if (!zoneForId(bytes).isValid()) {
            continue;
        }
        auto *item = new QListWidgetItem(zoneDisplayText(bytes));
        item->setData(Qt::UserRole, id);
        listWidget->addItem(item);
    }
    // No row is current after filling, so this turns remove, up and down off until one is picked.
    updateButtons();
}

TimeScaleConfigDialog::~TimeScaleConfigDialog() = default;

// Both values go into one arg() call, so a percent sign in the translated id is not taken for a
// placeholder.
QString TimeScaleConfigDialog::zoneDisplayText(const QByteArray &zoneId)
{
    return QStringLiteral("%1 (%2)").arg(translatedZoneId(zoneId),
                                         Ferrin::Stringify::tzUTCOffsetStr(QTimeZone(zoneId)));
}

QStringList TimeScaleConfigDialog::zones() const
{
    QStringList result;
    result.reserve(listWidget->count());
    for (int row = 0; row < listWidget->count(); ++row) {
        result.append(listWidget->item(row)->data(Qt::UserRole).toString());
    }
    return result;
}

void TimeScaleConfigDialog::addZone()
{
    const int index = zoneCombo->currentIndex();
    if (index < 0) {
        updateButtons();
        return;
    }
    const QString id = zoneIdOf(zoneCombo->itemData(index));
    // An id that is already in the list is not added again, and its combo entry stays.
    for (int row = 0; row < listWidget->count(); ++row) {
        if (listWidget->item(row)->data(Qt::UserRole).toString() == id) {
            return;
        }
    }
    auto *item = new QListWidgetItem(zoneCombo->itemText(index));
    item->setData(Qt::UserRole, id);
    listWidget->addItem(item);
    zoneCombo->removeItem(index);
    updateButtons();
}

void TimeScaleConfigDialog::removeZone()
{
    const int row = listWidget->currentRow();
    if (row < 0) {
        updateButtons();
        return;
    }
    // takeItem() hands over ownership, so the item is deleted below, after its text and id have
    // been copied to the combo box.
    QListWidgetItem *item = listWidget->takeItem(row);
    // The entry returns at the top rather than at its sorted place, and its id is now text instead
    // of bytes, which zoneIdOf() allows for.
    zoneCombo->insertItem(0, item->text(), item->data(Qt::UserRole).toString());
    delete item;
    updateButtons();
}

void TimeScaleConfigDialog::moveZoneUp()
{
    moveCurrentZone(-1);
}

void TimeScaleConfigDialog::moveZoneDown()
{
    moveCurrentZone(1);
}

// Takes the entry out and puts it back one place away, clamped to the shortened list. With three
// entries, moving row 2 down leaves two, clamps 3 to 2 and puts the entry back last; moving row 0
// up clamps -1 to 0.
void TimeScaleConfigDialog::moveCurrentZone(int step)
{
    const int row = listWidget->currentRow();
    if (row >= 0) {
        QListWidgetItem *item = listWidget->takeItem(row);
        const int target = std::clamp(row + step, 0, listWidget->count());
        listWidget->insertItem(target, item);
        // Taking the item out made another row current, so the moved one is selected again and can
        // be moved further.
        listWidget->setCurrentRow(std::min(target, listWidget->count() - 1));
    }
    updateButtons();
}

// With three entries, row 0 enables remove and down, row 1 all three, row 2 remove and up. The
// list's signal can arrive in the middle of an edit, so the edits call this again once they are
// done.
void TimeScaleConfigDialog::updateButtons()
{
    const int count = listWidget->count();
    const int row = listWidget->currentItem() ? listWidget->currentRow() : -1;
    removeButton->setEnabled(row >= 0);
    // Without a current entry there is nothing to move.
    upButton->setEnabled(count >= 2 && row > 0);
    downButton->setEnabled(count >= 2 && row >= 0 && row < count - 1);
}

void TimeScaleConfigDialog::applyAndAccept()
{
    // The ids must be in the preferences before writeConfig() runs.
    d->mPrefs->setTimeScaleTimezones(zones());
    d->mPrefs->writeConfig();
    accept();
}

} // namespace Orvane
