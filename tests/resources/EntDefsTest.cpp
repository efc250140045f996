/*
 * Feeds small entity definition texts to the parser and checks the classes, variables, choices and
 * log lines that come out. Most tests go through parse, which returns the definitions whatever the
 * outcome, so that damaged input can be judged by what was kept. A LogCapture has to exist before
 * the parse whose messages it is to hold. The later tests cover the length and inheritance limits,
 * the HTML export and loading from disk, and the last one reads the sample definitions.
 */
#include "TestSupport.h"
#include "resources/EntDefs.h"

namespace {

// The result of loadFromText is dropped on purpose: the error tests look at the classes that
// survive and at the log instead.
EntDefs parse(const std::string& text) {
    EntDefs defs;
    defs.loadFromText(text);
    return defs;
}

TEST(EntDefs, ClassLineRenderInfo) {
    LogCapture log;
    // The box item lists the minimum corner and then the maximum, so coloured runs from -4 -2 0 to
    // 4 2 10. Items are read from left to right, and what was read before a bad item is kept:
    // partly has its colour but neither box nor icon.
    EntDefs defs = parse(
        "classentity plain\n{\n}\n"
        "classentity coloured ( \"clr 0.5 0.25 1\" \"box -4 -2 0 4 2 10\" \"icon lamp.tga\" )\n{\n}\n"
        "classentity flat ( \"box 5 -2 0 5 2 10\" )\n{\n}\n"
        "classentity partly ( \"clr 0.1 0.2 0.3\" \"box 1 x 2 3 4 5\" \"icon never.tga\" )\n{\n}\n"
        "classentity skipped ( \"size 3\" \"clr 0 1 0\" \"\" \"icon never.tga\" )\n{\n}\n"
        "CLASSbrush upper\n{\n}\n");
    ASSERT_EQ(defs.classCount(), 6u);
    struct Expect {
        const char* name;
        Vector3 min, max, colour;
        const char* icon;
    };
    const Expect expected[] = {
        {"plain", {-8, -8, -8}, {8, 8, 8}, {1, 1, 1}, ""},
        {"coloured", {-4, -2, 0}, {4, 2, 10}, {0.5f, 0.25f, 1}, "lamp.tga"},
        {"flat", {-8, -2, 0}, {8, 2, 10}, {1, 1, 1}, ""},          // max x == min x resets x only
        {"partly", {-8, -8, -8}, {8, 8, 8}, {0.1f, 0.2f, 0.3f}, ""},  // a bad number stops reading
        {"skipped", {-8, -8, -8}, {8, 8, 8}, {0, 1, 0}, ""},        // unknown item skipped, empty item stops
    };
    for (const Expect& e : expected) {
        const EntClass* c = defs.findClass(e.name);
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_EQ(c->boxMin, e.min) << e.name;
        EXPECT_EQ(c->boxMax, e.max) << e.name;
        EXPECT_EQ(c->colour, e.colour) << e.name;
        EXPECT_EQ(c->iconPath, e.icon) << e.name;
        // No class here has a classdesc line, so each one must report the placeholder text.
        EXPECT_EQ(c->description, kNoDescription);
    }
    // The keyword is recognised in any case, but the kind keeps the spelling of the file.
    EXPECT_EQ(defs.classes[5].kind, "CLASSbrush");
    EXPECT_TRUE(log.contains("Class found: classentity[coloured]"));
    EXPECT_TRUE(log.contains("Rendering info: [coloured], clr: [0.500000 0.250000 1.000000], icon: [lamp.tga], "
                             "box [-4.000000 -2.000000 0.000000, 4.000000 2.000000 10.000000]"));

    Vector3 mn, mx, col;
    // Starts at 7 so that the -1 below can only come from renderInfo writing it.
    int icon = 7;
    EXPECT_TRUE(defs.renderInfo("plain", mn, mx, col, icon));
    EXPECT_EQ(col, (Vector3{1, 1, 1}));
    EXPECT_EQ(icon, -1);
    // An unknown class returns false and still fills every output: grey 0.8, the 8-unit default
    // box and no icon. A caller can therefore draw something without checking the result.
    EXPECT_FALSE(defs.renderInfo("missing", mn, mx, col, icon));
    EXPECT_EQ(col, (Vector3{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(mn, (Vector3{-8, -8, -8}));
    EXPECT_EQ(mx, (Vector3{8, 8, 8}));
    EXPECT_EQ(icon, -1);
}

// Shared by the grammar and query tests, and irregular on purpose: a blank line before the brace,
// text after it, an unknown base, a description ahead of its variable, a choice line without
// quotes, an unknown type word and statements with no semicolon. Changing a line here moves the
// indices and byte counts that both tests expect.
const char* const kBody =
    "classbase base\n"
    "{\n"
    "\tvec  origin;\n"
    "\tstr\t_light = \"1 1 1 300\";\n"
    "}\n"
    "classentity lamp\n"
    "   \n"
    "{ anything here is skipped\n"
    "\tint first = \"5\";\n"
    "\tclass base\n"
    "\tclass nosuchbase\n"
    "\tdesc later \"too early\"\n"
    "\tchoices mode = \"1\"\n"
    "\t[\n"
    "\t\t\"0\" \"Off\"\n"
    "\t\tno quote here\n"
    "\t\t\"1\" \"On\"\n"
    "\t\t\"2\"\n"
    "\t]\n"
    "\tstr later\n"
    "\tfunny odd;\n"
    "\tstr first=\"shadowed\"\n"
    "\tdesc first \"Line one$$line two\"\n"
    "\tclassdesc \"A lamp.$$Second line.\"\n"
    "}\n";

TEST(EntDefs, BodyGrammar) {
    LogCapture log;
    EntDefs defs = parse(kBody);
    ASSERT_EQ(defs.classCount(), 2u);
    const EntClass& lamp = defs.classes[1];
    std::vector<std::string> names, types, defaults;
    for (const EntVar& v : lamp.vars) {
        names.push_back(v.name);
        types.push_back(v.type);
        defaults.push_back(v.defaultValue);
    }
    // Inherited variables are inserted where the class line stands, so origin and _light follow
    // the first int. The unknown base adds nothing, and a repeated name is appended as a second
    // variable instead of replacing the first.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "origin", "_light", "mode", "later", "odd", "first"}));
    EXPECT_EQ(types, (std::vector<std::string>{"int", "vec", "str", "choices", "str", "funny", "str"}));
    EXPECT_EQ(defaults, (std::vector<std::string>{"5", "", "1 1 1 300", "1", "", "", "shadowed"}));
    EXPECT_EQ(lamp.description, "A lamp.\r\nSecond line.");
    // Both variables named first get the description; the early desc of later set nothing.
    EXPECT_EQ(lamp.vars[0].description, "Line one\r\nline two");
    EXPECT_EQ(lamp.vars[6].description, "Line one\r\nline two");
    EXPECT_EQ(lamp.vars[4].description, kNoDescription);
    // Four lines stand between the brackets, but the one without quotes is skipped. The line
    // holding only "2" still counts and gets an empty label.
    ASSERT_EQ(lamp.vars[3].choiceCount(), 3u);
    EXPECT_EQ(lamp.vars[3].choices[0].value, "0");
    EXPECT_EQ(lamp.vars[3].choices[0].label, "Off");
    EXPECT_EQ(lamp.vars[3].choices[1].label, "On");
    EXPECT_EQ(lamp.vars[3].choices[2].value, "2");
    EXPECT_EQ(lamp.vars[3].choices[2].label, "");
    EXPECT_TRUE(log.contains("Init: 5"));
    // Each $$ is stored as a carriage return and line feed, and the counts are taken after that: 8
    // + 2 + 8 = 18 bytes here, and 7 + 2 + 12 = 21 for the class text.
    EXPECT_TRUE(log.contains("18 bytes of var description"));
    EXPECT_TRUE(log.contains("21 bytes of class description"));
    EXPECT_EQ(log.lines.front(), "===========================================");
    EXPECT_EQ(log.lines[1], "Parsing Entity file...");
    EXPECT_EQ(log.lines[log.lines.size() - 2], "Done Entity File");
}

TEST(EntDefs, Queries) {
    EntDefs defs = parse(kBody);
    struct TypeCase {
        const char* cls;
        const char* key;
        int type;
    };
    // Three different misses share kVarUnknown: a type word the parser does not know (odd), a
    // variable that does not exist (none) and a class that does not exist (nolamp).
    const TypeCase types[] = {{"lamp", "first", kVarInt},  {"lamp", "origin", kVarVec}, {"lamp", "_light", kVarStr},
                              {"lamp", "mode", kVarChoices}, {"lamp", "odd", kVarUnknown}, {"lamp", "none", kVarUnknown},
                              {"nolamp", "first", kVarUnknown}, {"base", "origin", kVarVec}};
    for (const TypeCase& c : types) EXPECT_EQ(defs.varType(c.cls, c.key), c.type) << c.cls << "." << c.key;

    std::string value = "untouched", label = "untouched";
    EXPECT_TRUE(defs.choiceAt("lamp", "mode", 1, value, label));
    EXPECT_EQ(value, "1");
    EXPECT_EQ(label, "On");
    // mode has three choices, so 0 to 2 are valid, and these are the nearest indices on either
    // side.
    for (int bad : {-1, 3}) EXPECT_FALSE(defs.choiceAt("lamp", "mode", bad, value, label));
    EXPECT_FALSE(defs.choiceAt("lamp", "first", 0, value, label));
    EXPECT_FALSE(defs.choiceAt("nolamp", "mode", 0, value, label));
    // Goes from label to value, the reverse of what a choice list shows. The label must match in
    // case, so "off" finds nothing.
    EXPECT_TRUE(defs.choiceValue("lamp", "mode", "Off", value));
    EXPECT_EQ(value, "0");
    EXPECT_FALSE(defs.choiceValue("lamp", "mode", "off", value));
    EXPECT_FALSE(defs.choiceValue("lamp", "_light", "Off", value));

    EXPECT_EQ(defs.varDescription("lamp", "first"), "Line one\r\nline two");
    EXPECT_EQ(defs.varDescription("lamp", "none"), kNoDescription);
    EXPECT_EQ(defs.varDescription("nolamp", "first"), kNoDescription);
    EXPECT_EQ(defs.classDescription("lamp"), "A lamp.\r\nSecond line.");
    EXPECT_EQ(defs.classDescription("nolamp"), kNoDescription);

    // classname is written first and then one key per variable in order. The second variable named
    // first overwrites the value of the existing key, so shadowed replaces 5 while the key keeps
    // its early position and appears once.
    Entity e;
    defs.applyClass("lamp", e);
    std::vector<std::string> keys;
    for (const KeyValue& kv : e.keys) keys.push_back(kv.key + "=" + kv.value);
    EXPECT_EQ(keys, (std::vector<std::string>{"classname=lamp", "first=shadowed", "origin=", "_light=1 1 1 300",
                                              "mode=1", "later=", "odd="}));
    Entity untouched;
    defs.applyClass("nolamp", untouched);
    // An unknown class must not even leave a classname key behind.
    EXPECT_TRUE(untouched.keys.empty());
}

TEST(EntDefs, ErrorsAndEarlyEnds) {
    struct Case {
        std::string text;
        std::vector<std::string> classes;  // names kept
        const char* logged;
    };
    // The number in brackets is the line where the error was noticed: "int ;" is the third line of
    // its text, hence hata[3]. Text that ends inside a class body keeps the class with the
    // variables read so far, but text that ends inside a choice list drops the whole class. In
    // both cases the classes finished earlier stay.
    const Case cases[] = {
        {"classentity\nclassentity ok\n{\n}\n", {"ok"}, "OTD'de hata[1]: [classentity]"},
        {"classentity gone\nno brace ever\n", {}, "OTD'de hata[2]: [classentity gone]"},
        {"classentity a {\n{\n\tint x;\n}\n", {"a"}, "Class found: classentity[a]"},
        {"classentity kept\n{\n\tint x;\n", {"kept"}, "OTD'de beklenmedik hata"},
        {"classentity kept\n{\n\tint x;\n\tint y;", {"kept"}, "OTD'de beklenmedik dosya sonu hatasi"},
        {"classentity a\n{\n}\nclassentity dropped\n{\n\tchoices c\n\t[\n\t\"1\" \"x\"\n", {"a"},
         "OTD'de beklenmedik hata"},
        {"classentity a\n{\n\tdesc x \"a } inside\"\n\tint late;\n}\n", {"a"}, "Class found"},
        {"classentity a\n{\n\tint ;\n\tint " + std::string(200, 'n') + ";\n}\n", {"a"}, "OTD'de hata[3]"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier text cannot satisfy a later
        // check.
        LogCapture log;
        EntDefs defs = parse(c.text);
        std::vector<std::string> names;
        for (const EntClass& k : defs.classes) names.push_back(k.name);
        EXPECT_EQ(names, c.classes) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
    }
    // The "}" inside the quoted description ended the class before its variable line.
    EntDefs quoted = parse("classentity a\n{\n\tint x;\n\tdesc x \"a } inside\"\n\tint late;\n}\n");
    ASSERT_EQ(quoted.classCount(), 1u);
    EXPECT_EQ(quoted.classes[0].varCount(), 1u);
    // The brace is found before the line is read as a description, so the text is lost along with
    // the variable after it.
    EXPECT_EQ(quoted.classes[0].vars[0].description, kNoDescription);
    // With the last body line lacking its line feed, that line is not used.
    EntDefs cut = parse("classentity kept\n{\n\tint x;\n\tint y;");
    EXPECT_EQ(cut.classes[0].varCount(), 1u);
}

TEST(EntDefs, OverlongTextIsCutAndInheritanceIsBounded) {
    // Lines are cut at 1023 characters: a 1000-character class description fits whole, a
    // 600-character variable description is cut to its field, and a 3000-character line loses its
    // closing quote, so its text is empty.
    std::string classDesc(1000, 'c'), varDesc(600, 'v'), hugeDesc(3000, 'h');
    // A size equal to the limit shows a cut only if the input is longer, so keep this word longer
    // than every kMaxWord it is compared with.
    std::string longWord(300, 'w');
    EntDefs defs = parse("classentity " + longWord + " ( \"icon " + longWord + "\" )\n{\n\tstr v = \"" + longWord +
                         "\"\n\tdesc v \"" + varDesc + "\"\n\tclassdesc \"" + classDesc + "\"\n\tchoices c\n\t[\n\t\"" +
                         longWord + "\" \"" + longWord + "\"\n\t]\n}\n" + std::string(100000, 'x') + "\n");
    // The line of 100000 characters after the class must neither add a class nor disturb the one
    // already read.
    ASSERT_EQ(defs.classCount(), 1u);
    const EntClass& c = defs.classes[0];
    EXPECT_EQ(c.name.size(), EntClass::kMaxWord);
    EXPECT_EQ(c.iconPath.size(), EntClass::kMaxWord);
    EXPECT_EQ(c.description, classDesc);
    ASSERT_EQ(c.varCount(), 2u);
    EXPECT_EQ(c.vars[0].defaultValue.size(), EntVar::kMaxWord);
    EXPECT_EQ(c.vars[0].description.size(), EntVar::kMaxDescription);
    EXPECT_EQ(c.vars[1].choices[0].value.size(), EntVar::kMaxWord);
    EXPECT_EQ(c.vars[1].choices[0].label.size(), EntVar::kMaxWord);
    EntDefs huge = parse("classentity h\n{\n\tstr v;\n\tdesc v \"" + hugeDesc + "\"\n}\n");
    // The variable itself survives; only its description is lost. at() makes the test fail with an
    // exception if the class or variable is missing.
    EXPECT_EQ(huge.classes.at(0).vars.at(0).description, "");

    // Each class inherits the previous one four times: without a bound the count grows as 4^n.
    std::string text = "classbase c0\n{\n\tint a;\n}\n";
    // c0 has 1 variable, c1 would have 4, c2 16, and c10 already 4^10 = 1048576, more than the
    // million allowed below for all classes together. The bound therefore has to act well before
    // c19.
    for (int i = 1; i < 20; ++i) {
        std::string base = "c" + std::to_string(i - 1);
        text += "classbase c" + std::to_string(i) + "\n{\n";
        for (int k = 0; k < 4; ++k) text += "\tclass " + base + "\n";
        text += "}\n";
    }
    LogCapture log;
    EntDefs bomb = parse(text);
    size_t total = 0;
    for (const EntClass& k : bomb.classes) total += k.varCount();
    // Reaching the bound stops variables from being added, not classes: all twenty are still
    // there.
    EXPECT_EQ(bomb.classCount(), 20u);
    EXPECT_LT(total, 1000000u);
    EXPECT_TRUE(log.contains("OTD icin hafiza yetmedi"));
}

TEST(EntDefs, HtmlExport) {
    EntDefs defs = parse(
        "classentity onoff\n{\n\tchoices sw = \"1\"\n\t[\n\t\"0\" \"Off\"\n\t\"1\" \"On\"\n\t]\n"
        "\tdesc sw \"Switch$$state\"\n}\n");
    // Compared byte for byte, so every space and line break counts. Choices are listed as label =
    // value, the order opposite to the definition file, and the $$ of the description appears as a
    // carriage return and line feed.
    const std::string expected =
        "<HTML><title>Zenka entity aciklamalari</title><body bgcolor=black>\n"
        "<font face=arial color=white size = -1>\n"
        "<table width = 90%><tr><td>HELLO!!!</td><td>\n"
        "<font face=arial color=white size =+2>\n"
        "<center>Zenka Entity Listesi</center><br>\n"
        "</font>\n<table>\n"
        "<td>\n<font face=arial color=white size=-1>\n<li><a href=\"#onoff\">onoff</a>\n</td>\n"
        "</tr></table></ul>\n"
        "<A NAME=\"onoff\"></A>\n"
        "<table width = 80%><tr bgcolor=#444411><td valign = top>\n"
        "<font face=arial color=white>\n"
        "<b>onoff</b><br>\n"
        "</td></tr>\n"
        "<tr bgcolor=#222205><td valign = top>\n"
        "<font face=arial color=white size = -1>\n"
        "<Tanim bulunamadi><br>\n"
        "</td>\n</tr>\n"
        "<tr bgcolor=#222205><td valign = top>\n"
        "<font face=arial color=#998866 size = -1>\n<ul>\n"
        "<li><b>sw</b>: Switch\r\nstate<br>\n"
        "<font face=arial color=#665511 size = -2>\n<ul>"
        "<li type = i><b>Degisken tipi:</b> choices<br>\n"
        "<li type = i><b>Default deger:</b> 1<br>\n"
        "<li type = i><b>Opsiyonlar:</b><br><ul><li>Off = 0\n<li>On = 1\n</ul>\n"
        "</ul>\n</font>\n"
        "</ul>\n</td>\n</tr>\n</table><br><br>\n"
        "</td></tr></tabl>\n</body></HTML>\n";
    EXPECT_EQ(defs.htmlText(), expected);

    TempDir dir;
    // The file must hold exactly what htmlText returns. The second export goes to a directory that
    // does not exist and has to report failure.
    ASSERT_TRUE(defs.exportHtml(dir.file("list.html")));
    EXPECT_EQ(readText(dir.file("list.html")), expected);
    EXPECT_FALSE(defs.exportHtml(dir.file("missing/dir/list.html")));

    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "classentity c" + std::to_string(i) + "\n{\n}\n";
    std::string html = parse(twenty).htmlText();
    size_t rows = 0;
    // Counts the row breaks in the index of class names. The tables further down put a line feed
    // between </tr> and <tr>, so they do not match the search text.
    for (size_t at = html.find("</tr><tr>"); at != std::string::npos; at = html.find("</tr><tr>", at + 1)) ++rows;
    EXPECT_EQ(rows, 4u);
}

TEST(EntDefs, LoadReportsOnlyUnopenableFiles) {
    TempDir dir;
    LogCapture log;
    EntDefs defs;
    EXPECT_FALSE(defs.load(dir.file("none.otd")));
    // A file that cannot be opened gives false and no log line at all, not even the opening
    // banner.
    EXPECT_TRUE(log.lines.empty());
    // Windows line ends: the carriage return must not end up in a name or a value, nor hide the
    // braces that stand alone on their lines.
    writeText(dir.file("crlf.otd"), "classentity a\r\n{\r\n\tint x = \"3\";\r\n}\r\n");
    EXPECT_TRUE(defs.load(dir.file("crlf.otd")));
    ASSERT_EQ(defs.classCount(), 1u);
    EXPECT_EQ(defs.classes[0].vars[0].defaultValue, "3");
}

TEST(EntDefs, SampleDefinitionsUseTheWholeGrammarWithoutErrors) {
    LogCapture log;
    EntDefs defs;
    ASSERT_TRUE(defs.load(sourcePath("data/divudire.otd")));
    // The error messages expected in the tests above all contain OTD, so one search covers them.
    for (const std::string& line : log.lines) EXPECT_EQ(line.find("OTD"), std::string::npos) << line;
    struct Need {
        const char* name;
        const char* kind;
    };
    // One example at least of each kind keyword: world, entity, brush and base.
    for (Need n : {Need{"worldspawn", "classworldspawn"}, Need{"isik_lamba", "classentity"},
                   Need{"isik_spot", "classentity"}, Need{"misc_item", "classentity"},
                   Need{"misc_item_basit", "classentity"}, Need{"oyuncu_baslangic", "classentity"},
                   Need{"func_kapi", "classbrush"}, Need{"isik_temel", "classbase"}}) {
        const EntClass* c = defs.findClass(n.name);
        ASSERT_NE(c, nullptr) << n.name;
        EXPECT_EQ(c->kind, n.kind);
    }
    EXPECT_EQ(defs.varType("isik_spot", "_light"), kVarStr);  // inherited
    EXPECT_EQ(defs.varType("isik_spot", "golge"), kVarChoices);
    EXPECT_EQ(defs.varType("isik_spot", "angle"), kVarInt);
    EXPECT_EQ(defs.varType("isik_lamba", "origin"), kVarVec);
    for (const EntClass& c : defs.classes) {
        if (c.iconPath.empty()) continue;
        // Ties the definitions to the icon directory, so renaming an icon without editing its
        // class is noticed here.
        EXPECT_TRUE(std::filesystem::exists(sourcePath("data/icons/" + c.iconPath))) << c.iconPath;
    }
}

}  // namespace
