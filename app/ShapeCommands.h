#pragma once

class CommandTable;
class DialogTable;

// The shape builder (dialog 180) and its menu item "Nesne olustur" (Ctrl+K).
void installShapeCommands(CommandTable& commands, DialogTable& dialogs);
