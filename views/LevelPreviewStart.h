#pragma once
#include <istream>
#include "views/Cameras.h"

struct LevelContents;

// The class name of a player start in a level's entity list.
constexpr const char* kPlayerStartClass = "oyuncu_baslangic";

// Where the preview camera starts in a level: at the first player start of the entity list of
// the LEV text (its "origin", looking along its "angle" when it has one, level), else at the
// middle of the level's faces and patches, looking level; with neither, `fallback`.
PerspectiveCamera levelStartCamera(std::istream& levText, const LevelContents& level, const PerspectiveCamera& fallback);
