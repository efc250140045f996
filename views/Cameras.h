#pragma once
#include "core/Vector3.h"

// View identifiers: the upper-case letter of the axis a view looks along.
constexpr char kViewXY = 'Z';
constexpr char kViewXZ = 'Y';
constexpr char kViewYZ = 'X';

// Each coordinate v becomes g * floor(v / g + 0.5).
Vector3 snapToGrid(const Vector3& v, float grid);

// Camera of an orthographic view: what it shows and how pixels map to world points.
struct OrthoCamera {
    static constexpr float kMinScale = 0.01f;
    static constexpr float kMaxScale = 20.0f;
    static constexpr float kZoomPerPixel = 0.02f;

    char viewId = kViewXY;
    Vector3 centre;     // world point at the middle of the client area
    float scale = 1.0f; // world units per pixel

    // Initial centre of the view of that identifier, scale 1.
    explicit OrthoCamera(char id = kViewXY);

    int rightAxis() const;  // coordinate index 0..2 shown left to right
    int upAxis() const;     // coordinate index shown bottom to top
    int depthAxis() const;  // the coordinate the view looks along
    Vector3 rightDirection() const;
    Vector3 upDirection() const;
    Vector3 lookDirection() const;

    // Client pixel to world point; depth is the coordinate along the view axis, grid the snap size.
    Vector3 screenToWorld(int x, int y, int width, int height, float depth, float grid) const;
    void worldToScreen(const Vector3& p, int width, int height, int& x, int& y) const;
    // Same, and whether the pixel lies inside the client area.
    bool worldToScreenVisible(const Vector3& p, int width, int height, int& x, int& y) const;

    // Space held: left pans (with or without right), right alone zooms. True when the camera changed.
    bool navigate(bool left, bool right, int dx, int dy);
    // The mouse wheel: the zoom of a right-button drag of `pixels` (down, positive, zooms out),
    // keeping the world point under client pixel (x, y) where it is. True when the camera changed.
    bool zoomAround(int x, int y, int width, int height, float pixels);
};

// Camera of the perspective view.
struct PerspectiveCamera {
    static constexpr float kTurnPerPixel = 0.0025f;
    static constexpr float kFullTurn = 6.2831855f;
    static constexpr float kQuarterTurn = 1.5707964f;

    Vector3 position{-256.0f, -256.0f, 256.0f};
    float yaw = 0.7853982f;  // radians
    float pitch = -0.5f;     // radians, kept within +-kQuarterTurn

    void basis(Vector3& direction, Vector3& up, Vector3& right) const;
    Vector3 direction() const;

    // Left alone looks around, both buttons move along the view, right alone slides. True when changed.
    bool navigate(bool left, bool right, int dx, int dy);
};
