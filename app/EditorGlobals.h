#pragma once
#include "app/ModelStore.h"
#include "core/Console.h"
#include "core/Entity.h"
#include "core/MapDocument.h"
#include "edit/Clipboard.h"
#include "edit/Editor.h"
#include "edit/Selection.h"
#include "resources/DocumentTextures.h"
#include "resources/EntDefs.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexDir.h"
#include "resources/TexMgr.h"

// A resource manager that says goodbye on standard output when the process ends.
template <typename Manager>
struct Announced : Manager {
    using Manager::Manager;
    ~Announced() {
        consolePrint("%s", Manager::kCloseText);
        consolePrint("done\n");
    }
};

// The process-wide objects, built before start-up and destroyed in reverse order after it returns
// (members are constructed in declaration order). main() makes the one instance; tests make their own.
struct EditorGlobals {
    // Plain storage that start-up clears explicitly. The cache and the texture manager keep a
    // reference to the options below, which they do not use before start-up.
    MapDocument document;
    Entity dialogEntity;
    ObjectSet clipboard;
    ImageCache imageCache{options};

    // The announcing singletons, in their construction order.
    ModelStore modelStore;
    TexMgr texMgr{options, imageCache};
    Announced<TexDir> texDir;
    Announced<EntDefs> entDefs;
    Announced<Options> options;
    Selection selection{document};
    // Every edit of the document goes through it.
    Editor editor{document, selection};

    // Serves the document's texture names from the shader directory and the texture manager.
    DocumentTextures documentTextures{texDir, texMgr};

    EditorGlobals();
    ~EditorGlobals();
    EditorGlobals(const EditorGlobals&) = delete;
    EditorGlobals& operator=(const EditorGlobals&) = delete;

    // The live instance, or null.
    static EditorGlobals* current();
};
