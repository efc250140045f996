#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {
// The readers log every class and shader they see; tests that look at the log capture it.
class QuietLog : public testing::Environment {
public:
    void SetUp() override { silenceResourceLog(); }
};
const testing::Environment* const quietLog = testing::AddGlobalTestEnvironment(new QuietLog);
}  // namespace
