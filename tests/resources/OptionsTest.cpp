/*
 * Checks the settings record mainly through its text form: which lines saving writes, which values
 * reading accepts, and how both behave with real files. Reading tests mostly start from a record
 * with its defaults, so a refused value shows up as the default still in place. Whole records are
 * compared by their saved text, so the fixed key list in the first test also guards the later
 * comparisons: a setting missing from that text would go unnoticed there. The last tests cover the
 * scheme colours and the two base path helpers.
 */
#include <cmath>
#include <sstream>

#include "TestSupport.h"
#include "resources/Options.h"

namespace {

// Cuts each line at its first space, so "smallgrid 8.000000" gives "smallgrid". A line with no
// space is kept whole, because find then returns npos and substr takes the rest. The final line
// feed adds no empty key, since getline stops at the end of the text.
std::vector<std::string> keysOf(const std::string& text) {
    std::vector<std::string> keys;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) keys.push_back(line.substr(0, line.find(' ')));
    return keys;
}

TEST(Options, SaveWritesAllKeysInFileOrderAndReadsBackTheSameRecord) {
    // The comparison covers count and order, so a new setting must be added here at the position
    // where saving writes it.
    const std::vector<std::string> order = {
        "basepath",     "otdfile",        "texcache",    "smallgrid",     "toolsdock",    "gridspertick",
        "gridbrightness", "autoselect",   "grabfromcenter", "autodefentity", "defentity",  "autodefbrush",
        "defbrush",     "showgridvalues", "locktex",     "showentnames",  "colorscheme",  "handleskew",
        "worldorient",  "toolbaron",      "dlgbaron",    "patchtess_n",   "patchtess_m",  "showpatchtris",
        "showmeshtris", "showbackfaces",  "showmeshnames"};
    Options defaults;
    std::string text = defaults.saveToText();
    EXPECT_EQ(keysOf(text), order);
    EXPECT_NE(text.find("smallgrid 8.000000\n"), std::string::npos);
    // An empty value is still written as its key and a space; leaving the line out would break the
    // key list above.
    EXPECT_NE(text.find("defentity \n"), std::string::npos);

    // Change every setting, save, load into fresh defaults: the same text comes back.
    Options changed;
    // Each value must differ from its default. A setting that failed to load would otherwise hold
    // the right value by chance and the round trip would still pass.
    changed.basepath = "/games/base";
    changed.otdfile = "/games/defs.otd";
    changed.texcache = 32000000;
    // One eighth is exact in binary and fits the six decimals of the text form ("0.125000"), so
    // the value read back can be compared with plain equality below.
    changed.smallgrid = 0.125f;
    changed.toolsdock = 1;
    changed.gridspertick = 4;
    changed.gridbrightness = 20;
    changed.autoselect = false;
    changed.grabfromcenter = true;
    changed.autodefentity = true;
    changed.defentity = "isik_lamba";
    changed.autodefbrush = true;
    changed.defbrush = "func_kapi";
    changed.showgridvalues = false;
    changed.locktex = false;
    changed.showentnames = false;
    changed.colorscheme = 3;
    changed.handleskew = true;
    changed.worldorient = true;
    changed.toolbaron = false;
    changed.dlgbaron = false;
    changed.patchtess_n = 3;
    changed.patchtess_m = 16;
    changed.showpatchtris = false;
    changed.showmeshtris = false;
    changed.showbackfaces = false;
    changed.showmeshnames = false;
    TempDir dir;
    ASSERT_TRUE(changed.save(dir.file("divudire.ini")));
    Options read;
    ASSERT_TRUE(read.load(dir.file("divudire.ini")));
    EXPECT_EQ(read.saveToText(), changed.saveToText());
    EXPECT_EQ(read.smallgrid, 0.125f);

    Options again;
    // Reading a record's own defaults must be harmless too, including the lines whose value is
    // empty.
    again.loadFromText(defaults.saveToText());
    EXPECT_EQ(again.saveToText(), text);
}

