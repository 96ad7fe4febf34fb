/*
 * Turns packed 8-bit RGB pixels, top row first, into a whole image file held in memory.
 * encode_image clears the error text, refuses empty sizes and hands over to one encoder per
 * format. BMP is put together by hand; the others drive a library, whose output goes through
 * callbacks into the caller's vector, except that JPEG fills a buffer of its own which is copied
 * at the end. GIF first reduces the image to a palette with quantise_colours, a median cut over
 * the distinct colours. Failures come back as false, and the output may then hold part of a file.
 */
#include "export/image_encoders.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first whatever the host's byte order, and only the low 16 bits are kept: 0x0B13 goes
// out as 13 0B.
void put_le16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put_le32(Bytes& b, uint32_t v) {
    put_le16(b, v & 0xffff);
    put_le16(b, v >> 16);
}

// ---------------------------------------------------------------------------
// BMP: a BITMAPINFOHEADER, rows bottom-up in B, G, R, each padded to 4 bytes.

bool encode_bmp(const uint8_t* rgb, int w, int h, Bytes* out, std::string*) {
    // Rounds the row up to a multiple of four: a width of 5 has 15 bytes of pixels in a row of 16,
    // a width of 4 has 12 and needs no padding.
    const uint32_t row = (3u * w + 3u) & ~3u, image = row * h;
    Bytes& b = *out;
    b.clear();
    b.reserve(54 + image);
    b.push_back('B');
    b.push_back('M');
    // The rest of the 14-byte file header: the whole size, a reserved zero, and the offset of the
    // pixels, which is 14 + 40 because no palette lies between.
    put_le32(b, 54 + image);
    put_le32(b, 0);
    put_le32(b, 54);
    put_le32(b, 40);
    put_le32(b, static_cast<uint32_t>(w));
    put_le32(b, static_cast<uint32_t>(h));   // positive: bottom row first
    // One colour plane, then 24 bits for a pixel.
    put_le16(b, 1);
    put_le16(b, 24);
    put_le32(b, 0);                          // no compression
    put_le32(b, image);
    put_le32(b, 2835);                       // 72 pixels an inch
    put_le32(b, 2835);
    put_le32(b, 0);
    put_le32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* p = rgb + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x, p += 3) {
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
        }
        for (uint32_t k = 3u * w; k < row; ++k) b.push_back(0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// PNG

struct PngContext {
    Bytes* out;
    std::string* error;
};

// libpng delivers the file strictly in order, so appending is enough and no position is kept.
void png_write_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* c = static_cast<PngContext*>(png_get_io_ptr(png));
    c->out->insert(c->out->end(), data, data + n);
}

void png_flush_nothing(png_structp) {}

// libpng requires that its error handler does not return, so the message is stored first and
// control then jumps to the setjmp in encode_png.
void png_fail(png_structp png, png_const_charp message) {
    auto* c = static_cast<PngContext*>(png_get_error_ptr(png));
    *c->error = message;
    png_longjmp(png, 1);
}

void png_warn_nothing(png_structp, png_const_charp) {}

