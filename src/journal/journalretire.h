#pragma once

class QWidget;

namespace Orvane {

// Takes a widget out of its layout and out of sight at once, silences it
// and deletes it on a later turn of the event loop. A host may remove an
// entry from inside the entry's own signal (Delete fires on press): the
// button and the frame must outlive the handler that is still running.
void retireWidget(QWidget *widget);

} // namespace Orvane
