#pragma once
#include <string>
#include "compiler/CompileLog.h"
#include "compiler/LevParts.h"

// Writes the "bsp" part: the fixed one-node tree. False (with "Dosya acilamadi: %s") when the
// file cannot be created.
bool write_bsp_placeholder(const std::string& path, CompileLog& log, LevParts* parts = nullptr);
