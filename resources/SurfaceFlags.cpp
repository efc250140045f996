/*
 * Maps surface flag numbers, counted from 1, to bits and dialog labels; validFlag guards both the
 * shift and the table index.
 */
#include "resources/SurfaceFlags.h"

namespace {
const char* const kFlagNames[kSurfaceFlagCount] = {
    "Hareketli Kemer", "Toplama",        "YOK",            "Detay",          "Animasyonlu",    "Sivi animasyonlu",
    "2bit alfa",       "8bit alfa",      "Tetiklemeli",    "***tanimsiz***", "***tanimsiz***", "***tanimsiz***",
    "***tanimsiz***",  "***tanimsiz***", "***tanimsiz***", "***tanimsiz***",
};

bool validFlag(int n) { return n >= 1 && n <= kSurfaceFlagCount; }
}  // namespace

// Flag 1 gives 1 and flag 16 gives 32768; the zero for other numbers makes surfaceFlagTest return
// 0.
int surfaceFlagMask(int n) { return validFlag(n) ? 1 << (n - 1) : 0; }

int surfaceFlagTest(int word, int n) { return (word & surfaceFlagMask(n)) != 0 ? 1 : 0; }

bool surfaceFlagName(int n, std::string& name) {
    if (!validFlag(n)) return false;
    name = kFlagNames[n - 1];
    return true;
}
