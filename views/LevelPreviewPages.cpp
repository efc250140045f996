/*
 * Saves lightmap pages as image files, widening each byte to a float texel for the page writer,
 * and builds the names of those files.
 */
#include "views/LevelPreviewPages.h"

#include "compiler/LevReader.h"
#include "compiler/RadWriter.h"

bool writeLevelPageCopy(const std::string& fileName, const std::vector<uint8_t>& page) {
    if (page.size() != LevelContents::kPageBytes) return false;
    LightmapPage texels;
    for (size_t i = 0; i < texels.texels.size(); ++i)
        texels.texels[i] = {static_cast<float>(page[i * 3]), static_cast<float>(page[i * 3 + 1]),
                            static_cast<float>(page[i * 3 + 2])};
    return write_page_tga(fileName, texels);
}

std::string levelPageCopyName(const std::string& directory, size_t page) {
    const std::string name = "rad_pack_" + std::to_string(page) + ".tga";
    // Joining an empty directory with a slash would give "/rad_pack_0.tga", in the root.
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}
