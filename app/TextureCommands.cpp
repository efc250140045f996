// The texture browser and the texture replace dialog on the editor's document and resources.
#include "app/TextureCommands.h"

#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/Log.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/TextureBrowserDialog.h"
#include "app/dialogs/TextureReplaceDialog.h"

namespace {

int runBrowser(Shell& shell) {
    EditorGlobals& g = shell.globals;
    TextureBrowserEffects effects;
    effects.reloadShaders = [&shell] { shell.ReloadShaders(); };
    effects.log = [](const std::string& line) { WriteLog("%s", line.c_str()); };
    const int result = RunTextureBrowser(shell.dialogParent(), g.texDir, g.imageCache, g.options,
                                         shell.state.tools().currentTexture, effects);
    // Every field of the texture panel shows the current texture, which the browser may have changed.
    if (const auto& changed = shell.state.view.tools.hooks.texturePanelChanged) changed();
    return result;
}

int runReplace(Shell& shell) {
    EditorGlobals& g = shell.globals;
    int result = 0;
    // Any face of the map may take the new name.
    g.editor.transaction(
        "Doku degistirme",
        [&] {
            result = RunTextureReplaceDialog(shell.dialogParent(), g.document, g.texDir, g.imageCache, g.options,
                                             shell.platform, [&shell] { shell.RefreshViewsAndStatus(); });
        },
        Editor::Reach::Document);
    return result;
}

}  // namespace

void installTextureCommands(CommandTable& commands, DialogTable& dialogs) {
    dialogs.add(kTextureBrowserDialog, runBrowser);
    dialogs.add(kTextureReplaceDialog, runReplace);
    commands.add(kCmdTextureBrowser, [](Shell& s) { s.RunDialog(kTextureBrowserDialog); });
    commands.add(kCmdTextureReplace, [](Shell& s) { s.RunDialog(kTextureReplaceDialog); });
}
