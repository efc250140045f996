#pragma once
#include <QIcon>

// The 16-pixel pictures of the button bar, drawn here. The selection-kind button shows picture
// 0 (vertices), 1 (triangles), 2 (objects) or 3 (edges) of its list.
QIcon workModePicture(int mode);
QIcon selectionKindPicture(int picture);
int selectionKindPictureIndex(int kind);
QIcon brushToMeshPicture();
QIcon patchToMeshPicture();
