#pragma once

#include <QString>

class TalCheckableProxyModel;

namespace Orvane {

// The host's dialog that sets up the custom columns of a multi-agenda view:
// how many there are, whether they are used, and for each column a title
// and the checkable collection model whose checked calendars it shows.
class ConfigDialogInterface
{
public:
    virtual ~ConfigDialogInterface();

    virtual int numberOfColumns() const = 0;
    virtual bool useCustomColumns() const = 0;
    virtual QString columnTitle(int column) const = 0;
    // The view takes the model over (it becomes its Qt parent).
    virtual TalCheckableProxyModel *takeSelectionModel(int column) = 0;
};

} // namespace Orvane
