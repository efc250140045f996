/*
 * Paints a grey-scale height map, fills byte images with fractal noise and turns a square image
 * into a grid mesh. terrainMeshFromHeightMap leads from map to mesh: it halves a copy of the map
 * with HalveImage until it fits the detail and passes it to BuildTerrainMesh. FillFractalNoise
 * sums ValueNoiseOctave results drawn from one shared random generator, which it seeds first so
 * that the same seed repeats the same image.
 */
#include "mesh/Terrain.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
constexpr float kPi = 3.1415927f;
constexpr int kMaxTerrainSize = 65536;
constexpr float kSoftWeight = 2.55f;

std::minstd_rand& noiseGenerator() {
    static std::minstd_rand generator;
    return generator;
}
// A plain function because ValueNoiseOctave takes a function pointer, which cannot carry a
// generator with it.
uint32_t nextNoise() { return static_cast<uint32_t>(noiseGenerator()()); }
}  // namespace

HeightMap emptyHeightMap() { return HeightMap(static_cast<size_t>(kHeightMapSide) * kHeightMapSide, 0); }

bool PaintHeightDab(HeightMap& map, int x, int y, int radius, int opacity, int height, bool antiAliased) {
    if (radius < 0 || radius > kMaxBrushRadius || opacity < 0 || opacity > 100 || height < 0 || height > 255)
        return false;
    if (map.size() != static_cast<size_t>(kHeightMapSide) * kHeightMapSide) return false;
    // A zero radius has to leave here, since r2 = 0 would make the division below 0 / 0.
    if (radius == 0) return true;
    const double r2 = static_cast<double>(radius * radius);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, row = y + dy;
            // The dab may reach past the border, even with its centre outside; that part is cut
            // off.
            if (px < 0 || px >= kHeightMapSide || row < 0 || row >= kHeightMapSide) continue;
            const double k = 1.0 - static_cast<double>(dx * dx + dy * dy) / r2;
            if (k < 0.0) continue;
            // The single-precision 2.55 makes the centre weight 254.
            const int weight = antiAliased ? static_cast<int>(opacity * k * static_cast<double>(kSoftWeight)) : opacity * 255 / 100;
            // Rows are stored bottom first; y counts from the top of the picture.
            uint8_t& pixel = map[static_cast<size_t>(kHeightMapSide - 1 - row) * kHeightMapSide + px];
            // Integer blend: height 200 at weight 127 over a pixel of 100 gives (25400 + 12800) /
            // 255 = 149. Weight 0, as on a soft rim, leaves the pixel as it was.
            pixel = static_cast<uint8_t>(std::min(255, (height * weight + (255 - weight) * pixel) / 255));
        }
    return true;
}

void ValueNoiseOctave(std::vector<float>& output, int width, int height, int shift, uint32_t (*random)()) {
    const int s = 1 << shift;
    // One lattice point more than cells in each direction, so that the last cell has a far
    // neighbour too: width 256 with cells of 2 gives 129 columns.
    const int columns = width / s + 1, rows = height / s + 1;
    std::vector<float> lattice(static_cast<size_t>(columns) * rows);
    for (float& value : lattice) value = static_cast<float>(random() % 1000) * 0.001f;
    auto L = [&](int cx, int cy) { return lattice[static_cast<size_t>(std::min(cy, rows - 1)) * columns + std::min(cx, columns - 1)]; };
    output.assign(static_cast<size_t>(width) * height, 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cx = x / s, cy = y / s;
            // Sampled at pixel centres, so a cell of 2 uses 0.25 and 0.75. The cosine below turns
            // these into weights of about 0.15 and 0.85, which levels the slope at the lattice
            // points.
            const float fx = (static_cast<float>(x % s) + 0.5f) / static_cast<float>(s);
            const float fy = (static_cast<float>(y % s) + 0.5f) / static_cast<float>(s);
            const float wx = (1 - std::cos(fx * kPi)) / 2, wy = (1 - std::cos(fy * kPi)) / 2;
            output[static_cast<size_t>(x) + static_cast<size_t>(y) * width] =
                ((1 - wx) * L(cx, cy) + wx * L(cx + 1, cy)) * (1 - wy) + wy * ((1 - wx) * L(cx, cy + 1) + wx * L(cx + 1, cy + 1));
        }
}

