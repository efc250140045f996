#pragma once
#include "edit/Selection.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"

// The editing settings as the options file has them.
EditSettings editSettingsFrom(const Options& options);
// Class boxes from the entity definitions (the default box for unknown classes).
ClassBoxFunction classBoxesFrom(const EntDefs& definitions);
