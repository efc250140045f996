/*
 * Sets the state, projections and camera matrices for drawing with fixed-function OpenGL. The
 * projection functions set the viewport, replace the projection matrix and leave the modelview
 * matrix selected; the camera functions then replace the modelview. Everything acts on the current
 * context, so one must be current before a call.
 */
#include "views/GlSetup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {
constexpr double kNear = 10.0;
constexpr double kFar = 5000.0;
constexpr double kOpeningDegrees = 70.0;
constexpr double kDegreesToRadians = 0.017452778;
}  // namespace

void initGlState() {
    glPolygonOffset(1.0f, 1.0f);
    // Only the offset values are prepared here; they act on fills drawn while the offset is
    // enabled.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CCW);
    glClearColor(kDefaultClear[0], kDefaultClear[1], kDefaultClear[2], 1.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glPointSize(3.0f);
    glAlphaFunc(GL_GREATER, 0.5f);
    glDepthRange(0.0, 1.0);
}

void setOrthoProjection(int width, int height, float scale) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Scale is world units per pixel: 800 pixels at scale 2 show -800 to 800.
    const double halfW = width * static_cast<double>(scale) / 2.0;
    const double halfH = height * static_cast<double>(scale) / 2.0;
    glOrtho(-halfW, halfW, -halfH, halfH, -1.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
}

void setPixelProjection(int width, int height) {
    setOrthoProjection(width, height, 1.0f);
    // The call above left the modelview selected, so this resets the modelview and keeps the new
    // projection.
    glLoadIdentity();
}

void setPerspectiveProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A height of zero counts as square, which avoids dividing by it.
    const double aspect = height == 0 ? 1.0 : static_cast<double>(width) / height;
    // Half the opening gives half the width at the near plane: tan 35 degrees times 10 is about 7,
    // and an 800 x 400 area then gets a top of about 3.5.
    const double right = std::tan(kOpeningDegrees * kDegreesToRadians / 2.0) * kNear;
    const double top = right / aspect;
    glFrustum(-right, right, -top, top, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
}

void applyOrthoCamera(const OrthoCamera& camera) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vector3 eye = camera.centre;
    const Vector3 target = eye + camera.lookDirection();
    const Vector3 up = camera.upDirection();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
}

void applyPerspectiveCamera(const PerspectiveCamera& camera) {
    Vector3 direction, up, right;
    camera.basis(direction, up, right);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vector3 eye = camera.position;
    const Vector3 target = eye + direction;
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
}
