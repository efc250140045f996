/*
 * Describes a drawing by a key and keeps the OpenGL display list recorded for it. The header's
 * draw calls begin, the caller's drawing and end in that order, or replay when the keys match.
 * Release forgets the list and the last key, so two equal paints must come again before recording.
 */
#include "views/SceneCache.h"

#include <GL/gl.h>

#include "core/MapDocument.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"
#include "views/ViewShared.h"

SceneCache::Key SceneCache::keyFor(const ViewShared& shared, int style) {
    Key k;
    if (shared.document != nullptr) {
        k.revision = shared.document->revision();
        k.selectionRevision = shared.document->selectionRevision();
    }
    k.viewGeneration = shared.viewGeneration;
    k.textureGeneration = shared.texMgr != nullptr ? shared.texMgr->generation() : 0;
    k.style = style;
    k.selectionKind = shared.selectionKind;
    k.workMode = shared.workMode;
    if (shared.options != nullptr) {
        k.backFaces = shared.options->showbackfaces;
        k.meshTriangles = shared.options->showmeshtris;
        k.patchTriangles = shared.options->showpatchtris;
        k.grid = shared.options->smallgrid;
    }
    return k;
}

bool SceneCache::begin() {
    if (list_ == 0) list_ = glGenLists(1);
    if (list_ == 0) return false;
    listKey_ = Key{};
    // Compile and execute paints while it records, so the frame that makes the list is also shown
    // without a second pass over the document.
    glNewList(list_, GL_COMPILE_AND_EXECUTE);
    return true;
}

void SceneCache::end(const Key& key) {
    glEndList();
    listKey_ = glGetError() == GL_NO_ERROR ? key : Key{};
    if (!(listKey_ == key)) release();
}

void SceneCache::replay() {
    glCallList(list_);
    ++replays_;
}

void SceneCache::release() {
    if (list_ != 0) glDeleteLists(list_, 1);
    list_ = 0;
    listKey_ = Key{};
    haveLast_ = false;
}