bool encode_png(const uint8_t* rgb, int w, int h, Bytes* out, std::string* error) {
    PngContext context{out, error};
    out->clear();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, png_fail, png_warn_nothing);
    if (!png) {
        *error = "no memory for the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "no memory for the PNG encoder";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[y] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * w * 3);
    // Control arrives here a second time when png_fail jumps. `rows` is built before this point so
    // that it still exists then and the return destroys it; built later, the jump would skip its
    // destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Must come before png_write_info, which already sends out the first bytes.
    png_set_write_fn(png, &context, png_write_bytes, png_flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---------------------------------------------------------------------------
// JPEG

struct JpegContext {
    // Must stay the first member: libjpeg hands back only a pointer to the manager, and jpeg_fail
    // casts it to the whole context.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    unsigned char* memory;
    unsigned long size;
};

// Replaces libjpeg's default handler, which would exit the program.
void jpeg_fail(j_common_ptr info) {
    auto* c = reinterpret_cast<JpegContext*>(info->err);
    (*info->err->format_message)(info, c->message);
    std::longjmp(c->jump, 1);
}

void jpeg_say_nothing(j_common_ptr) {}

bool encode_jpeg(const uint8_t* rgb, int w, int h, double quality, Bytes* out,
                 std::string* error) {
    jpeg_compress_struct info;
    JpegContext c;
    // Leaves `memory` null and `size` 0, which makes jpeg_mem_dest allocate the buffer itself.
    std::memset(&c, 0, sizeof c);
    info.err = jpeg_std_error(&c.manager);
    // The overrides follow jpeg_std_error, since that call fills in every handler with its
    // default.
    c.manager.error_exit = jpeg_fail;
    c.manager.output_message = jpeg_say_nothing;
    if (setjmp(c.jump)) {
        jpeg_destroy_compress(&info);
        std::free(c.memory);
        *error = c.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &c.memory, &c.size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set above; they also reset the
    // quality, so that is set below.
    jpeg_set_defaults(&info);
    // The quality is a fraction: 0.85 becomes 85, and 1.5 becomes 150 and is clamped to 100.
    jpeg_set_quality(&info, std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg advances next_scanline as it takes rows, so the same counter picks the row and ends
    // the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * w * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Only after jpeg_finish_compress do `memory` and `size` describe the complete file.
    out->assign(c.memory, c.memory + c.size);
    jpeg_destroy_compress(&info);
    std::free(c.memory);
    return true;
}

// ---------------------------------------------------------------------------
// TIFF, through libtiff's client I/O into memory.

struct MemoryFile {
    // The vector is the file itself and `position` the cursor shared by reads and writes. A seek
    // may leave the cursor beyond the end.
    Bytes* data;
    uint64_t position = 0;
};

// Gives a short count near the end and 0 from the end on: with 10 bytes, the cursor at 8 and 4
// wanted, it copies 2.
tmsize_t tiff_read(thandle_t handle, void* buffer, tmsize_t n) {
    auto* m = static_cast<MemoryFile*>(handle);
    if (m->position >= m->data->size()) return 0;
    const tmsize_t k = std::min<tmsize_t>(n, static_cast<tmsize_t>(m->data->size() - m->position));
    std::memcpy(buffer, m->data->data() + m->position, static_cast<size_t>(k));
    m->position += static_cast<uint64_t>(k);
    return k;
}

// Overwrites what is there and grows the vector only past its end, because libtiff goes back to
// patch offsets. With the cursor at 8 in an empty file, 4 bytes make a file of 12 whose first 8
// are zero.
tmsize_t tiff_write(thandle_t handle, void* buffer, tmsize_t n) {
    auto* m = static_cast<MemoryFile*>(handle);
    const uint64_t end = m->position + static_cast<uint64_t>(n);
    if (end > m->data->size()) m->data->resize(end);
    std::memcpy(m->data->data() + m->position, buffer, static_cast<size_t>(n));
    m->position = end;
    return n;
}

// Moves the cursor only and never resizes the vector. The offset is unsigned, so a step backwards
// arrives as a wrapped value and the addition wraps it back.
toff_t tiff_seek(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<MemoryFile*>(handle);
    if (whence == SEEK_CUR)
        m->position += offset;
    else if (whence == SEEK_END)
        m->position = m->data->size() + offset;
    else
        m->position = offset;
    return m->position;
}

int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->data->size(); }
// Reports that mapping is not available, so libtiff reads through tiff_read instead.
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}

// libtiff's plain error handler receives no user pointer, so its text reaches encode_tiff through
// this variable; a later message replaces an earlier one.
std::string tiff_message;

void tiff_error(const char*, const char* format, va_list args) {
    char text[300];
    vsnprintf(text, sizeof text, format, args);
    tiff_message = text;
}

void tiff_warning(const char*, const char*, va_list) {}

bool encode_tiff(const uint8_t* rgb, int w, int h, Bytes* out, std::string* error) {
    out->clear();
    MemoryFile file{out};
    tiff_message.clear();
    // These handlers are global to libtiff, so the old ones are kept and put back, after TIFFClose
    // has had its chance to report.
    TIFFErrorHandler old_error = TIFFSetErrorHandler(tiff_error);
    TIFFErrorHandler old_warning = TIFFSetWarningHandler(tiff_warning);
    bool ok = false;
    if (TIFF* t = TIFFClientOpen("image", "w", &file, tiff_read, tiff_write, tiff_seek, tiff_close,
                                 tiff_size, tiff_map, tiff_unmap)) {
        // The chain stops at the first tag refused. The strip size comes last because
        // TIFFDefaultStripSize works from the width, depth and sample count set before it.
        ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w)) &&
             TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h)) &&
             TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3) &&
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
             TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
             TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
             TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        for (int y = 0; ok && y < h; ++y)
            ok = TIFFWriteScanline(t, const_cast<uint8_t*>(rgb + static_cast<size_t>(y) * w * 3),
                                   static_cast<uint32_t>(y), 0) >= 0;
        // TIFFClose returns nothing, so the flush is made here, where a failed write can still
        // turn `ok` false.
        ok = ok && TIFFFlush(t) == 1;
        TIFFClose(t);
    }
    TIFFSetErrorHandler(old_error);
    TIFFSetWarningHandler(old_warning);
    if (!ok) *error = tiff_message.empty() ? "the TIFF encoder failed" : tiff_message;
    return ok;
}

