#pragma once
#include <string>

class QWidget;
class Shell;

// The level preview over parent with the shell's message boxes, log, dialog runner and working
// directory (where the page copies go). False when the file was refused.
bool RunShellLevelPreview(Shell& shell, QWidget* parent, const std::string& levPath);
