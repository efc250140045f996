/*
 * Holds the editor's settings and converts them to and from text with one key and one value per
 * line. Loading takes the first two words of a line, matches the key without regard to case and
 * hands the value to a parse helper, which writes the field only when the value is acceptable; a
 * bad or absent entry leaves the current value. Saving writes the same keys back in lower case.
 * The colour table is filled by the constructor and read through schemeColor; neither loading nor
 * saving touches it.
 */
#include "resources/Options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/MapFile.h"
#include "resources/AsciiCase.h"
#include "resources/TextLines.h"

// The order must match the columns of kSchemeTable, because schemeColor uses the index of the
// matching name as the column.
const char* const Options::kSlotNames[kSlotCount] = {"background", "line", "selectedentity", "selectedface", "font"};
const char* const Options::kSchemeNames[kSchemeCount] = {"Klasik", "Siyah Ustune", "Beyaz Ustune", "Sert Zitlik"};

namespace {

const char* const kDefaultBasePath = "data";
const char* const kDefaultOtdFile = "data/divudire.otd";

// Rows are schemes and columns are slots in kSlotNames order, so row 0, column 3 is the
// "selectedface" colour of the first scheme, {0.9, 0.9, 0.1}. 26 / 255.0f is about 0.102.
constexpr SchemeRgb kSchemeTable[Options::kSchemeCount][Options::kSlotCount] = {
    {{26 / 255.0f, 26 / 255.0f, 11 / 255.0f}, {0.3f, 0.3f, 0.3f}, {0.8f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.1f},
     {0.8f, 0.7f, 0.2f}},
    {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.8f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.1f}, {0.7f, 0.7f, 0.7f}},
    {{1, 1, 1}, {0.7f, 0.7f, 0.7f}, {0.8f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.1f}, {0.8f, 0.8f, 0.8f}},
    {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}},
};

