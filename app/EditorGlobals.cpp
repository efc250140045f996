/*
 * Publishes the live EditorGlobals through current() and installs its documentTextures as the
 * texture resolver until it is destroyed.
 */
#include "app/EditorGlobals.h"

#include "core/TextureResolver.h"

namespace {
EditorGlobals* live = nullptr;
}

EditorGlobals::EditorGlobals() {
    live = this;
    setTextureResolver(&documentTextures);
}

EditorGlobals::~EditorGlobals() {
    setTextureResolver(nullptr);
    if (live == this) live = nullptr;
}

EditorGlobals* EditorGlobals::current() { return live; }
