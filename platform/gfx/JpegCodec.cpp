// JPEG through libjpeg-turbo. The library reports fatal errors through a
// callback that must not return: it jumps back to the call with longjmp,
// so the functions that set the jump point hold no C++ objects of their
// own that the jump could skip; what they fill lives in the caller.
#include "gfx/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace gfx::codecs {

namespace {

// A progressive image is read in scans over the whole picture; a crafted
// one can list thousands of them. Real encoders write about ten.
constexpr int kMaxScans = 500;

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorJump*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (corrupt data the library works around) are not printed.
void ignoreMessage(j_common_ptr, int) {}

void limitScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* e = reinterpret_cast<ErrorJump*>(cinfo->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxScans);
        std::longjmp(e->jump, 1);
    }
}

// What a decode fills in; owned by the caller, outside the jump's reach.
struct DecodeJob {
    const std::uint8_t* bytes;
    std::size_t size;
    Limits limits;
    Decoded* out;
    std::vector<std::uint8_t>* cmykRow;
};

bool allocateRows(DecodeJob& job, int width, int height, bool cmyk) {
    // Allocation may throw; it happens between library calls, never inside one.
    try {
        job.out->pixels.resize(std::size_t(width) * std::size_t(height));
        if (cmyk) job.cmykRow->resize(std::size_t(width) * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// CMYK rows as the library gives them (Adobe files store them inverted).
void cmykToRgba(const std::uint8_t* cmyk, Pixel* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        int c = cmyk[x * 4], m = cmyk[x * 4 + 1], y = cmyk[x * 4 + 2], k = cmyk[x * 4 + 3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[x] = Pixel{std::uint8_t(c * k / 255), std::uint8_t(m * k / 255), std::uint8_t(y * k / 255), 255};
    }
}

void runDecode(DecodeJob& job) {
    jpeg_decompress_struct cinfo;
    ErrorJump error;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    error.message[0] = '\0';
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.emit_message = ignoreMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        job.out->status = Decoded::Status::Failed;
        job.out->message = error.message;
        return;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = limitScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, job.bytes, static_cast<unsigned long>(job.size));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0) {
        std::snprintf(error.message, sizeof error.message, "the JPEG has no pixels");
        std::longjmp(error.jump, 1);
    }
    if (!job.limits.admit(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        job.out->status = Decoded::Status::TooLarge;
        return;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool inverted = cinfo.saw_Adobe_marker;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    if (!job.limits.admit(cinfo.output_width, cinfo.output_height) || !allocateRows(job, width, height, cmyk)) {
        std::snprintf(error.message, sizeof error.message, "no memory for %d x %d pixels", width, height);
        std::longjmp(error.jump, 1);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        Pixel* row = job.out->pixels.data() + std::size_t(cinfo.output_scanline) * std::size_t(width);
        JSAMPROW target = cmyk ? job.cmykRow->data() : reinterpret_cast<JSAMPROW>(row);
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
        if (cmyk) cmykToRgba(job.cmykRow->data(), row, width, inverted);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    job.out->width = width;
    job.out->height = height;
    job.out->status = Decoded::Status::Ok;
}

struct EncodeJob {
    int width;
    int height;
    const std::uint8_t* rgb;
    int quality;
    unsigned char* buffer = nullptr;  // from the library's malloc
    unsigned long length = 0;
    bool ok = false;
};

void runEncode(EncodeJob& job) {
    jpeg_compress_struct cinfo;
    ErrorJump error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.emit_message = ignoreMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.buffer, &job.length);
    cinfo.image_width = JDIMENSION(job.width);
    cinfo.image_height = JDIMENSION(job.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(job.rgb + std::size_t(cinfo.next_scanline) * std::size_t(job.width) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    job.ok = true;
}

}  // namespace

bool isJpeg(const std::uint8_t* b, std::size_t n) { return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

std::optional<Image::PixelSize> jpegSize(const std::uint8_t* b, std::size_t n) {
    if (!isJpeg(b, n)) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= n) {
        // As the decoder does, skip what stands between segments: stray
        // bytes, fill bytes and stuffed zeros.
        if (b[at] != 0xff || b[at + 1] == 0xff || b[at + 1] == 0x00) {
            at += b[at] == 0xff && b[at + 1] == 0x00 ? 2 : 1;
            continue;
        }
        const std::uint8_t marker = b[at + 1];
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // no length of their own
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // the end, or a scan before any frame
        const std::size_t length = (std::size_t(b[at + 2]) << 8) | b[at + 3];
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (length < 2) {  // the decoder reads such a segment as empty
            if (frame) return std::nullopt;
            at += 4;
            continue;
        }
        if (frame) {
            if (at + 9 > n || length < 7) return std::nullopt;
            const std::uint32_t height = (std::uint32_t(b[at + 5]) << 8) | b[at + 6];
            const std::uint32_t width = (std::uint32_t(b[at + 7]) << 8) | b[at + 8];
            return Image::PixelSize{width, height};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

Decoded decodeJpeg(const std::uint8_t* bytes, std::size_t size, Limits limits) {
    Decoded out;
    if (auto claimed = jpegSize(bytes, size); claimed && !limits.admit(claimed->width, claimed->height)) {
        out.status = Decoded::Status::TooLarge;
        return out;
    }
    std::vector<std::uint8_t> cmykRow;
    DecodeJob job{bytes, size, limits, &out, &cmykRow};
    runDecode(job);
    if (out.status != Decoded::Status::Ok) out.pixels.clear();
    return out;
}

base::Data encodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality) {
    EncodeJob job{width, height, rgb.data(), quality};
    runEncode(job);
    base::Data out;
    if (job.ok && job.buffer) out.assign(job.buffer, job.buffer + job.length);
    std::free(job.buffer);
    return out;
}

}  // namespace gfx::codecs
