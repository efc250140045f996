// Grid labels: the running-sum spacing rule, and never a label over the previous one on its edge.
#include <gtest/gtest.h>

#include "views/Grid.h"

namespace {

// extent is the length of the view's edge in pixels, spacing and centre are in world units, scale
// is world units per pixel, and charAdvance is the width of one character in pixels.
struct Case {
    const char* name;
    int extent;
    float spacing, centre, scale;
    int charAdvance;
};

// In the wide-character case lines are 32 / 0.5 = 64 px apart. The spacing rule counts a
// six-character label as 60 px, but at 12 px a character it covers 72, so the rule alone would let
// neighbours overlap.
const Case kCases[] = {
    {"zoomed out, lines 42 px apart", 640, 64.0f, 448.0f, 1.5f, 8},
    {"negative values, long labels", 640, 64.0f, -4096.0f, 1.2f, 8},
    {"wide characters", 800, 32.0f, 0.0f, 0.5f, 12},
    {"far from the origin", 1280, 512.0f, 60000.0f, 6.0f, 7},
};

TEST(GridLabels, TopLabelsFollowTheSpacingRuleAndNeverOverlap) {
    for (const Case& c : kCases) {
        const std::vector<GridLabel> labels =
            topGridLabels(gridLines(c.extent, c.spacing, c.centre, c.scale), c.extent, c.charAdvance);
        // With fewer than two labels there would be no pair to compare and the loop would prove
        // nothing.
        ASSERT_GE(labels.size(), 2u) << c.name;
        int sum = 0;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_GE(labels[i].position, sum) << c.name << " label " << i;
            // The rule counts 10 px a character whatever charAdvance is, and only for labels that
            // were kept.
            sum += 10 * static_cast<int>(labels[i].text.size());
            if (i == 0) continue;
            const GridLabel& before = labels[i - 1];
            EXPECT_GT(labels[i].position, before.position + c.charAdvance * static_cast<int>(before.text.size()))
                << c.name << ": \"" << before.text << "\" at " << before.position << " runs into \"" << labels[i].text
                << "\" at " << labels[i].position;
        }
    }
}

TEST(GridLabels, LeftLabelsKeepARowApart) {
    for (const Case& c : kCases) {
        // A quarter of the scale spreads the lines four times as far apart, from about 43 to 171
        // px in the first case.
        const std::vector<GridLine> lines = gridLines(c.extent, c.spacing, c.centre, c.scale / 4.0f);
        const std::vector<GridLabel> labels = leftGridLabels(lines, c.extent, 12);
        ASSERT_GE(labels.size(), 2u) << c.name;
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].position, labels[i - 1].position + 12) << c.name << " label " << i;
    }
}

// Where nothing would overlap, the labels are the ones the spacing rule alone gives.
TEST(GridLabels, WideSpacingKeepsEveryLabelTheRuleAllows) {
    const std::vector<GridLine> lines = gridLines(640, 64.0f, 0.0f, 0.5f);  // 128 px apart
    const std::vector<GridLabel> labels = topGridLabels(lines, 640, 8);
    size_t visible = 0;
    // offset is measured in pixels from the middle, 320, so lines left of the edge are not
    // counted.
    for (const GridLine& line : lines) visible += 320 + line.offset >= 0 ? 1 : 0;
    EXPECT_EQ(labels.size(), visible);
    EXPECT_EQ(labels.front().text, "-128.0");
}

}  // namespace
