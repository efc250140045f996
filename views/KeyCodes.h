#pragma once

class QKeyEvent;

// Virtual-key codes of the shared key-down table.
enum VirtualKey {
    kVkBack = 8, kVkTab = 9, kVkReturn = 13, kVkShift = 16, kVkControl = 17, kVkMenu = 18,
    kVkEscape = 27, kVkSpace = 32, kVkPrior = 33, kVkNext = 34, kVkEnd = 35, kVkHome = 36,
    kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkInsert = 45, kVkDelete = 46,
    kVkF1 = 112, kVkAdd = 107, kVkSubtract = 109, kVkOemPlus = 187, kVkOemComma = 188,
    kVkOemMinus = 189, kVkOemPeriod = 190, kVkOpenBracket = 219, kVkCloseBracket = 221,
};

// The virtual-key code of a Qt key event, 0 for keys without one.
int virtualKeyCode(const QKeyEvent& event);
