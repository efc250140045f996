#pragma once
#include <string>

struct KeyValue {
    static constexpr size_t kMaxLength = 8191;  // reader limit for a key or a value
    std::string key;
    std::string value;

    bool operator==(const KeyValue&) const = default;
};
