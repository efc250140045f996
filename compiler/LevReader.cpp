/*
 * Reads the text of a level file into LevelContents and prepares it for the preview. The level
 * data (faces, then patches) is read from the start of the text in a fixed token order; the
 * material names and lightmap pages after it are searched for by keyword and may be missing, which
 * is only logged. Parse errors are thrown as LevError from the token reader and turned into a
 * Corrupt result in read_lev_text, which then empties the contents. Once parsing has succeeded,
 * patches are tessellated within a triangle budget.
 */
#include "compiler/LevReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/BrushGeometry.h"

namespace {

// Used both to estimate a patch's triangles and to tessellate it; the budget check in postProcess
// needs the two to agree.
constexpr int kPreviewTessellation = 8;

// Carries a parse failure, its line number already in the text, up to read_lev_text.
struct LevError {
    std::string message;
};

// Whitespace-separated tokens of the whole file, with the line of each for messages.
class Tokens {
public:
    // Keeps a view, not a copy: the text must outlive this object and the tokens it returns.
    explicit Tokens(std::string_view text) : text_(text) {}

    // Skips whitespace first, so trailing blank lines still count as the end.
    bool atEnd() {
        skipSpace();
        return pos_ >= text_.size();
    }
    // `what` serves only the message for a file that ends too early.
    std::string_view next(const char* what) {
        skipSpace();
        if (pos_ >= text_.size()) fail(std::string("file ends where ") + what + " was expected");
        const size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    void keyword(const char* expected) {
        // The start is noted before the token is consumed, so that a failure names the line the
        // token stands on.
        const size_t at = tokenStart();
        std::string_view token = next(expected);
        if (token != expected)
            failAt(at, std::string("'") + expected + "' expected, found '" + std::string(token.substr(0, 40)) + "'");
    }
    long long integer(const char* what) {
        const size_t at = tokenStart();
        std::string_view token = next(what);
        long long value = 0;
        // The whole token must be used up: "12abc" is refused, and so is a value too large for
        // long long.
        auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        if (result.ec != std::errc() || result.ptr != token.data() + token.size())
            failAt(at, std::string(what) + " is not a whole number");
        return value;
    }
    int count(const char* what, long long max) {
        const size_t at = tokenStart();
        long long value = integer(what);
        // The range is checked on the 64-bit value, before narrowing to int; callers therefore
        // pass a max that fits an int.
        if (value < 0 || value > max) failAt(at, std::string(what) + " out of range");
        return static_cast<int>(value);
    }
    float number(const char* what) {
        const size_t at = tokenStart();
        std::string_view token = next(what);
        float value = 0.0f;
        auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        // from_chars also accepts "inf" and "nan", hence the finite check.
        if (result.ec != std::errc() || result.ptr != token.data() + token.size() || !std::isfinite(value))
            failAt(at, std::string(what) + " is not a number");
        return value;
    }
    Vector3 vector(const char* what) {
        Vector3 v;
        v.x = number(what);
        v.y = number(what);
        v.z = number(what);
        return v;
    }
    // Moves to the start of the first later line whose first two tokens are `keyword` and a whole
    // number, and reads that number. False (at the end) when there is none.
    bool findSection(std::string_view keyword, long long& value) {
        while (pos_ < text_.size()) {
            const size_t lineEnd = std::min(text_.find('\n', pos_), text_.size());
            std::string_view line = text_.substr(pos_, lineEnd - pos_);
            // A second reader limited to this line keeps the keyword and its number from being
            // matched across a line break.
            Tokens inLine(line);
            if (!inLine.atEnd() && inLine.next("") == keyword && !inLine.atEnd()) {
                std::string_view number = inLine.next("");
                auto result = std::from_chars(number.data(), number.data() + number.size(), value);
                if (result.ec == std::errc() && result.ptr == number.data() + number.size()) {
                    // inLine counts from the start of the line, so adding its position puts this
                    // reader just behind the number, ready for the section's first entry.
                    pos_ += inLine.pos_;
                    return true;
                }
            }
            pos_ = lineEnd + 1;
        }
        pos_ = text_.size();
        return false;
    }
    size_t remaining() const { return text_.size() - std::min(pos_, text_.size()); }
    [[noreturn]] void fail(const std::string& message) { failAt(pos_, message); }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
    void skipSpace() {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    }
    size_t tokenStart() {
        skipSpace();
        return pos_;
    }
    [[noreturn]] void failAt(size_t at, const std::string& message) {
        const size_t line = 1 + static_cast<size_t>(std::count(text_.begin(), text_.begin() + std::min(at, text_.size()), '\n'));
        throw LevError{"line " + std::to_string(line) + ": " + message};
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// Every token takes at least two bytes (itself and a separator): a count claiming more entries than
// the rest of the file can hold is refused before anything is allocated for it.
void checkFits(Tokens& in, long long entries, long long tokensEach, const char* what) {
    // With 100 bytes left, 100 / 2 + 1 = 51 tokens can follow, so a count of 2 faces at 27 tokens
    // each (54) is refused. The extra 1 leaves room for rounding at the end of the file.
    if (entries * tokensEach > static_cast<long long>(in.remaining() / 2) + 1)
        in.fail(std::string(what) + " count " + std::to_string(entries) + " is larger than the file holds");
}

// These must not exceed the number of tokens the readers below take per entry, or checkFits would
// refuse valid files. A lower figure merely makes the check looser.
constexpr long long kFaceTokens = 27;  // a face of no points
constexpr long long kPointTokens = 6;  // "V:" and three numbers, "LM:" and two numbers
constexpr long long kPatchTokens = 10;
constexpr long long kControlPointTokens = 10;

// Tokens are taken strictly in file order; a keyword out of place ends the whole read.
void readFace(Tokens& in, LevelFace& out) {
    Face& face = out.face;
    in.keyword("ID:");
    // Read to step over it; the value is not kept.
    in.integer("face id");
    in.keyword("NVerts:");
    const int points = in.count("point count", INT32_MAX);
    checkFits(in, points, kPointTokens, "point");
    in.keyword("LMNO:");
    face.lightmapNumber = static_cast<int>(in.integer("lightmap number"));
    in.keyword("TEXNO:");
    out.material = static_cast<int>(in.integer("material number"));
    in.keyword("Normal:");
    face.normal = in.vector("normal");
    in.keyword("TEXINFO:");
    TextureInfo& t = face.texture;
    in.keyword("NAME:");
    t.textureName = std::string(in.next("texture name"));
    in.keyword("ROT:");
    t.rotation = in.number("rotation");
    in.keyword("U_OFF:");
    t.uOffset = in.number("offset");
    in.keyword("V_OFF:");
    t.vOffset = in.number("offset");
    in.keyword("U_SC:");
    t.uScale = in.number("scale");
    in.keyword("V_SC:");
    t.vScale = in.number("scale");
    in.keyword("U:");
    face.uAxis = in.vector("texture axis");
    in.keyword("V:");
    face.vAxis = in.vector("texture axis");
    in.keyword("FLAGS:");
    // Going through 64 bits accepts flags written either signed or unsigned: 4294967295 and -1
    // give the same 32 bits.
    t.flags = static_cast<int32_t>(in.integer("flags"));
    // Lightmap number -1 marks a face whose points carry a detail colour (LDET:) in place of
    // lightmap coordinates (LM:). It is known here because LMNO: comes before the points.
    const bool detail = face.lightmapNumber == -1;
    for (int i = 0; i < points; ++i) {
        in.keyword("V:");
        // addPoint has to extend detailColours and lightmapCoords too, as the lines below fill in
        // their last entry.
        face.addPoint(in.vector("point"));
        if (detail) {
            in.keyword("LDET:");
            face.detailColours.back() = in.vector("detail colour");
        } else {
            in.keyword("LM:");
            TexPair& lm = face.lightmapCoords.back();
            lm.s = in.number("lightmap coordinate");
            lm.t = in.number("lightmap coordinate");
        }
    }
}

void readPatch(Tokens& in, LevelPatch& out) {
    Patch& patch = out.patch;
    in.keyword("patch:");
    in.integer("patch number");
    in.keyword("cols:");
    patch.columns = in.count("patch columns", Patch::kMaxGrid);
    in.keyword("rows:");
    patch.rows = in.count("patch rows", Patch::kMaxGrid);
    in.keyword("texno:");
    out.material = static_cast<int>(in.integer("material number"));
    in.keyword("lmno:");
    patch.lightmapNumber = static_cast<int>(in.integer("lightmap number"));
    // Multiplied in 64 bits and checked against the rest of the file before the points are
    // allocated.
    const long long points = static_cast<long long>(patch.rows) * patch.columns;
    checkFits(in, points, kControlPointTokens, "control point");
    patch.points.resize(static_cast<size_t>(points));
    for (PatchPoint& p : patch.points) {
        in.keyword("loc:");
        p.setPosition(in.vector("control point"));
        in.keyword("tex:");
        p.s = in.number("texture coordinate");
        p.t = in.number("texture coordinate");
        in.keyword("lmap:");
        p.lightmapS = in.number("lightmap coordinate");
        p.lightmapT = in.number("lightmap coordinate");
    }
}

void readLevelData(Tokens& in, LevelContents& contents) {
    if (in.atEnd()) in.fail("no level data section");
    in.keyword("TOTPolys:");
    const int faces = in.count("face count", INT32_MAX);
    in.keyword("TOTPatches:");
    const int patches = in.count("patch count", INT32_MAX);
    in.keyword("TOTEntities:");
    // Only the count is kept; the entities themselves are not read here.
    contents.entityCount = in.count("entity count", INT32_MAX);
    checkFits(in, faces, kFaceTokens, "face");
    checkFits(in, patches, kPatchTokens, "patch");
    for (int i = 0; i < faces; ++i) {
        // Entries are added one at a time and filled in place, so memory grows with what has
        // really been read and not with the claimed count.
        contents.faces.emplace_back();
        readFace(in, contents.faces.back());
    }
    for (int i = 0; i < patches; ++i) {
        contents.patches.emplace_back();
        readPatch(in, contents.patches.back());
    }
}

// The format must hold exactly one %lld; a longer result is cut to the buffer.
std::string formatted(const char* format, long long value) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// False when the file has no material section.
bool readMaterials(Tokens& in, LevelContents& contents) {
    long long count = 0;
    if (!in.findSection("NMaterials:", count)) {
        contents.log.push_back("Couldnt find NMaterials:");
        return false;
    }
    if (count > LevelContents::kMaxTables) {
        contents.log.push_back(formatted("Too many materials: %lld", count));
        // True although no names were read: the section was found, so the search for the pages
        // goes on behind it. hasMaterials stays false.
        return true;
    }
    if (count < 0) in.fail("negative material count");
    // A name is a single token, so it cannot contain spaces.
    for (long long i = 0; i < count; ++i) contents.materials.emplace_back(in.next("material name"));
    contents.hasMaterials = true;
    return true;
}

void readPage(Tokens& in, std::vector<uint8_t>& page) {
    in.keyword("SIZE:");
    // Width and height are stepped over; a page is kPageBytes values whatever they say.
    in.integer("page width");
    in.integer("page height");
    checkFits(in, static_cast<long long>(LevelContents::kPageBytes), 1, "page texel");
    page.resize(LevelContents::kPageBytes);
    // Keeps the low byte: 256 becomes 0 and -1 becomes 255.
    for (uint8_t& byte : page) byte = static_cast<uint8_t>(in.integer("page texel") & 0xff);
}

void readLightmaps(Tokens& in, LevelContents& contents) {
    long long count = 0;
    if (!in.findSection("NLMAPS:", count)) {
        contents.log.push_back("Couldnt find NLMAPS:");
        return;
    }
    contents.log.push_back(formatted("reading %lld lmaps", count));
    contents.log.push_back(formatted("have %lld lmaps", count));
    if (count > LevelContents::kMaxTables) {
        contents.log.push_back(formatted("Too many materials: %lld", count));
        return;
    }
    if (count < 0) in.fail("negative page count");
    // Creates empty pages only; readPage allocates each one after checking that the file can still
    // hold it.
    contents.pages.resize(static_cast<size_t>(count));
    for (std::vector<uint8_t>& page : contents.pages) readPage(in, page);
    // Set last, once each page has been read in full.
    contents.hasLightmaps = true;
}

// Triangles the preview's tessellation makes of a patch (none for a grid it cannot tessellate).
size_t previewTriangles(const Patch& patch) {
    if (!patch.isValidGrid()) return 0;
    // Each piece spans 3 x 3 control points and shares its border with the next, so a 5 x 3 grid
    // has 2 x 1 pieces and makes 2 * 8 * 8 * 2 = 256 triangles.
    const size_t pieces = static_cast<size_t>((patch.rows - 1) / 2) * static_cast<size_t>((patch.columns - 1) / 2);
    return pieces * kPreviewTessellation * kPreviewTessellation * 2;
}

void postProcess(LevelContents& contents, size_t budget) {
    for (LevelFace& f : contents.faces) polygonNormal(f.face);
    // Patches are tessellated in file order while the total stays within the budget; one that
    // would pass it keeps no mesh and is named in the log.
    size_t triangles = 0, skipped = 0;
    for (size_t i = 0; i < contents.patches.size(); ++i) {
        Patch& patch = contents.patches[i].patch;
        const size_t more = previewTriangles(patch);
        // Subtracting avoids overflow in a sum, but needs triangles never to pass the budget, so
        // previewTriangles must not estimate below what tessellate makes. With a budget of 300, a
        // 3 x 3 patch takes 128; a 5 x 5 one needs 512 and is skipped; another 3 x 3 still fits in
        // the 172 left.
        if (more > budget - triangles) {
            contents.log.push_back("Yama " + std::to_string(i) + " onizlemede gosterilmiyor: " + std::to_string(more) +
                                   " ucgen siniri asiyor");
            ++skipped;
            continue;
        }
        patch.tessellate(kPreviewTessellation, kPreviewTessellation);
        triangles += patch.mesh.triangles.size();
    }
    contents.previewTriangles = triangles;
    if (skipped > 0)
        contents.log.push_back("Onizleme ucgen siniri (" + std::to_string(budget) +
                               ") asildi: " + std::to_string(skipped) + " yama gosterilmiyor");
}

}  // namespace

LevReadResult read_lev_text(std::string_view text, LevelContents& contents, size_t triangleBudget) {
    contents = LevelContents();
    Tokens in(text);
    try {
        readLevelData(in, contents);
        // A copy, because a failed search leaves its reader at the end of the text while `in` must
        // stay just behind the level data.
        Tokens afterMaterials = in;
        // Without a material section, the pages are still looked for after the level data.
        readLightmaps(readMaterials(afterMaterials, contents) ? afterMaterials : in, contents);
    } catch (const LevError& e) {
        // Drops what was read before the failure, log lines included, so the caller never sees
        // half a level.
        contents = LevelContents();
        return {LevReadStatus::Corrupt, e.message};
    } catch (const std::bad_alloc&) {
        contents = LevelContents();
        return {LevReadStatus::Corrupt, "not enough memory for the file's contents"};
    }
    postProcess(contents, triangleBudget);
    return {};
}

LevReadResult read_lev_file(const std::string& path, LevelContents& contents) {
    contents = LevelContents();
    std::error_code ec;
    // Tested separately because opening a folder as a stream can succeed on Linux. With the error
    // code nothing is thrown, and a missing path falls through to the open below.
    if (std::filesystem::is_directory(path, ec)) return {LevReadStatus::CannotOpen, "is a folder, not a file"};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {LevReadStatus::CannotOpen, "cannot open the file"};
    std::ostringstream buffer;
    buffer << file.rdbuf();
    if (file.bad()) return {LevReadStatus::CannotOpen, "cannot read the file"};
    // The temporary string lives until the call returns, as the token reader's views need. An
    // empty file gets this far and is reported as Corrupt, having no level data section.
    return read_lev_text(buffer.str(), contents);
}

void level_texture_coordinates(Face& face, int width, int height) {
    // A texture of unknown size counts as 64 x 64.
    const float w = static_cast<float>(width > 0 ? width : 64), h = static_cast<float>(height > 0 ? height : 64);
    const TextureInfo& t = face.texture;
    face.texCoords.resize(face.points.size());
    for (size_t i = 0; i < face.points.size(); ++i) {
        const Vector3& p = face.points[i];
        // Scale applies to the position but not to the offset, which is in texels. At 64 along
        // uAxis with width 128, scale 1 and offset 32, s = 64 / 128 + 32 / 128 = 0.75. For t both
        // terms are negated.
        face.texCoords[i].s = dot(p, face.uAxis) / (w * t.uScale) + t.uOffset / w;
        face.texCoords[i].t = -dot(p, face.vAxis) / (h * t.vScale) - t.vOffset / h;
    }
}
