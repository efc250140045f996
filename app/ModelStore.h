#pragma once
#include <string>
#include <vector>

// The table of level models. Nothing in the editor fills it yet; it announces itself like the other
// process-wide resource managers.
class ModelStore {
public:
    static constexpr int kModelCount = 1000;
    static constexpr size_t kMaxNameLength = 1023;

    struct Model {
        std::string name;
        bool loaded = false;
        std::vector<int> parts;
    };

    ModelStore();
    ~ModelStore();
    ModelStore(const ModelStore&) = delete;
    ModelStore& operator=(const ModelStore&) = delete;

    size_t size() const { return models_.size(); }

private:
    std::vector<Model> models_;
};
