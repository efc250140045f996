#pragma once
#include "core/Vector3.h"

struct Brush;

// The part of the world the current OpenGL projection and modelview can show, for leaving out
// what would be clipped away whole. Conservative: a box is only reported hidden when every corner
// lies clearly beyond the same clip plane.
class ViewVolume {
public:
    // From the matrices current in the context.
    static ViewVolume current();

    bool mayShow(const Vector3& min, const Vector3& max) const;
    // By the brush's face points themselves (its stored bounds may lag behind an edit).
    bool mayShow(const Brush& brush) const;

private:
    double clip_[16] = {};  // projection times modelview, column-major
};
