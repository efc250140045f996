#pragma once

class CommandTable;
class DialogTable;

// "Desen gezgini" (the texture browser, dialog 112) and "Desen degistirme" (the texture replace
// dialog, 179). The browser's number also serves the texture panel's preview click.
void installTextureCommands(CommandTable& commands, DialogTable& dialogs);
