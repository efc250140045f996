#pragma once
#include <cstdint>
#include <random>

// Pseudo-random source for display colours; header-only so every layer can draw from it.
inline std::minstd_rand& randomGenerator() {
    thread_local std::minstd_rand generator{12345u};
    return generator;
}
inline uint32_t randomNumber() { return static_cast<uint32_t>(randomGenerator()()); }
inline void seedRandom(uint32_t seed) { randomGenerator().seed(seed); }
