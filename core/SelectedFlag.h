#pragma once
#include <cstdint>

// The `selected` flags of the map's records, and two counters that let the editor see at a
// glance that nothing it has read is stale: one raised by every change of a flag's value, one
// raised whenever an entity, brush, face, mesh or patch is copied, moved or ended. While both
// stand still, no flag changed and no object left its place, so the selection read before still
// holds without walking the map again. The counters belong to the thread (edits run on one), so
// work on other threads pays nothing for them.
struct RecordEpochs {
    uint64_t flags = 0;
    uint64_t objects = 0;
};
inline thread_local RecordEpochs recordEpochs;

// A flag's value and its writes, for code that sets flags of any kind through one pointer.
class SelectedFlag {
public:
    SelectedFlag& operator=(uint8_t value) noexcept {
        if (value != value_) {
            value_ = value;
            ++recordEpochs.flags;
        }
        return *this;
    }
    SelectedFlag& operator|=(uint8_t v) noexcept { return *this = static_cast<uint8_t>(value_ | v); }
    SelectedFlag& operator&=(uint8_t v) noexcept { return *this = static_cast<uint8_t>(value_ & v); }
    SelectedFlag& operator^=(uint8_t v) noexcept { return *this = static_cast<uint8_t>(value_ ^ v); }
    operator uint8_t() const noexcept { return value_; }
    friend bool operator==(const SelectedFlag& a, const SelectedFlag& b) noexcept { return a.value_ == b.value_; }

protected:
    SelectedFlag() = default;
    SelectedFlag(const SelectedFlag&) = default;
    SelectedFlag& operator=(const SelectedFlag&) = default;
    ~SelectedFlag() = default;

private:
    uint8_t value_ = 0;
};

// Mesh vertices, triangles and edges, patch control points, loose vertices. Parts are plain
// values in their lists: only their flags' values are followed, so making and ending part lists
// stays as cheap as before.
class PartFlag : public SelectedFlag {
public:
    using SelectedFlag::operator=;
    PartFlag() = default;
    PartFlag(const PartFlag&) = default;
    PartFlag& operator=(const PartFlag& other) noexcept {
        *this = static_cast<uint8_t>(other);
        return *this;
    }
};

// Entities, brushes, faces, meshes and patches.
class ObjectFlag : public SelectedFlag {
public:
    using SelectedFlag::operator=;
    ObjectFlag() = default;
    ObjectFlag(const ObjectFlag& other) noexcept : SelectedFlag(other) { ++recordEpochs.objects; }
    ObjectFlag(ObjectFlag&& other) noexcept : SelectedFlag(other) { ++recordEpochs.objects; }
    ~ObjectFlag() { ++recordEpochs.objects; }
    // Assigning a whole record over another is a change of place for an object, and of the
    // flag's value when the two differ.
    ObjectFlag& operator=(const ObjectFlag& other) noexcept {
        ++recordEpochs.objects;
        *this = static_cast<uint8_t>(other);
        return *this;
    }
};
