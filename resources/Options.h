#pragma once
#include <string>

// An RGB colour with channels in 0 to 1.
struct SchemeRgb {
    float r = 1.0f, g = 1.0f, b = 1.0f;
    bool operator==(const SchemeRgb&) const = default;
};

// The editor's user settings (divudire.ini) and the built-in colour schemes.
class Options {
public:
    static constexpr int kSchemeCount = 4;
    static constexpr int kSlotCount = 5;
    static constexpr size_t kPathLength = 511;   // basepath, otdfile
    static constexpr size_t kClassLength = 127;  // defentity, defbrush
    // Longest line read; a longer line is ignored. Room for a key and the longest path.
    static constexpr size_t kMaxLineLength = 1023;
    static constexpr size_t kMaxKeyLength = 63;
    static constexpr int kMinPatchTessellation = 3;
    static constexpr int kMaxPatchTessellation = 16;
    // Slot names in table order, and the scheme names the settings dialog shows.
    static const char* const kSlotNames[kSlotCount];
    static const char* const kSchemeNames[kSchemeCount];

    bool showbackfaces = true;
    bool showpatchtris = true;
    bool showmeshtris = true;
    bool showmeshnames = true;
    std::string otdfile;
    int patchtess_n = 6;
    int patchtess_m = 6;
    int gridbrightness = 50;
    int texcache = 16000000;
    std::string basepath;
    float smallgrid = 8.0f;
    int gridspertick = 8;
    bool grabfromcenter = false;
    bool showgridvalues = true;
    bool autoselect = true;
    bool locktex = true;
    bool dlgbaron = true;
    bool toolbaron = true;
    bool showentnames = true;
    int colorscheme = 0;
    bool handleskew = false;
    int toolsdock = 2;
    bool autodefentity = false;
    std::string defentity;
    bool autodefbrush = false;
    std::string defbrush;
    bool worldorient = false;

    // Colour table [scheme][slot], slots in kSlotNames order. Not part of the file.
    SchemeRgb schemes[kSchemeCount][kSlotCount];

    // Fills the colour table and sets the defaults.
    Options();

    void setDefaults();
    // False when the file cannot be opened (nothing changes then).
    bool load(const std::string& path);
    // Reads settings from text in the file's form over the current values.
    void loadFromText(const std::string& text);
    // Writes all 27 keys through a temporary file; false when the file could not be written
    // (the previous file is then kept).
    bool save(const std::string& path) const;
    std::string saveToText() const;

    // White for an unknown slot name or a scheme outside 0 to 3.
    SchemeRgb schemeColor(int scheme, const std::string& slot) const;
    // Copies basepath and returns its length plus one (the size with a terminator).
    int copyBasePath(std::string& destination) const;
    // basepath, "/", the texture name: the full path of a texture file.
    std::string texturePath(const std::string& textureName) const;

    // Text the process-wide instance announces when it is destroyed (followed by "done\n").
    static constexpr const char* kCloseText = "Close options...\n";
};
