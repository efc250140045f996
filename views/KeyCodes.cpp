/*
 * Translates Qt key events into virtual-key codes: runs of consecutive keys by arithmetic, the
 * rest through a switch. The keypad modifier matters only for plus and minus.
 */
#include "views/KeyCodes.h"

#include <QKeyEvent>

int virtualKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Qt reports letters by their capital whether or not Shift is held, so both cases of C give
    // 67.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    // Keypad digits arrive here as well and share the codes of the digit row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    // Both ranges are consecutive: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kVkF1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return kVkBack;
        case Qt::Key_Tab: return kVkTab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return kVkReturn;
        case Qt::Key_Shift: return kVkShift;
        case Qt::Key_Control: return kVkControl;
        case Qt::Key_Alt: return kVkMenu;
        case Qt::Key_Escape: return kVkEscape;
        case Qt::Key_Space: return kVkSpace;
        case Qt::Key_PageUp: return kVkPrior;
        case Qt::Key_PageDown: return kVkNext;
        case Qt::Key_End: return kVkEnd;
        case Qt::Key_Home: return kVkHome;
        case Qt::Key_Left: return kVkLeft;
        case Qt::Key_Up: return kVkUp;
        case Qt::Key_Right: return kVkRight;
        case Qt::Key_Down: return kVkDown;
        case Qt::Key_Insert: return kVkInsert;
        case Qt::Key_Delete: return kVkDelete;
        // Keypad plus gives 107; any other plus gives 187, the same as the equals sign, which
        // shares its key on a US layout.
        case Qt::Key_Plus: return keypad ? kVkAdd : kVkOemPlus;
        case Qt::Key_Equal: return kVkOemPlus;
        case Qt::Key_Minus: return keypad ? kVkSubtract : kVkOemMinus;
        case Qt::Key_Comma: return kVkOemComma;
        case Qt::Key_Period: return kVkOemPeriod;
        case Qt::Key_BracketLeft: return kVkOpenBracket;
        case Qt::Key_BracketRight: return kVkCloseBracket;
        default: return 0;
    }
}
