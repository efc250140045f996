#pragma once

class Selection;

// Cuts off every edge of every selected brush with a plane parallel to the edge, depth units
// inside it towards the brush centre. A depth that is not positive, or one so large that nothing
// of the brush would be left, leaves the brush as it is.
void smoothSelection(Selection& selection, float depth);
