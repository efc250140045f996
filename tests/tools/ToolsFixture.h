/*
 * Sets up the tool layer without any windows: hooks that would redraw or update a panel only count
 * their calls or store what they were given, so a test can check how often a tool asked for
 * something.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "edit/Selection.h"
#include "tests/edit/brushtools_fixtures.h"
#include "tools/ToolContext.h"

using fixtures::box;
using fixtures::ScriptedPrompt;
using fixtures::worldWith;

// A document with a world entity, its selection and a tool context over them that counts what the
// tools asked of the windows.
struct ToolsFixture : ::testing::Test {
    MapDocument document = worldWith({});
    // Built over document, so it has to be declared after it.
    Selection selection{document};
    ScriptedPrompt prompt;
    ToolContext tools;
    int invalidated = 0, refreshed = 0, classFields = 0;
    // One entry for each call of showRegionSize, in order.
    std::vector<Vector3> sizes;

    ToolsFixture() {
        // Region tests rely on this spacing: two grid steps are 16 units.
        selection.settings.gridSpacing = 8.0f;
        // The tools keep addresses of members of this fixture.
        tools.selection = &selection;
        tools.prompt = &prompt;
        tools.hooks.invalidateViews = [this] { ++invalidated; };
        tools.hooks.refreshViewsAndStatus = [this] { ++refreshed; };
        tools.hooks.refreshClassField = [this] { ++classFields; };
        tools.hooks.showRegionSize = [this](const Vector3& extent) { sizes.push_back(extent); };
    }
};

inline ::testing::AssertionResult near(const Vector3& got, const Vector3& want, float tolerance = 0.001f) {
    for (int a = 0; a < 3; ++a)
        if (std::fabs(got[a] - want[a]) > tolerance)
            return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
                                                 << want.x << ", " << want.y << ", " << want.z << ")";
    return ::testing::AssertionSuccess();
}
