#pragma once
#include <QImage>
#include <string>

// The 32 x 32 picture a view shows in its lower-left corner: its title on a framed tile.
QImage cornerIconImage(const std::string& title);
// Uploads an image as a plain (unmipmapped) RGBA texture in the current context; 0 on failure.
unsigned int uploadIconTexture(const QImage& image);
// Draws a texture over client pixels (x, y) to (x + w, y + h) under the pixel projection, with alpha test.
void drawClientImage(unsigned int texture, int clientWidth, int clientHeight, int x, int y, int w, int h);
