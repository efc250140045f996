/*
 * Turns loaded options and entity definitions into the editing settings and the class box callback
 * that the selection takes.
 */
#include "edit/SettingsFromOptions.h"

EditSettings editSettingsFrom(const Options& options) {
    EditSettings s;
    s.gridSpacing = options.smallgrid;
    s.grabFromCenter = options.grabfromcenter;
    s.lockTexture = options.locktex;
    s.patchTessN = options.patchtess_n;
    s.patchTessM = options.patchtess_m;
    return s;
}

ClassBoxFunction classBoxesFrom(const EntDefs& definitions) {
    // Captured by reference: the definitions must outlive the returned function.
    return [&definitions](const std::string& className, Vector3& min, Vector3& max) {
        Vector3 colour;
        int icon = -1;
        definitions.renderInfo(className, min, max, colour, icon);
    };
}
