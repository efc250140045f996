#pragma once
#include <cstdint>
#include <cstring>
#include <string>

// Little-endian reading from a byte buffer that never passes its end: every read reports whether
// the bytes were there, so a truncated file is refused instead of read past.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    size_t position() const { return position_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - position_; }
    bool seek(size_t position) {
        if (position > size_) return false;
        position_ = position;
        return true;
    }
    bool skip(size_t count) { return count <= remaining() && seek(position_ + count); }

    bool bytes(void* out, size_t count) {
        if (count > remaining()) return false;
        std::memcpy(out, data_ + position_, count);
        position_ += count;
        return true;
    }
    bool u8(uint8_t& v) { return bytes(&v, 1); }
    bool u16(uint16_t& v) {
        uint8_t b[2];
        if (!bytes(b, 2)) return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool u32(uint32_t& v) {
        uint8_t b[4];
        if (!bytes(b, 4)) return false;
        v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
            static_cast<uint32_t>(b[3]) << 24;
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool f32(float& v) {
        uint32_t u;
        if (!u32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    // A text field of fixed width: the characters up to the first zero byte.
    bool fixedText(std::string& out, size_t width) {
        if (width > remaining()) return false;
        const char* start = data_ + position_;
        out.assign(start, strnlen(start, width));
        position_ += width;
        return true;
    }

private:
    const char* data_;
    size_t size_;
    size_t position_ = 0;
};

// Little-endian writing into a growing byte buffer.
class ByteWriter {
public:
    std::string& bytes() { return out_; }
    size_t size() const { return out_.size(); }

    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) u8(static_cast<uint8_t>(v >> shift));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    // Writes text cut or zero-padded to exactly width bytes.
    void fixedText(const std::string& text, size_t width) {
        const size_t n = text.size() < width ? text.size() : width;
        out_.append(text, 0, n);
        out_.append(width - n, '\0');
    }
    void patchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<char>(v >> (8 * i));
    }

private:
    std::string out_;
};
