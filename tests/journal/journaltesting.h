#pragma once

#include <QPushButton>
#include <QString>

#include "journalframe.h"

namespace OrvaneTest {

// The frame's button with that text (mnemonic included), or null.
inline QPushButton *journalButton(Orvane::JournalFrame *frame, const QString &text)
{
    const auto buttons = frame->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

} // namespace OrvaneTest
