#pragma once

#include "app/toolpages/ToolPageContext.h"

class QWidget;
class Shell;
class TexturePage;

// Controls of the tool bar host (dialogs 186 and 193): the docking buttons.
enum ToolBarHostControl : int { kToolsDockLeft = 1035, kToolsDockRight = 1036, kToolsFloat = 1037 };

// Fills a new tool bar host: "<<<", ">>>" and "|||" dock it at the left, at the right or let it
// float (the option toolsdock), each creating the host again where it now belongs; below them the
// six tabs, the first chosen, with the chosen tab's page.
void fillToolBarHost(Shell& shell, QWidget& host);
// What the pages work on: the shell's tools, options, image cache, shaders, questions and prefab
// folder. The Mesh menu and the button bar run the mesh page's operations on it too.
ToolPageContext toolPageContext(Shell& shell);
// The texture page while the host shows it, else null.
TexturePage* openTexturePage(const QWidget* host);