// ---------------------------------------------------------------------------
// GIF

int gif_write(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

bool encode_gif(const uint8_t* rgb, int w, int h, Bytes* out, std::string* error) {
    out->clear();
    // GIF stores its width and height in 16 bits.
    if (w > 65535 || h > 65535) {
        *error = "image too large for GIF";
        return false;
    }
    const Palette palette = quantise_colours(rgb, static_cast<size_t>(w) * h, 256);
    int size = 2;   // a colour map holds a power of two of at least two colours
    while (size < static_cast<int>(palette.colours.size())) size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (!map) {
        *error = "no memory for the GIF colour map";
        return false;
    }
    // Slots past the palette are filled with black and no pixel refers to them: 5 colours get a
    // map of 8 with 3 spare.
    for (int k = 0; k < size; ++k) {
        const bool used = k < static_cast<int>(palette.colours.size());
        map->Colors[k].Red = used ? palette.colours[k][0] : 0;
        map->Colors[k].Green = used ? palette.colours[k][1] : 0;
        map->Colors[k].Blue = used ? palette.colours[k][2] : 0;
    }
    int code = 0;
    GifFileType* gif = EGifOpen(out, gif_write, &code);
    if (!gif) {
        GifFreeMapObject(map);
        *error = GifErrorString(code);
        return false;
    }
    // The image passes a null map of its own and so uses the screen's, which must be written
    // first.
    bool ok = EGifPutScreenDesc(gif, w, h, map->BitsPerPixel, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(palette.indices.data() + static_cast<size_t>(y) * w),
                         w) == GIF_OK;
    // EGifCloseFile frees `gif`, so its error code is read beforehand.
    if (!ok) code = gif->Error;
    if (EGifCloseFile(gif, &code) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) *error = GifErrorString(code) ? GifErrorString(code) : "the GIF encoder failed";
    return ok;
}

// ---------------------------------------------------------------------------
// JPEG 2000

struct Jp2Stream {
    Bytes* data;
    uint64_t position = 0;
};

// Overwrites or grows as tiff_write does, since the encoder seeks back to fill in lengths it
// learns late.
OPJ_SIZE_T jp2_write(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<Jp2Stream*>(user);
    if (s->position + n > s->data->size()) s->data->resize(s->position + n);
    std::memcpy(s->data->data() + s->position, buffer, n);
    s->position += n;
    return n;
}

// A skip past the end extends the file with zeros at once, unlike tiff_seek, which waits for a
// write.
OPJ_OFF_T jp2_skip(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<Jp2Stream*>(user);
    s->position += static_cast<uint64_t>(n);
    if (s->position > s->data->size()) s->data->resize(s->position);
    return n;
}

OPJ_BOOL jp2_seek(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<Jp2Stream*>(user);
    s->position = static_cast<uint64_t>(n);
    if (s->position > s->data->size()) s->data->resize(s->position);
    return OPJ_TRUE;
}

// Keeps the latest message, without the newlines that end it.
void jp2_error(const char* message, void* user) {
    auto* error = static_cast<std::string*>(user);
    *error = message;
    while (!error->empty() && error->back() == '\n') error->pop_back();
}

void jp2_quiet(const char*, void*) {}

bool encode_jp2(const uint8_t* rgb, int w, int h, Bytes* out, std::string* error) {
    out->clear();
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;   // lossless
    parameters.cp_disto_alloc = 1;
    // Every resolution level halves the image: small images get fewer.
    int levels = 1;
    while (levels < 6 && (std::min(w, h) >> levels) >= 1) ++levels;
    // A shorter side of 1 gives 1 level, one of 4 gives 3, and from 32 on the limit of 6 is
    // reached.
    parameters.numresolution = levels;
    opj_image_cmptparm_t components[3];
    std::memset(components, 0, sizeof components);
    for (auto& c : components) {
        c.dx = c.dy = 1;
        c.w = static_cast<OPJ_UINT32>(w);
        c.h = static_cast<OPJ_UINT32>(h);
        c.prec = 8;
        c.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(3, components, OPJ_CLRSPC_SRGB);
    if (!image) {
        *error = "no memory for the JPEG 2000 image";
        return false;
    }
    // The image's area on the reference grid; with dx and dy at 1 it matches the component sizes
    // above.
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(w);
    image->y1 = static_cast<OPJ_UINT32>(h);
    // OpenJPEG keeps a separate plane for each component, so the interleaved bytes are spread out:
    // the green of pixel 2 comes from rgb[7].
    const size_t n = static_cast<size_t>(w) * h;
    for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < n; ++i) image->comps[c].data[i] = rgb[3 * i + c];
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_set_error_handler(codec, jp2_error, error);
    opj_set_warning_handler(codec, jp2_quiet, nullptr);
    opj_set_info_handler(codec, jp2_quiet, nullptr);
    Jp2Stream memory{out};
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    bool ok = false;
    if (stream) {
        // The null free function leaves `memory` alone when the stream is destroyed, as it lives
        // on this stack frame.
        opj_stream_set_user_data(stream, &memory, nullptr);
        opj_stream_set_write_function(stream, jp2_write);
        opj_stream_set_skip_function(stream, jp2_skip);
        opj_stream_set_seek_function(stream, jp2_seek);
        // The calls must run in this order, and the chain stops at the first that fails.
        ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
             opj_encode(codec, stream) && opj_end_compress(codec, stream);
        opj_stream_destroy(stream);
    }
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    // Text from jp2_error takes precedence; the test relies on encode_image having cleared the
    // string.
    if (!ok && error->empty()) *error = "the JPEG 2000 encoder failed";
    return ok;
}

// ---------------------------------------------------------------------------
// Median cut

uint32_t key_of(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
// C is 0 for red, 1 for green and 2 for blue: channel 1 of 0x102030 is shifted down by 8 and gives
// 0x20.
int channel(uint32_t key, int c) { return static_cast<int>(key >> (16 - 8 * c) & 0xff); }

// A distinct colour and the number of pixels that have it.
struct Entry {
    uint32_t key;
    uint32_t count;
};

// A run of entries that will share one palette colour. Together the boxes cover the entries
// without gap or overlap, and none is empty.
struct Box {
    size_t begin, end;   // entries [begin, end)
    int widest = 0, span = 0;
};

void measure(Box& b, const std::vector<Entry>& e) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (size_t k = b.begin; k < b.end; ++k)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], channel(e[k].key, c));
            hi[c] = std::max(hi[c], channel(e[k].key, c));
        }
    // Starts below any real range, so a box of one colour still gets span 0 and a valid channel.
    // The strict comparison gives ties to the earlier channel.
    b.span = -1;
    for (int c = 0; c < 3; ++c)
        if (hi[c] - lo[c] > b.span) {
            b.span = hi[c] - lo[c];
            b.widest = c;
        }
}

}  // namespace

