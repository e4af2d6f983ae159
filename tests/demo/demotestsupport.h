#pragma once

#include "folderstore.h"
#include "testmain.h"

namespace OrvaneDemoTest {

// Lets the store's reports reach the window, then gives the layouts they
// deferred a turn of their own.
inline void settle(Aurex::FolderStore *store)
{
    for (int i = 0; i < 100 && store->hasPendingNotifications(); ++i) {
        OrvaneTest::spinEventLoop(5);
    }
    OrvaneTest::spinEventLoop(20);
}

} // namespace OrvaneDemoTest
