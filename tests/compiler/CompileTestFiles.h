#pragma once
// Small file helpers shared by the compiler tests.
#include <fstream>
#include <sstream>
#include <string>
#include "tests/support/FileText.h"

namespace testmap {

using testsupport::readFile;

}  // namespace testmap