TEST(Options, ReadingFollowsTheFileRules) {
    struct Case {
        const char* text;
        // A plain function pointer is enough because the lambdas below capture nothing; one that
        // captured a local would not convert.
        std::string (*setting)(const Options&);
        std::string expected;
    };
    // Numbers are compared as text. std::to_string prints a float with six decimals, so the
    // expected column goes through the same call and 16 becomes "16.000000" on both sides.
    auto grid = [](const Options& o) { return std::to_string(o.smallgrid); };
    auto tess = [](const Options& o) { return std::to_string(o.patchtess_n) + "," + std::to_string(o.patchtess_m); };
    auto base = [](const Options& o) { return o.basepath; };
    auto scheme = [](const Options& o) { return std::to_string(o.colorscheme); };
    auto lock = [](const Options& o) { return std::to_string(o.locktex); };
    auto ticks = [](const Options& o) { return std::to_string(o.gridspertick); };
    // Keys match in any letter case, and a value ends at the first space, so "/my games/base"
    // yields "/my". A switch turns any non-zero number into 1. Refused numbers leave the default:
    // 8 for both grid settings and 6 for each patchtess value. The last row mixes a key without a
    // value, an empty line, an unknown key and a line of blanks, and the base path must come
    // through untouched.
    const Case cases[] = {
        {"SmallGrid 16\n", grid, std::to_string(16.0f)},
        {"patchtess_n 4\npatchtess_m 12\n", tess, "4,12"},
        {"basepath /my games/base\n", base, "/my"},
        {"basepath /a\r\nbasepath /b\r\n", base, "/b"},  // later line wins, CR LF accepted
        {"colorscheme 7", scheme, "7"},                  // last line without a line feed
        {"locktex 5\n", lock, "1"},
        {"locktex 0\n", lock, "0"},
        {"locktex\n", lock, "1"},  // no value: unchanged
        // Values the views would divide by, or that make patches enormous, are not taken.
        {"smallgrid 0\n", grid, std::to_string(8.0f)},
        {"smallgrid -4\n", grid, std::to_string(8.0f)},
        {"smallgrid abc\n", grid, std::to_string(8.0f)},
        {"smallgrid nan\n", grid, std::to_string(8.0f)},
        {"smallgrid inf\n", grid, std::to_string(8.0f)},
        {"gridspertick 0\n", ticks, "8"},
        {"patchtess_n 0\npatchtess_m 100000\n", tess, "6,6"},
        {"texcache\n\nnot a key 3\n  \n", base, "data"},
    };
    for (const Case& c : cases) {
        // A fresh record for each row keeps one row's accepted value from passing as the next
        // row's default.
        Options o;
        o.loadFromText(c.text);
        EXPECT_EQ(c.setting(o), c.expected) << c.text;
    }
}

TEST(Options, OnlyTheNamedSettingChanges) {
    Options o;
    o.loadFromText("SmallGrid 16\n");
    // The reference gets the same change by direct assignment, so equal text means that reading
    // one line altered no other saved setting.
    Options reference;
    reference.smallgrid = 16.0f;
    EXPECT_EQ(o.saveToText(), reference.saveToText());
}

TEST(Options, EmptyDefaultClassKeepsItsValueAndSavedEmptyReadsBackEmpty) {
    Options o;
    o.defentity = "isik_lamba";
    // A key followed by nothing is treated as no value, so the class set beforehand stays.
    o.loadFromText("defentity \n");
    EXPECT_EQ(o.defentity, "isik_lamba");
    Options saved;
    Options read;
    read.defentity = "x";
    // Needed because an empty value does not overwrite: without the reset, "x" would survive the
    // "defentity " line and the saved empty class would not come back as empty.
    read.setDefaults();
    read.loadFromText(saved.saveToText());
    EXPECT_EQ(read.defentity, "");
}

