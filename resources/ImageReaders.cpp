/*
 * Decodes BMP, TGA and JPEG files into an Image whose pixels start with red. The BMP and TGA
 * readers load the whole file into memory and check its header, dimensions and length before they
 * touch pixel data. The JPEG reader streams through libjpeg, whose fatal errors jump back into
 * readJpg so that the decoder and the file are still released. Each refusal is logged with its
 * reason and gives an empty result, so callers need no error handling beyond testing for a value.
 */
#include "resources/ImageReaders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <jpeglib.h>

#include "resources/ResourceLog.h"

namespace {

// No image file of ours is bigger than its largest pixel block plus a palette and headers.
constexpr long long kMaxFileBytes = kMaxImagePixels * 4 + (1 << 20);

// Opening at the end makes tellg return the file size, which is checked before any memory is
// reserved. An empty file succeeds with no bytes, so callers must test the length before reading a
// header.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxFileBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift: a top byte of 128 or more shifted by 24 would not fit a
// signed int.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool sizeAccepted(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// Returns the empty result itself, so a reader can log and leave in one statement.
std::optional<Image> refuse(const char* kind, const std::string& path, const char* why) {
    resourceLog("%s: %s [%s]", kind, why, path.c_str());
    return std::nullopt;
}

constexpr size_t kBmpFileHeader = 14;
constexpr size_t kBmpInfoHeader = 40;
constexpr size_t kBmpPaletteBytes = 1024;

}  // namespace

std::optional<Image> readBmp(const std::string& path) {
    std::vector<uint8_t> file;
    if (!readWholeFile(path, file)) return refuse("BMP", path, "cannot read file");
    if (file.size() < kBmpFileHeader + kBmpInfoHeader || file[0] != 'B' || file[1] != 'M')
        return refuse("BMP", path, "not a BMP file");
    const uint8_t* info = file.data() + kBmpFileHeader;
    uint32_t infoSize = le32(info);
    // Both sides are stored signed, and a negative height marks rows stored top first. Held as
    // long long, even the lowest 32-bit value can be negated without overflow.
    long long width = static_cast<int32_t>(le32(info + 4));
    long long height = static_cast<int32_t>(le32(info + 8));
    int bits = le16(info + 14);
    uint32_t compression = le32(info + 16);
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (infoSize < kBmpInfoHeader || infoSize > file.size()) return refuse("BMP", path, "bad information header");
    if (!sizeAccepted(width, height)) return refuse("BMP", path, "bad image size");
    if (compression != 0) return refuse("BMP", path, "compressed files are not supported");
    if (bits != 24 && bits != 8) return refuse("BMP", path, "only 24-bit and 8-bit files are supported");

    size_t headers = kBmpFileHeader + infoSize;
    // Only an address so far; the palette is not read until the length check below has shown that
    // the file reaches past it.
    const uint8_t* palette = file.data() + headers;
    size_t paletteBytes = bits == 8 ? kBmpPaletteBytes : 0;
    // Pixels start where the file header says, when that leaves room for the headers and palette.
    size_t offset = le32(file.data() + 10);
    if (offset < headers + paletteBytes) offset = headers + paletteBytes;
    size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3)
    // & ~3 gives 16.
    size_t rowBytes = (w * static_cast<size_t>(bits) / 8 + 3) & ~size_t{3};
    // Dividing the remaining bytes by the row size avoids a product of file-supplied numbers.
    // rowBytes is at least 4 because the width is at least 1.
    if (offset > file.size() || (file.size() - offset) / rowBytes < h)
        return refuse("BMP", path, "pixel data shorter than the header claims");

    Image image;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.channels = 3;
    image.pixels.resize(w * h * 3);
    for (size_t y = 0; y < h; ++y) {
        // Output rows run bottom first. With h = 3 and a top-down file, y = 0 reads file row 2;
        // otherwise the file order already matches.
        const uint8_t* src = file.data() + offset + rowBytes * (topDown ? h - 1 - y : y);
        uint8_t* dst = image.pixels.data() + y * w * 3;
        for (size_t x = 0; x < w; ++x, dst += 3) {
            // Palette entries are four bytes, so the highest index, 255, ends at byte 1023, inside
            // the 1024 reserved for the palette.
            const uint8_t* bgr = bits == 24 ? src + x * 3 : palette + size_t{src[x]} * 4;
            dst[0] = bgr[2];
            dst[1] = bgr[1];
            dst[2] = bgr[0];
        }
    }
    return image;
}

