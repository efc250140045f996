/*
 * Reads entity class definitions from text and answers questions about them. Parser walks the
 * lines once and appends each class, with its variables, choices and render settings, to the
 * shared class list; a class can inherit only from those already in that list. The query methods
 * then search the list by exact name and fall back to fixed defaults for unknown names. Loading
 * adds to what is there, and icons are a separate step to run after loading. The same list can
 * also be written out as an HTML page.
 */
#include "resources/EntDefs.h"

#include <cstdlib>

#include "core/MapFile.h"
#include "resources/AsciiCase.h"
#include "resources/ResourceLog.h"
#include "resources/TexMgr.h"
#include "resources/TextLines.h"

namespace {

const char* const kParseBanner = "===========================================";
// Inheritance copies every variable of the base, so a small file could otherwise ask for
// exponentially many; past this total the definition reader's out-of-memory handling applies.
constexpr size_t kMaxTotalVariables = 65536;

// These three stand in for a class that is not known when its render settings are asked for.
const Vector3 kUnknownColour{0.8f, 0.8f, 0.8f};
const Vector3 kDefaultBoxMin{-8.0f, -8.0f, -8.0f};
const Vector3 kDefaultBoxMax{8.0f, 8.0f, 8.0f};

std::string cut(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// Blank-separated words of a line.
std::vector<std::string> words(const std::string& line, size_t maxWords) {
    // Leading, trailing and repeated blanks give no empty words, and a carriage return counts as a
    // blank. Callers pass a small maxWords when they need only the start of a line.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size() && out.size() < maxWords) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.emplace_back(line, start, i - start);
    }
    return out;
}

// Text between the first double quote at or after from and the next one; empty when either is
// missing. afterClose receives the position after the closing quote (npos when there is none).
std::string quoted(const std::string& line, size_t from, size_t* afterClose = nullptr) {
    // Set first, so that each early return below already reports a missing quote. For the text a
    // "b" c, searched from 0, the quotes are at 2 and 4, the result is b and afterClose becomes 5.
    if (afterClose) *afterClose = std::string::npos;
    size_t open = from < line.size() ? line.find('"', from) : std::string::npos;
    if (open == std::string::npos) return {};
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return {};
    if (afterClose) *afterClose = close + 1;
    return line.substr(open + 1, close - open - 1);
}

std::string withLineBreaks(std::string text) {
    size_t at = 0;
    while ((at = text.find("$$", at)) != std::string::npos) {
        text.replace(at, 2, "\r\n");
        // Steps over the inserted line break, so the search goes on with the text after it.
        at += 2;
    }
    return text;
}

// Tabs to blanks, runs of blanks to one blank.
std::string normalised(const std::string& line) {
    // Blanks at the start shrink to one blank but do not vanish, so readers of the result must
    // still skip it. Quoted text is squeezed in the same way.
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\t' || c == '\r') c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

// Item 0 is the keyword, so the numbers start at item 1. A failure may leave the first values
// already written, which is why callers parse into a local array and copy it only on success.
bool parseNumbers(const std::vector<std::string>& item, float* out, size_t count) {
    if (item.size() < count + 1) return false;
    for (size_t k = 0; k < count; ++k) {
        const char* text = item[k + 1].c_str();
        char* end = nullptr;
        float v = std::strtof(text, &end);
        // strtof leaves end at the start when it finds no number. Trailing characters are
        // accepted, so 12abc reads as 12.
        if (end == text) return false;
        out[k] = v;
    }
    return true;
}

// The double-quoted items after "(" on a class line: "clr r g b", "box x y z x y z", "icon file".
void readRenderInfo(const std::string& line, size_t open, EntClass& cls) {
    // Each pass takes one quoted item and continues after its closing quote. Running out of items,
    // an empty item or a malformed one ends the loop, and settings read before that stay. An item
    // with an unknown keyword is skipped.
    size_t pos = open + 1;
    while (pos != std::string::npos) {
        size_t next = std::string::npos;
        std::string item = quoted(line, pos, &next);
        if (item.empty()) break;
        pos = next;
        std::vector<std::string> w = words(item, 8);
        if (w.empty()) break;
        if (w[0] == "clr") {
            float c[3];
            if (!parseNumbers(w, c, 3)) break;
            cls.colour = {c[0], c[1], c[2]};
        } else if (w[0] == "box") {
            float b[6];
            if (!parseNumbers(w, b, 6)) break;
            cls.boxMin = {b[0], b[1], b[2]};
            cls.boxMax = {b[3], b[4], b[5]};
        } else if (w[0] == "icon") {
            if (w.size() < 2) break;
            cls.iconPath = cut(w[1], EntClass::kMaxWord);
        }
    }
    float* mins[3] = {&cls.boxMin.x, &cls.boxMin.y, &cls.boxMin.z};
    float* maxs[3] = {&cls.boxMax.x, &cls.boxMax.y, &cls.boxMax.z};
    // Each axis is repaired by itself, and the negated test also catches NaN. A box of 0 0 0 16 16
    // 0 keeps 0 to 16 in x and y but gets -8 to 8 in z.
    for (int a = 0; a < 3; ++a)
        if (!(*maxs[a] > *mins[a])) {
            *mins[a] = -8.0f;
            *maxs[a] = 8.0f;
        }
    resourceLog("Rendering info: [%s], clr: [%f %f %f], icon: [%s], box [%f %f %f, %f %f %f]", cls.name.c_str(),
                cls.colour.x, cls.colour.y, cls.colour.z, cls.iconPath.c_str(), cls.boxMin.x, cls.boxMin.y,
                cls.boxMin.z, cls.boxMax.x, cls.boxMax.y, cls.boxMax.z);
}

// One pass over the text. All methods draw from the same line reader, so each continues exactly
// where the one before stopped, and a line once taken is not seen again.
class Parser {
public:
    Parser(std::vector<EntClass>& classes, std::string_view text) : classes_(classes), lines_(text) {
        // Classes from earlier loads count towards the variable limit too.
        for (const EntClass& c : classes_) totalVariables_ += c.vars.size();
    }

    void run() {
        resourceLog("%s", kParseBanner);
        resourceLog("Parsing Entity file...");
        resourceLog("%s", kParseBanner);
        std::string line;
        // Outside a class, lines that do not begin with the word are skipped. It must stand at the
        // very start of the line, in any letter case.
        while (lines_.next(line, EntDefs::kMaxLineLength))
            if (startsWithNoCase(line, "class") && !readClass(line)) break;
        resourceLog("%s", kParseBanner);
        resourceLog("Done Entity File");
        resourceLog("%s", kParseBanner);
    }

private:
    // Closed keeps the class and lets parsing go on, Ended keeps it but stops parsing, and Drop
    // discards it and stops parsing.
    enum class Body { Closed, Ended, Drop };

    // False when the file ended inside the class.
    bool readClass(const std::string& classLine) {
        std::vector<std::string> w = words(classLine, 2);
        // A class line without a name is logged and skipped; parsing goes on with the next line.
        if (w.size() < 2) {
            resourceLog("OTD'de hata[1]: [%s]", classLine.c_str());
            return true;
        }
        EntClass cls;
        cls.kind = cut(w[0], EntClass::kMaxWord);
        cls.name = cut(w[1], EntClass::kMaxWord);
        resourceLog("Class found: %s[%s]", cls.kind.c_str(), cls.name.c_str());
        size_t open = classLine.find('(');
        if (open != std::string::npos) readRenderInfo(classLine, open, cls);

        std::string line;
        bool found = false;
        // The opening brace is looked for on the lines after the class line. Lines before it, and
        // other text on its own line, are ignored.
        while (lines_.next(line, EntDefs::kMaxLineLength))
            if (line.find('{') != std::string::npos) {
                found = true;
                break;
            }
        if (!found) {
            resourceLog("OTD'de hata[2]: [%s]", classLine.c_str());
            return false;
        }
        Body result = readBody(cls);
        // The class joins the list only after its body is read, so it cannot find itself as its
        // own base.
        if (result != Body::Drop) classes_.push_back(std::move(cls));
        return result == Body::Closed;
    }

    Body readBody(EntClass& cls) {
        std::string raw;
        bool newline = true;
        while (true) {
            if (!lines_.next(raw, EntDefs::kMaxLineLength, &newline)) {
                resourceLog("OTD'de beklenmedik hata");
                return Body::Ended;
            }
            // The line is given up before it is examined, so a closing brace on it is not seen.
            // The class is still kept with what it has.
            if (!newline) {
                resourceLog("OTD'de beklenmedik dosya sonu hatasi");
                return Body::Ended;
            }
            // This test comes before any splitting into words, so a brace anywhere in the line,
            // even inside quotes, ends the body.
            if (raw.find('}') != std::string::npos) return Body::Closed;
            std::string line = normalised(raw);
            std::vector<std::string> w = words(line, 2);
            if (w.empty()) continue;
            if (w[0] == "desc") {
                // Line breaks are put in before the cut, so the limit applies to the expanded
                // text. The description goes to variables already read, own or inherited, and each
                // one with that name gets it; a desc line ahead of its variable has no effect.
                std::string text = cut(withLineBreaks(quoted(line, 0)), EntVar::kMaxDescription);
                if (w.size() > 1)
                    for (EntVar& v : cls.vars)
                        if (v.name == w[1]) v.description = text;
                resourceLog("%d bytes of var description", static_cast<int>(text.size()));
            } else if (w[0] == "classdesc") {
                cls.description = cut(withLineBreaks(quoted(line, 0)), EntClass::kMaxDescription);
                resourceLog("%d bytes of class description", static_cast<int>(cls.description.size()));
            } else if (w[0] == "class") {
                // An unknown base is passed over. When the limit is reached the body ends here,
                // yet the class is kept with the variables it has so far.
                if (w.size() > 1 && !inherit(cls, w[1])) return Body::Closed;
            } else {
                EntVar var;
                var.type = cut(w[0], EntVar::kMaxWord);
                // A line without a usable name costs only that line; the body goes on.
                if (!readVariable(line, var)) continue;
                // The choices follow on their own lines, so they must be consumed here before the
                // body loop takes the next line.
                if (var.type == "choices" && !readChoices(var)) {
                    resourceLog("OTD'de beklenmedik hata");
                    return Body::Drop;
                }
                if (!reserveVariables(1)) return Body::Closed;
                cls.vars.push_back(std::move(var));
            }
        }
    }

    // Charges the count only when it fits. With 65530 variables in use, 6 more are accepted, while
    // 7 are refused and leave the total as it was.
    bool reserveVariables(size_t count) {
        if (totalVariables_ + count > kMaxTotalVariables) {
            resourceLog("OTD icin hafiza yetmedi");
            return false;
        }
        totalVariables_ += count;
        return true;
    }

    // False when the variable budget ran out (the body ends there).
    bool inherit(EntClass& cls, const std::string& baseName) {
        // The first class of that name is the base. Its variables are copied, so a later desc line
        // in the new class does not alter the base.
        for (const EntClass& base : classes_) {
            if (base.name != baseName) continue;
            if (!reserveVariables(base.vars.size())) return false;
            cls.vars.insert(cls.vars.end(), base.vars.begin(), base.vars.end());
            return true;
        }
        return true;
    }

    // Name and default of a variable line; false (logged) for a line without a usable name.
    static bool readVariable(const std::string& line, EntVar& var) {
        // Skips the type, then the blanks after it, to reach the name. In int health = "100" the
        // type ends at 3, the name spans 4 to 9 and the default is 100.
        size_t i = line.find_first_not_of(' ');
        i = line.find(' ', i);
        if (i == std::string::npos) i = line.size();
        while (i < line.size() && line[i] == ' ') ++i;
        size_t end = line.find_first_of(" ,;=[]{}", i);
        if (end == std::string::npos) end = line.size();
        // An overlong name is refused, whereas an overlong type or default is cut to the limit.
        if (end == i || end - i > EntVar::kMaxWord) {
            resourceLog("OTD'de hata[3]: [%s]", line.c_str());
            return false;
        }
        var.name = line.substr(i, end - i);
        i = end;
        while (i < line.size() && line[i] == ' ') ++i;
        // Without an equals sign right after the name, the default stays as EntVar sets it.
        if (i < line.size() && line[i] == '=') {
            var.defaultValue = cut(quoted(line, i + 1), EntVar::kMaxWord);
            resourceLog("Init: %s", var.defaultValue.c_str());
        }
        return true;
    }

    // Choice lines up to one holding "]"; false when the file ends first.
    bool readChoices(EntVar& var) {
        std::string line;
        while (lines_.next(line, EntDefs::kMaxLineLength)) {
            // Tested first, so a choice on the same line as the closing bracket is not read. Lines
            // without a quote are skipped.
            if (line.find(']') != std::string::npos) return true;
            if (line.find('"') == std::string::npos) continue;
            size_t after = std::string::npos;
            EntChoice choice;
            choice.value = cut(quoted(line, 0, &after), EntVar::kMaxWord);
            // The label is searched for after the value's closing quote. A line with "1" "Red"
            // gives value 1 and label Red, and one with only "1" leaves the label empty.
            choice.label = after == std::string::npos ? std::string() : cut(quoted(line, after), EntVar::kMaxWord);
            var.choices.push_back(std::move(choice));
        }
        return false;
    }

    std::vector<EntClass>& classes_;
    TextLines lines_;
    // Only grows during a parse; the variables of a dropped class stay counted.
    size_t totalVariables_ = 0;
};

}  // namespace

// The pointer leads into vars and holds only until that vector changes. Of several variables with
// one name, the first is found.
const EntVar* EntClass::findVar(const std::string& key) const {
    for (const EntVar& v : vars)
        if (v.name == key) return &v;
    return nullptr;
}

// The first class of a name wins, so a definition loaded later under the same name does not
// replace it in lookups. The pointer holds only until the list changes.
const EntClass* EntDefs::findClass(const std::string& name) const {
    for (const EntClass& c : classes)
        if (c.name == name) return &c;
    return nullptr;
}

bool EntDefs::load(const std::string& path) {
    std::string text;
    // An unreadable file leaves the classes already loaded untouched.
    if (!readTextFile(path, text)) return false;
    loadFromText(text);
    return true;
}

void EntDefs::loadFromText(const std::string& text) { Parser(classes, text).run(); }

// Passes on each variable's default, empty ones included, without looking at what the entity
// already holds. An unknown class changes nothing.
void EntDefs::applyClass(const std::string& className, Entity& entity) const {
    const EntClass* cls = findClass(className);
    if (!cls) return;
    entity.setKey("classname", className);
    for (const EntVar& v : cls->vars) entity.setKey(v.name, v.defaultValue);
}

// An unknown class, an unknown key and an unlisted type word all give the same answer, so callers
// cannot tell them apart.
int EntDefs::varType(const std::string& className, const std::string& key) const {
    const EntClass* cls = findClass(className);
    const EntVar* var = cls ? cls->findVar(key) : nullptr;
    if (!var) return kVarUnknown;
    if (var->type == "int") return kVarInt;
    if (var->type == "vec") return kVarVec;
    if (var->type == "str") return kVarStr;
    if (var->type == "choices") return kVarChoices;
    return kVarUnknown;
}

bool EntDefs::choiceAt(const std::string& className, const std::string& key, int index, std::string& value,
                       std::string& label) const {
    // This test also proves that the class and the variable exist, which makes the unchecked
    // lookups after it valid. On failure value and label stay as they were.
    if (varType(className, key) != kVarChoices) return false;
    const EntVar* var = findClass(className)->findVar(key);
    if (index < 0 || static_cast<size_t>(index) >= var->choices.size()) return false;
    value = var->choices[static_cast<size_t>(index)].value;
    label = var->choices[static_cast<size_t>(index)].label;
    return true;
}

bool EntDefs::choiceValue(const std::string& className, const std::string& key, const std::string& label,
                          std::string& value) const {
    if (varType(className, key) != kVarChoices) return false;
    // Labels must match exactly, and the first match decides when two choices share one.
    for (const EntChoice& c : findClass(className)->findVar(key)->choices)
        if (c.label == label) {
            value = c.value;
            return true;
        }
    return false;
}

std::string EntDefs::varDescription(const std::string& className, const std::string& key) const {
    const EntClass* cls = findClass(className);
    const EntVar* var = cls ? cls->findVar(key) : nullptr;
    // The fixed text is only for a missing class or variable; one that exists without a
    // description returns its own field.
    return var ? var->description : kNoDescription;
}

std::string EntDefs::classDescription(const std::string& className) const {
    const EntClass* cls = findClass(className);
    return cls ? cls->description : kNoDescription;
}

bool EntDefs::renderInfo(const std::string& className, Vector3& boxMin, Vector3& boxMax, Vector3& colour,
                         int& iconTexture) const {
    const EntClass* cls = findClass(className);
    if (!cls) {
        // The outputs are filled even though the result is false, so a caller can still draw an
        // entity of an unknown class. Here -1 stands for no icon.
        boxMin = kDefaultBoxMin;
        boxMax = kDefaultBoxMax;
        colour = kUnknownColour;
        iconTexture = -1;
        return false;
    }
    boxMin = cls->boxMin;
    boxMax = cls->boxMax;
    colour = cls->colour;
    iconTexture = cls->iconTexture;
    return true;
}

// Makes two passes over the classes: first an index of links, then one table per class. Names
// serve as link targets, so the index and the tables must write them identically.
std::string EntDefs::htmlText() const {
    std::string out;
    out += "<HTML><title>Zenka entity aciklamalari</title><body bgcolor=black>\n";
    out += "<font face=arial color=white size = -1>\n";
    out += "<table width = 90%><tr><td>HELLO!!!</td><td>\n";
    out += "<font face=arial color=white size =+2>\n";
    out += "<center>Zenka Entity Listesi</center><br>\n";
    out += "</font>\n<table>\n";
    for (size_t i = 0; i < classes.size(); ++i) {
        const std::string& name = classes[i].name;
        out += "<td>\n<font face=arial color=white size=-1>\n";
        out += "<li><a href=\"#" + name + "\">" + name + "</a>\n";
        out += "</td>\n";
        // Starts a new table row after each fifth name.
        if ((i + 1) % 5 == 0) out += "</tr><tr>";
    }
    out += "</tr></table></ul>\n";
    for (const EntClass& c : classes) {
        out += "<A NAME=\"" + c.name + "\"></A>\n";
        out += "<table width = 80%><tr bgcolor=#444411><td valign = top>\n";
        out += "<font face=arial color=white>\n";
        out += "<b>" + c.name + "</b><br>\n";
        out += "</td></tr>\n";
        out += "<tr bgcolor=#222205><td valign = top>\n";
        out += "<font face=arial color=white size = -1>\n";
        out += c.description + "<br>\n";
        out += "</td>\n</tr>\n";
        out += "<tr bgcolor=#222205><td valign = top>\n";
        out += "<font face=arial color=#998866 size = -1>\n<ul>\n";
        for (const EntVar& v : c.vars) {
            out += "<li><b>" + v.name + "</b>: " + v.description + "<br>\n";
            out += "<font face=arial color=#665511 size = -2>\n<ul>";
            out += "<li type = i><b>Degisken tipi:</b> " + v.type + "<br>\n";
            // The default and the choices appear only when there are some, so plain variables show
            // just their type.
            if (!v.defaultValue.empty()) out += "<li type = i><b>Default deger:</b> " + v.defaultValue + "<br>\n";
            if (!v.choices.empty()) {
                out += "<li type = i><b>Opsiyonlar:</b><br><ul>";
                for (const EntChoice& ch : v.choices) out += "<li>" + ch.label + " = " + ch.value + "\n";
                out += "</ul>\n";
            }
            out += "</ul>\n</font>\n";
        }
        out += "</ul>\n</td>\n</tr>\n</table><br><br>\n";
    }
    out += "</td></tr></tabl>\n</body></HTML>\n";
    return out;
}

bool EntDefs::exportHtml(const std::string& path) const { return writeFileAtomically(path, htmlText()); }

int EntDefs::loadIcons(TexMgr& textures, const std::string& iconDirectory) {
    int loaded = 0;
    for (EntClass& c : classes) {
        // Classes without an icon path keep the iconTexture they have.
        if (c.iconPath.empty()) continue;
        // A negative slot is stored as well but not counted, so the result is the number of icons
        // that loaded. Classes added by a later load need another call.
        c.iconTexture = textures.loadDirect(iconDirectory + "/" + c.iconPath);
        if (c.iconTexture >= 0) ++loaded;
    }
    return loaded;
}
