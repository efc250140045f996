#include "views/ViewFormat.h"

QSurfaceFormat viewSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    // 24 bits, as an offscreen widget buffer has them: the orthographic views order a whole
    // frame of lines by depth, and fewer levels would split it into many batches.
    format.setDepthBufferSize(24);
    return format;
}