std::optional<Image> readTga(const std::string& path) {
    static const uint8_t kHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    constexpr size_t kHeaderBytes = 18;
    std::vector<uint8_t> file;
    if (!readWholeFile(path, file)) return refuse("TGA", path, "cannot read file");
    // The length test comes first, so the comparison, the header fields and the later subtraction
    // of kHeaderBytes stay within the file.
    if (file.size() < kHeaderBytes || std::memcmp(file.data(), kHeader, sizeof kHeader) != 0)
        return refuse("TGA", path, "only uncompressed true-colour files without colour map are supported");
    long long width = le16(file.data() + 12), height = le16(file.data() + 14);
    int bits = file[16];
    if (!sizeAccepted(width, height)) return refuse("TGA", path, "bad image size");
    if (bits != 24 && bits != 32) return refuse("TGA", path, "only 24-bit and 32-bit files are supported");
    size_t channels = static_cast<size_t>(bits / 8);
    size_t bytes = static_cast<size_t>(width * height) * channels;
    if (file.size() - kHeaderBytes < bytes) return refuse("TGA", path, "pixel data shorter than the header claims");

    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = static_cast<int>(channels);
    image.pixels.assign(file.begin() + kHeaderBytes, file.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + bytes));
    // Swaps blue and red in place; with four channels the alpha byte keeps its position.
    for (size_t i = 0; i < bytes; i += channels) std::swap(image.pixels[i], image.pixels[i + 2]);
    return image;
}

namespace {

// libjpeg ends the process on a fatal error unless error_exit returns elsewhere: it jumps back to
// the reader. Warnings (a truncated or corrupt stream is only a warning to libjpeg) fail the read too.
struct JpegError {
    // Must stay the first member: the callbacks receive a pointer to the manager and cast it to
    // the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

// Formats the message before jumping, because readJpg reports it after the decoder is destroyed.
void jpegErrorExit(j_common_ptr info) {
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Negative levels are warnings, others are trace messages and are ignored. Only the first warning
// is kept, though a later fatal error replaces its text.
void jpegEmitMessage(j_common_ptr info, int level) {
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    if (level < 0 && !error->warned) {
        error->warned = true;
        (*info->err->format_message)(info, error->message);
    }
}

// Keeps libjpeg from printing to stderr; messages reach the log through refuse.
void jpegOutputMessage(j_common_ptr) {}

// Runs between the reader's setjmp and its cleanup; writes only through its arguments.
bool decodeJpeg(jpeg_decompress_struct& info, JpegError& error, Image& image) {
    jpeg_read_header(&info, TRUE);
    if (!sizeAccepted(info.image_width, info.image_height)) {
        std::snprintf(error.message, sizeof error.message, "bad image size");
        return false;
    }
    // Has to be set between reading the header, which picks a default, and starting the
    // decompressor, which fixes the output format.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        std::snprintf(error.message, sizeof error.message, "decoder gives %d components", info.output_components);
        return false;
    }
    size_t w = info.output_width, h = info.output_height, row = w * 3;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.channels = 3;
    image.pixels.resize(row * h);
    while (info.output_scanline < h) {
        // The file's top row goes last: rows are kept bottom row first.
        JSAMPROW target = image.pixels.data() + (h - 1 - info.output_scanline) * row;
        if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
    }
    jpeg_finish_decompress(&info);
    // A warning fails the read even when all rows arrived.
    return !error.warned && info.output_scanline == h;
}

}  // namespace

std::optional<Image> readJpg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return refuse("JPG", path, "cannot read file");
    jpeg_decompress_struct info;
    JpegError error;
    // Installs the default handlers first; the three replacements below would be overwritten if
    // they came earlier.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegEmitMessage;
    error.manager.output_message = jpegOutputMessage;
    error.message[0] = '\0';
    error.warned = false;
    // Constructed before setjmp, so a jump out of decodeJpeg does not skip its destructor. It is
    // returned only when no jump happened.
    Image image;
    // Set after setjmp and read after a jump back, hence volatile.
    volatile bool created = false;
    volatile bool ok = false;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        created = true;
        jpeg_stdio_src(&info, file);
        ok = decodeJpeg(info, error, image);
    }
    // If creation itself failed, created is still false and the half-built decoder is left alone.
    if (created) jpeg_destroy_decompress(&info);
    std::fclose(file);
    if (!ok) return refuse("JPG", path, error.message[0] ? error.message : "cannot decode file");
    return image;
}
