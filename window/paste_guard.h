// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A box's paste on X11, held back until the owner of the clipboard (or of the selection) has shown
// that it answers: Qt's own paste asks an owner that hangs three times, waiting 5 s for each answer
// on the window's own thread, and the window freezes meanwhile.
#pragma once

class QLineEdit;
class QMenu;

namespace bodymeasures {

// Takes over the box's three ways to paste, its Paste keys, its context menu's Paste and the middle
// click, where the window is on X11; elsewhere, and in a read-only box, Qt's own paste is left as
// it is.
void GuardPaste(QLineEdit* box);

// The box's standard context menu, with its Paste disabled, built without asking the clipboard:
// what is shown when the clipboard's owner does not answer.
QMenu* MenuWithoutClipboard(QLineEdit* box);

}  // namespace bodymeasures