// Counting the carriage return as blank keeps it out of the last word of a line that ends in CR
// LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first two blank-separated words of a line.
void splitWords(const std::string& line, std::string& first, std::string& second) {
    size_t i = 0;
    // Both calls share i, so the second continues where the first stopped. A missing word comes
    // out empty, and text after the second word is ignored: "texcache 100 x" gives "texcache" and
    // "100".
    auto word = [&](std::string& out) {
        while (i < line.size() && isBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        out.assign(line, start, i - start);
    };
    word(first);
    word(second);
}

// Reads a decimal number from the front of the text; characters after it are ignored, so "12px"
// gives 12. out is written only on success.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // end still at the start means that no digits were read. The INT limits matter where long is
    // wider than int: 3000000000 fits a 64-bit long but is refused.
    if (end == text.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof accepts "inf" and "nan" and returns infinity on overflow, as for "1e50"; isfinite
    // refuses these.
    if (end == text.c_str() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Nonzero numbers, negative ones included, mean true. A word such as "true" has no digits, so it
// fails and leaves out as it was.
bool parseBool(const std::string& text, bool& out) {
    int v = 0;
    if (!parseInt(text, v)) return false;
    out = v != 0;
    return true;
}

// A value longer than its field is refused rather than cut: a cut path would name another file.
bool parseString(const std::string& text, size_t limit, std::string& out) {
    // A length equal to the limit still passes: with kPathLength, 511 characters are taken and 512
    // refused.
    if (text.empty() || text.size() > limit) return false;
    out = text;
    return true;
}

// Refuses instead of clamping: with limits 3 and 16, a value of 20 leaves out unchanged and does
// not become 16.
void setInRange(const std::string& text, int low, int high, int& out) {
    int v = 0;
    if (parseInt(text, v) && v >= low && v <= high) out = v;
}

void appendLine(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += ' ';
    out += value;
    out += '\n';
}

// Booleans reach this overload by integral conversion and are written as 1 or 0, the form
// parseBool reads.
void appendLine(std::string& out, const char* key, long long value) { appendLine(out, key, std::to_string(value)); }

}  // namespace

Options::Options() {
    for (int s = 0; s < kSchemeCount; ++s)
        for (int k = 0; k < kSlotCount; ++k) schemes[s][k] = kSchemeTable[s][k];
    setDefaults();
}

// Leaves the colour table alone, so it can be called again later to reset just the settings.
void Options::setDefaults() {
    showbackfaces = true;
    showpatchtris = true;
    showmeshtris = true;
    showmeshnames = true;
    otdfile = kDefaultOtdFile;
    patchtess_n = 6;
    patchtess_m = 6;
    gridbrightness = 50;
    texcache = 16000000;
    basepath = kDefaultBasePath;
    smallgrid = 8.0f;
    gridspertick = 8;
    grabfromcenter = false;
    showgridvalues = true;
    autoselect = true;
    locktex = true;
    dlgbaron = true;
    toolbaron = true;
    showentnames = true;
    colorscheme = 0;
    handleskew = false;
    toolsdock = 2;
    autodefentity = false;
    defentity.clear();
    autodefbrush = false;
    defbrush.clear();
    worldorient = false;
}

// The text goes into a local string and is parsed only after a successful read. Keys that the file
// lacks keep the values held before the call.
bool Options::load(const std::string& path) {
    std::string text;
    if (!readTextFile(path, text)) return false;
    loadFromText(text);
    return true;
}

void Options::loadFromText(const std::string& text) {
    TextLines lines(text);
    std::string line, key, value;
    // A line over the limit is cut to one character more, so it is seen and ignored.
    while (lines.next(line, kMaxLineLength + 1)) {
        if (line.size() > kMaxLineLength) continue;
        splitWords(line, key, value);
        if (key.empty() || key.size() > kMaxKeyLength) continue;
        // saveToText writes keys in lower case while the comparisons below use upper case; folding
        // the key makes them meet.
        key = upperCase(key);

        if (key == "BASEPATH") parseString(value, kPathLength, basepath);
        else if (key == "OTDFILE") parseString(value, kPathLength, otdfile);
        else if (key == "TEXCACHE") parseInt(value, texcache);
        else if (key == "SMALLGRID") {
            // The views divide by the grid: only a positive spacing is taken.
            float v = 0.0f;
            if (parseFloat(value, v) && v > 0.0f) smallgrid = v;
        } else if (key == "TOOLSDOCK") parseInt(value, toolsdock);
        else if (key == "GRIDSPERTICK") setInRange(value, 1, INT_MAX, gridspertick);
        else if (key == "GRABFROMCENTER") parseBool(value, grabfromcenter);
        else if (key == "GRIDBRIGHTNESS") parseInt(value, gridbrightness);
        else if (key == "COLORSCHEME") parseInt(value, colorscheme);
        else if (key == "AUTOSELECT") parseBool(value, autoselect);
        else if (key == "TOOLBARON") parseBool(value, toolbaron);
        else if (key == "DLGBARON") parseBool(value, dlgbaron);
        else if (key == "AUTODEFENTITY") parseBool(value, autodefentity);
        else if (key == "DEFENTITY") parseString(value, kClassLength, defentity);
        else if (key == "SHOWGRIDVALUES") parseBool(value, showgridvalues);
        else if (key == "AUTODEFBRUSH") parseBool(value, autodefbrush);
        else if (key == "DEFBRUSH") parseString(value, kClassLength, defbrush);
        else if (key == "LOCKTEX") parseBool(value, locktex);
        else if (key == "SHOWENTNAMES") parseBool(value, showentnames);
        else if (key == "HANDLESKEW") parseBool(value, handleskew);
        else if (key == "WORLDORIENT") parseBool(value, worldorient);
        // Tessellation densities outside the panel's range would make patches enormous.
        else if (key == "PATCHTESS_N") setInRange(value, kMinPatchTessellation, kMaxPatchTessellation, patchtess_n);
        else if (key == "PATCHTESS_M") setInRange(value, kMinPatchTessellation, kMaxPatchTessellation, patchtess_m);
        else if (key == "SHOWPATCHTRIS") parseBool(value, showpatchtris);
        else if (key == "SHOWMESHTRIS") parseBool(value, showmeshtris);
        else if (key == "SHOWBACKFACES") parseBool(value, showbackfaces);
        else if (key == "SHOWMESHNAMES") parseBool(value, showmeshnames);
    }
}

std::string Options::saveToText() const {
    std::string out;
    char grid[64];
    // Even the largest float, with 39 digits before the point and six after it, fits in 64
    // characters. 8.0f is written as "8.000000".
    std::snprintf(grid, sizeof grid, "%f", static_cast<double>(smallgrid));
    appendLine(out, "basepath", basepath);
    appendLine(out, "otdfile", otdfile);
    appendLine(out, "texcache", texcache);
    appendLine(out, "smallgrid", grid);
    appendLine(out, "toolsdock", toolsdock);
    appendLine(out, "gridspertick", gridspertick);
    appendLine(out, "gridbrightness", gridbrightness);
    appendLine(out, "autoselect", autoselect);
    appendLine(out, "grabfromcenter", grabfromcenter);
    appendLine(out, "autodefentity", autodefentity);
    appendLine(out, "defentity", defentity);
    appendLine(out, "autodefbrush", autodefbrush);
    appendLine(out, "defbrush", defbrush);
    appendLine(out, "showgridvalues", showgridvalues);
    appendLine(out, "locktex", locktex);
    appendLine(out, "showentnames", showentnames);
    appendLine(out, "colorscheme", colorscheme);
    appendLine(out, "handleskew", handleskew);
    appendLine(out, "worldorient", worldorient);
    appendLine(out, "toolbaron", toolbaron);
    appendLine(out, "dlgbaron", dlgbaron);
    appendLine(out, "patchtess_n", patchtess_n);
    appendLine(out, "patchtess_m", patchtess_m);
    appendLine(out, "showpatchtris", showpatchtris);
    appendLine(out, "showmeshtris", showmeshtris);
    appendLine(out, "showbackfaces", showbackfaces);
    appendLine(out, "showmeshnames", showmeshnames);
    return out;
}

bool Options::save(const std::string& path) const { return writeFileAtomically(path, saveToText()); }

SchemeRgb Options::schemeColor(int scheme, const std::string& slot) const {
    // load takes colorscheme without a range check, so the index is tested here before it reaches
    // the table.
    if (scheme < 0 || scheme >= kSchemeCount) return SchemeRgb{};
    for (int k = 0; k < kSlotCount; ++k)
        if (slot == kSlotNames[k]) return schemes[scheme][k];
    return SchemeRgb{};
}

int Options::copyBasePath(std::string& destination) const {
    destination = basepath;
    // For "data" this gives 5.
    return static_cast<int>(basepath.size()) + 1;
}

std::string Options::texturePath(const std::string& textureName) const { return basepath + "/" + textureName; }
