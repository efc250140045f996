// Progress lines: the message as formatted, then " @ " and the milliseconds since the clock started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/CompileLog.h"

namespace {

TEST(CompileLog, ProgressLinesCarryTheFormattedMessageAndAStamp) {
    std::vector<std::string> lines;
    CompileLog log([&](const std::string& l) { lines.push_back(l); });
    const std::string longName(600, 'k');  // past the formatter's first buffer
    log_progress(log, "Updating polys");
    // No arguments follow, yet the doubled percent sign must still collapse to one.
    log_progress(log, "100%% done");
    log_progress(log, "GRID RAD Size: %d %d %d", 200, 179, 10);
    log_progress(log, "%s", longName.c_str());
    // A null format must add no line: five calls, four expected entries.
    log_progress(log, nullptr);
    const std::vector<std::string> expected = {"Updating polys", "100% done", "GRID RAD Size: 200 179 10", longName};
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].substr(0, 30));
        // Searching from the end finds the stamp's separator even if a message contains the same
        // text.
        const size_t at = lines[i].rfind(" @ ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(lines[i].substr(0, at), expected[i]);
        const std::string stamp = lines[i].substr(at + 3);
        ASSERT_FALSE(stamp.empty());
        // An empty stamp would pass this digit check as well, so emptiness is ruled out first.
        EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
    }
}

}  // namespace
