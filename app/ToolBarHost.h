#pragma once

class QWidget;
class Shell;
class TexturePage;

// Controls of the tool bar host (dialogs 186 and 193): the docking buttons.
enum ToolBarHostControl : int { kToolsDockLeft = 1035, kToolsDockRight = 1036, kToolsFloat = 1037 };

// Fills a new tool bar host: "<<<", ">>>" and "|||" dock it at the left, at the right or let it
// float (the option toolsdock), each creating the host again where it now belongs; below them the
// six tabs, the first chosen, with the chosen tab's page.
void fillToolBarHost(Shell& shell, QWidget& host);
// The texture page while the host shows it, else null.
TexturePage* openTexturePage(const QWidget* host);