TEST(Options, OverlongLinesKeysAndValuesAreRefusedWithoutTouchingTheField) {
    Options o;
    // One character over the limit is the smallest length that must be refused.
    std::string longPath(Options::kPathLength + 1, 'p');
    std::string longClass(Options::kClassLength + 1, 'c');
    std::string longKey(Options::kMaxKeyLength + 10, 'k');
    // Four refusals in one text: a path, a class and a key over their limits, and a line of more
    // than 5000 characters. The good line comes last to show that reading picks up again at the
    // next line feed.
    o.loadFromText("basepath " + longPath + "\ndefbrush " + longClass + "\n" + longKey + " 1\n" + "otdfile " +
                   std::string(5000, 'o') + "\nsmallgrid 2\n");
    // The default must remain in full; a value cut to the limit would show up here as a run of
    // 'p'.
    EXPECT_EQ(o.basepath, "data");
    EXPECT_EQ(o.defbrush, "");
    EXPECT_EQ(o.otdfile, "data/divudire.otd");
    EXPECT_EQ(o.smallgrid, 2.0f);  // the lines after are still read

    // Exactly kPathLength characters are still accepted, so the limit is inclusive.
    std::string fits(Options::kPathLength, 'q');
    o.loadFromText("basepath " + fits + "\n");
    EXPECT_EQ(o.basepath, fits);
}

TEST(Options, MissingFileChangesNothingAndFailedSaveKeepsThePreviousFile) {
    TempDir dir;
    Options o;
    o.smallgrid = 32.0f;
    EXPECT_FALSE(o.load(dir.file("absent.ini")));
    // A file that cannot be opened must not reset the record to its defaults; 32 was set before
    // the call.
    EXPECT_EQ(o.smallgrid, 32.0f);

    EXPECT_FALSE(o.save(dir.file("no/such/dir/divudire.ini")));

    // A save that cannot replace the target leaves it as it was.
    std::filesystem::create_directories(dir.file("blocked.ini/inner"));
    // The target is a directory with something in it, so a file cannot take its place and the save
    // has to report failure.
    EXPECT_FALSE(o.save(dir.file("blocked.ini")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("blocked.ini/inner")));
    // A failed save must also clean up after itself. Only the top level of the folder is scanned,
    // which is where the targets of this test lie.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    writeText(dir.file("divudire.ini"), "old\n");
    ASSERT_TRUE(o.save(dir.file("divudire.ini")));
    // The old text must be gone completely, neither kept in front nor left over behind the new
    // one.
    EXPECT_EQ(readText(dir.file("divudire.ini")), o.saveToText());
}

TEST(Options, SchemeColours) {
    Options o;
    struct Case {
        int scheme;
        const char* slot;
        SchemeRgb expected;
    };
    // White is the answer for an unknown slot or a scheme number outside the table, as the last
    // four rows show for "Background", "grid", 7 and -1.
    const Case cases[] = {
        {0, "background", {26 / 255.0f, 26 / 255.0f, 11 / 255.0f}},
        {0, "font", {0.8f, 0.7f, 0.2f}},
        {1, "line", {0.5f, 0.5f, 0.5f}},
        {2, "background", {1, 1, 1}},
        {2, "font", {0.8f, 0.8f, 0.8f}},
        {3, "selectedentity", {1, 0, 0}},
        {3, "selectedface", {1, 1, 0}},
        {1, "selectedface", {0.9f, 0.9f, 0.1f}},
        {0, "Background", {1, 1, 1}},  // slot names compare exactly
        {0, "grid", {1, 1, 1}},
        {7, "background", {1, 1, 1}},
        {-1, "line", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SchemeRgb got = o.schemeColor(c.scheme, c.slot);
        // The tolerance absorbs float rounding in fractions such as 26 / 255.
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << c.scheme << " " << c.slot;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << c.scheme << " " << c.slot;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << c.scheme << " " << c.slot;
    }
}

TEST(Options, BasePathCopyAndTexturePath) {
    Options o;
    o.basepath = "/games/base";
    std::string copy;
    // "/games/base" has 11 characters; the returned count is one more than that length.
    EXPECT_EQ(o.copyBasePath(copy), 12);
    EXPECT_EQ(copy, "/games/base");
    // The base path has no trailing slash, so the join has to supply it.
    EXPECT_EQ(o.texturePath("textures/a.tga"), "/games/base/textures/a.tga");
}

}  // namespace
