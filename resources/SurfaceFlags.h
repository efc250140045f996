#pragma once
#include <string>

// The sixteen surface flags of a face; flag n (1 to 16) is bit n-1 of the flag word.
constexpr int kSurfaceFlagCount = 16;

// 1 << (n-1) for n in 1 to 16, else 0.
int surfaceFlagMask(int n);
// 1 when bit n-1 of word is set, else 0.
int surfaceFlagTest(int word, int n);
// The dialog label of flag n; false (and name untouched) for n outside 1 to 16.
bool surfaceFlagName(int n, std::string& name);
