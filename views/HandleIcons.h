#pragma once
#include <QImage>

// The 32 x 32 pictures of the region handles, by their resource numbers.
enum HandleIconId : int {
    kIconSkewHandle = 172,   // edge handles while they skew, the cut line's ends and midpoint
    kIconEntityMark = 173,   // where a new entity goes
    kIconSizeHandle = 174,   // corner and edge handles
    kIconCentreHandle = 175, // the centre handle
};
constexpr int kHandleIconSide = 32;

QImage handleIconImage(int id);
