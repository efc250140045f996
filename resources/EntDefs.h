#pragma once
#include <string>
#include <vector>
#include "core/Entity.h"
#include "core/Vector3.h"

class TexMgr;

// Description text of a class or variable the file does not describe.
inline constexpr const char* kNoDescription = "<Tanim bulunamadi>";

struct EntChoice {
    std::string value;  // written into the key
    std::string label;  // shown to the user
};

struct EntVar {
    static constexpr size_t kMaxDescription = 511;
    static constexpr size_t kMaxWord = 63;  // type, name, default, choice texts

    std::string description = kNoDescription;
    std::string type;  // "int", "vec", "str", "choices" or an unknown word
    std::string name;
    std::string defaultValue;
    std::vector<EntChoice> choices;

    size_t choiceCount() const { return choices.size(); }
};

struct EntClass {
    static constexpr size_t kMaxDescription = 1023;
    static constexpr size_t kMaxWord = 63;  // icon path, name, kind

    std::string description = kNoDescription;
    Vector3 boxMin{-8.0f, -8.0f, -8.0f};
    Vector3 boxMax{8.0f, 8.0f, 8.0f};
    Vector3 colour{1.0f, 1.0f, 1.0f};
    int iconTexture = -1;  // texture handle of the icon, filled by EntDefs::loadIcons
    std::string iconPath;
    std::string name;
    std::string kind;  // "classentity", "classbrush", "classbase", ...
    std::vector<EntVar> vars;

    size_t varCount() const { return vars.size(); }
    const EntVar* findVar(const std::string& key) const;
};

// Variable type codes of EntDefs::varType.
enum EntVarType { kVarUnknown = 0, kVarInt = 1, kVarVec = 2, kVarStr = 3, kVarChoices = 4 };

// The entity definition file: every class the editor knows, in file order.
class EntDefs {
public:
    static constexpr size_t kMaxLineLength = 1023;
    static constexpr const char* kCloseText = "Close entdef...\n";

    std::vector<EntClass> classes;

    size_t classCount() const { return classes.size(); }
    const EntClass* findClass(const std::string& name) const;
    void clear() { classes.clear(); }

    // Appends the classes of the file; false when it cannot be opened (nothing logged then).
    bool load(const std::string& path);
    // Parses definition text as if read from a file.
    void loadFromText(const std::string& text);

    // Sets "classname" and every variable's default as keys; an unknown class sets nothing.
    void applyClass(const std::string& className, Entity& entity) const;
    // One of EntVarType.
    int varType(const std::string& className, const std::string& key) const;
    bool choiceAt(const std::string& className, const std::string& key, int index, std::string& value,
                  std::string& label) const;
    bool choiceValue(const std::string& className, const std::string& key, const std::string& label,
                     std::string& value) const;
    // kNoDescription when the class or variable is unknown.
    std::string varDescription(const std::string& className, const std::string& key) const;
    std::string classDescription(const std::string& className) const;
    // False for an unknown class, with box -8..8, colour 0.8 grey and icon -1.
    bool renderInfo(const std::string& className, Vector3& boxMin, Vector3& boxMax, Vector3& colour,
                    int& iconTexture) const;

    // Writes the HTML list of all classes; false when the file cannot be written.
    bool exportHtml(const std::string& path) const;
    std::string htmlText() const;

    // Loads the icon of every class that names one, as iconDirectory "/" iconPath, through
    // TexMgr::loadDirect, and stores the handle. Returns the number of icons loaded.
    int loadIcons(TexMgr& textures, const std::string& iconDirectory);
};
