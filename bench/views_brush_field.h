#pragma once
#include <cstdio>
#include <string>

// Map text of a world entity holding `count` boxes of 64 units, 80 apart, `perRow` to a row, with
// heights lowest, lowest + 16, ... over `heights` steps; every face of box i names texture(i).
template <typename TextureOf>
std::string brushFieldMap(int count, int perRow, float lowest, int heights, TextureOf texture) {
    std::string text = "{\n\"classname\" \"worldspawn\"\n";
    char line[512];
    for (int i = 0; i < count; ++i) {
        const float x0 = static_cast<float>((i % perRow) * 80), y0 = static_cast<float>((i / perRow) * 80), z0 = 0;
        const float x1 = x0 + 64, y1 = y0 + 64, z1 = lowest + static_cast<float>(i % heights) * 16;
        const float p[6][9] = {
            {x0, y0, z1, x0, y1, z1, x1, y0, z1}, {x0, y0, z0, x1, y0, z0, x0, y1, z0},
            {x0, y0, z0, x0, y0, z1, x1, y0, z0}, {x0, y1, z0, x1, y1, z0, x0, y1, z1},
            {x0, y0, z0, x0, y1, z0, x0, y0, z1}, {x1, y0, z0, x1, y0, z1, x1, y1, z0},
        };
        text += "{\n";
        for (const auto& q : p) {
            std::snprintf(line, sizeof line,
                          "( %f %f %f ) ( %f %f %f ) ( %f %f %f ) %s [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n", q[0],
                          q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], texture(i));
            text += line;
        }
        text += "}\n";
    }
    return text + "}\n";
}