void FillFractalNoise(std::vector<uint8_t>& image, int width, int height, uint32_t seed) {
    if (width <= 0 || height <= 0) return;
    noiseGenerator().seed(seed);
    std::vector<float> sum(static_cast<size_t>(width) * height, 0.0f), octave;
    // Cells are 2^(a + 1) pixels wide. Width 256 runs a = 0..6, which gives cells of 2 to 128
    // pixels with weights 1 to 217. A width below 4 runs no octave and ends as an all-zero image.
    for (int a = 0; (1 << a) <= width / 4; ++a) {
        ValueNoiseOctave(octave, width, height, a + 1, nextNoise);
        const float weight = static_cast<float>(a * a * a + 1);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += octave[i] * weight;
    }
    float highest = 0.0f;
    for (float v : sum) highest = std::max(highest, v);
    if (highest != 0.0f)
        for (float& v : sum) v /= highest;
    image.resize(sum.size());
    for (size_t i = 0; i < sum.size(); ++i) image[i] = static_cast<uint8_t>(sum[i] * 255.0f);
}

// An odd last row or column is left out. The added 2 rounds to nearest: 10, 11, 11, 11 sum to 43
// and give 45 >> 2 = 11. Refused input leaves destination unchanged.
void HalveImage(const std::vector<uint8_t>& source, int width, int height, int channels,
                std::vector<uint8_t>& destination) {
    if (height < 2 || width < 2 || channels < 1 ||
        source.size() < static_cast<size_t>(width) * height * channels)
        return;
    const int w = width / 2, h = height / 2;
    // This overwrites destination before source is read, so the two must be different vectors.
    destination.assign(static_cast<size_t>(w) * h * channels, 0);
    auto at = [&](int x, int y, int c) { return static_cast<int>(source[(static_cast<size_t>(y) * width + x) * channels + c]); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                destination[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<uint8_t>(
                    (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) >> 2);
}

bool BuildTerrainMesh(Mesh& mesh, const std::vector<uint8_t>& image, int n, float spacing) {
    mesh.clear();
    if (n < 2 || n > kHeightMapSide || image.size() != static_cast<size_t>(n) * n || !std::isfinite(spacing) ||
        spacing <= 0.0f)
        return false;
    const size_t side = static_cast<size_t>(n);
    mesh.vertices.resize(side * side);
    for (size_t j = 0; j < side; ++j)
        for (size_t i = 0; i < side; ++i)
            mesh.vertices[i + j * side].position = {static_cast<float>(i) * spacing, static_cast<float>(j) * spacing,
                                                    static_cast<float>(image[i + j * side])};
    auto corner = [&](MeshTriangle& t, int k, size_t i, size_t j) {
        t.v[k] = static_cast<uint32_t>(i + j * side);
        t.st[k] = {static_cast<float>(i) / spacing, static_cast<float>(j) / spacing};
    };
    mesh.triangles.reserve(2 * (side - 1) * (side - 1));
    for (size_t j = 0; j + 1 < side; ++j)
        for (size_t i = 0; i + 1 < side; ++i) {
            MeshTriangle first, second;
            // Both triangles run counter-clockwise seen from above and share the diagonal from (i,
            // j + 1) to (i + 1, j).
            corner(first, 0, i, j + 1), corner(first, 1, i, j), corner(first, 2, i + 1, j);
            corner(second, 0, i + 1, j + 1), corner(second, 1, i, j + 1), corner(second, 2, i + 1, j);
            mesh.triangles.push_back(first);
            mesh.triangles.push_back(second);
        }
    mesh.computeNormals();
    mesh.computeBounds();
    mesh.name = next_mesh_name();
    return true;
}

bool terrainMeshFromHeightMap(Mesh& mesh, const HeightMap& map, int detail, int size) {
    mesh.clear();
    if (detail < 2 || detail > kHeightMapSide || size < 1 || size > kMaxTerrainSize ||
        map.size() != static_cast<size_t>(kHeightMapSide) * kHeightMapSide)
        return false;
    std::vector<uint8_t> image = map, half;
    int n = kHeightMapSide;
    // Stops at the first side not above detail: detail 100 goes 256, 128, 64. The sides stay
    // powers of two, so halving drops no row, and detail >= 2 keeps n - 1 above zero.
    while (n > detail) {
        HalveImage(image, n, n, 1, half);
        image.swap(half);
        n /= 2;
    }
    // n vertices span n - 1 gaps: size 1024 with n = 64 gives about 16.25 per gap and puts the
    // last vertex at 1024.
    return BuildTerrainMesh(mesh, image, n, static_cast<float>(size) / static_cast<float>(n - 1));
}