// Repeatedly splits the box with the widest channel range until there are enough boxes or none can
// be split, then gives each box its average colour. Palette indices are single bytes, which the
// 256 colours asked for by encode_gif just fit.
Palette quantise_colours(const uint8_t* rgb, size_t pixels, int max_colours) {
    Palette result;
    if (pixels == 0 || max_colours < 1) return result;
    std::vector<uint32_t> keys(pixels);
    for (size_t i = 0; i < pixels; ++i) keys[i] = key_of(rgb + 3 * i);
    // A copy is sorted because `keys` must keep the pixel order for the lookup at the end.
    std::vector<uint32_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Entry> entries;
    for (size_t i = 0; i < sorted.size();) {
        // Equal keys are now neighbours, so each run becomes one entry: 5, 5, 9 gives 5 with count
        // 2 and 9 with count 1.
        size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        entries.push_back({sorted[i], static_cast<uint32_t>(j - i)});
        i = j;
    }
    // The box of every distinct colour, by its key.
    std::vector<Box> boxes{{0, entries.size()}};
    measure(boxes[0], entries);
    while (static_cast<int>(boxes.size()) < max_colours) {
        // The size of the vector stands for no box found yet. Boxes of one colour are passed over,
        // and among equal spans the first wins.
        size_t pick = boxes.size();
        for (size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b].end - boxes[b].begin > 1 && (pick == boxes.size() || boxes[b].span > boxes[pick].span))
                pick = b;
        if (pick == boxes.size()) break;   // every box holds one colour
        // The reference is not used after the push_back below, which may move the boxes.
        Box& box = boxes[pick];
        const int c = box.widest;
        // Reorders this box's entries only, so the ranges of the other boxes stay valid.
        std::sort(entries.begin() + box.begin, entries.begin() + box.end,
                  [c](const Entry& a, const Entry& b) { return channel(a.key, c) < channel(b.key, c); });
        uint64_t total = 0, running = 0;
        for (size_t k = box.begin; k < box.end; ++k) total += entries[k].count;
        // The cut falls after the entry at which half the pixels are reached: counts 1, 1, 1, 1
        // split two and two. The loop stops short of the last entry, so counts 1, 1, 8 cut before
        // the 8 and both parts keep at least one colour.
        size_t cut = box.begin + 1;
        for (size_t k = box.begin; k + 1 < box.end; ++k) {
            running += entries[k].count;
            cut = k + 1;
            if (2 * running >= total) break;
        }
        // The lower part stays in its slot and the upper one is appended; both need measuring
        // again, as their ranges have changed.
        Box upper{cut, box.end};
        box.end = cut;
        measure(box, entries);
        measure(upper, entries);
        boxes.push_back(upper);
    }
    std::vector<std::pair<uint32_t, uint8_t>> index_of;   // key, palette index
    index_of.reserve(entries.size());
    for (size_t b = 0; b < boxes.size(); ++b) {
        uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (size_t k = boxes[b].begin; k < boxes[b].end; ++k) {
            // Weighted by pixel count, so the result is the mean over pixels and not over distinct
            // colours.
            for (int c = 0; c < 3; ++c) sum[c] += uint64_t(channel(entries[k].key, c)) * entries[k].count;
            n += entries[k].count;
            index_of.emplace_back(entries[k].key, static_cast<uint8_t>(b));
        }
        std::array<uint8_t, 3> colour{};
        // Adding half of N rounds to the nearest: 10 once and 20 twice sum to 50, and (50 + 1) / 3
        // is 17. N is never zero, as no box is empty.
        for (int c = 0; c < 3; ++c) colour[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        result.colours.push_back(colour);
    }
    // Splitting left the entries out of key order, and the binary search below needs them sorted.
    std::sort(index_of.begin(), index_of.end());
    result.indices.resize(pixels);
    // Each key occurs once in the table, and pairing it with index 0 makes lower_bound land on
    // that very entry, so the search cannot run off the end.
    for (size_t i = 0; i < pixels; ++i)
        result.indices[i] = std::lower_bound(index_of.begin(), index_of.end(),
                                             std::make_pair(keys[i], uint8_t(0)))->second;
    return result;
}

bool encode_image(EncodedFormat format, const uint8_t* rgb, int width, int height, double quality,
                  std::vector<uint8_t>* out, std::string* error) {
    error->clear();
    // Refused before any encoder runs, so the output vector is left untouched here.
    if (width < 1 || height < 1) {
        *error = "empty image";
        return false;
    }
    // Only JPEG makes use of the quality.
    switch (format) {
        case EncodedFormat::Bmp: return encode_bmp(rgb, width, height, out, error);
        case EncodedFormat::Jpeg: return encode_jpeg(rgb, width, height, quality, out, error);
        case EncodedFormat::Png: return encode_png(rgb, width, height, out, error);
        case EncodedFormat::Tiff: return encode_tiff(rgb, width, height, out, error);
        case EncodedFormat::Gif: return encode_gif(rgb, width, height, out, error);
        case EncodedFormat::Jp2: return encode_jp2(rgb, width, height, out, error);
    }
    return false;
}
