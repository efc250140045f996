#pragma once
#include <string>
#include <vector>

#include <QDialog>

#include "core/MapDocument.h"

class TexMgr;

inline constexpr int kMapStatisticsDialog = 183;
inline constexpr int kStatisticsText = 1137;
inline constexpr int kTextureUseList = 1169;

// The counts of brushes, faces, entities (the world not counted), meshes, triangles and patches,
// and the number of distinct textures in use, one per line.
std::string mapStatisticsText(const MapStatistics& statistics, int distinctTextures);
// "path: uses" for every texture slot that reports a use count, in slot order.
std::vector<std::string> textureUseLines(const TexMgr& textures);

// "Harita Ozellikleri": the counts above and the list of texture uses, in a fixed-pitch font.
class MapStatisticsDialog : public QDialog {
public:
    MapStatisticsDialog(const MapDocument& document, const TexMgr& textures, QWidget* parent = nullptr);
};

void RunMapStatisticsDialog(QWidget* parent, const MapDocument& document, const TexMgr& textures);
