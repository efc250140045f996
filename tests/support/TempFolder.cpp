/*
 * Creates an empty folder whose name joins the running test, the hint, the process id and a serial
 * number, and deletes it on destruction.
 */
#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <atomic>
#include <cctype>

#include <gtest/gtest.h>

namespace testsupport {
namespace {
std::string safeName(std::string text) {
    // Parameterised test names contain '/', which would split the path.
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') c = '_';
    return text;
}
}  // namespace

TempFolder::TempFolder(const std::string& hint) {
    static std::atomic<unsigned> serial{0};
    std::string name = "divudire";
    if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    if (!hint.empty()) name += "_" + hint;
    name += "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    path_ = std::filesystem::temp_directory_path() / safeName(name);
    // Process ids get reused, so an earlier run's folder may still exist.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error_code, filesystem errors do not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
