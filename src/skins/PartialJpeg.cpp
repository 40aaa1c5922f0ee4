#include "skins/PartialJpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{
// The library reports a fault by calling error_exit, which by default ends
// the process. It jumps back into the decoding function instead; nothing
// with a destructor lives between the jump's target and the library's
// calls, so the jump skips no clean-up.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jumpBack (j_common_ptr info) { std::longjmp (reinterpret_cast<ErrorManager*> (info->err)->jump, 1); }

void sayNothing (j_common_ptr) {}
void sayNothingAtLevel (j_common_ptr, int) {}

/** The framework keeps RGB pixels in memory order blue, green, red on this
    platform; the decoder writes that order itself. */
constexpr J_COLOR_SPACE imageOrder =
#if JUCE_MAC
    JCS_RGB;
#else
    JCS_EXT_BGR;
#endif

/** Decodes rows [top, top + rows) into dest (rows lines of width * 3 bytes,
    lineStride apart); top < 0 only reads the size. Returns false on any
    fault. Plain data only: see ErrorManager. */
bool decode (const unsigned char* data, unsigned long size, int top, int rows, unsigned char* dest, int lineStride,
             int* width, int* height)
{
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error (&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.output_message = sayNothing;
    errors.base.emit_message = sayNothingAtLevel;

    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, data, size);

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    // Only what converts to RGB: greyscale and YCbCr (CMYK does not).
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
        info.jpeg_color_space != JCS_RGB)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    info.out_color_space = imageOrder;
    jpeg_calc_output_dimensions (&info);
    *width = (int) info.output_width;
    *height = (int) info.output_height;

    if (top < 0)
    {
        jpeg_destroy_decompress (&info);
        return true;
    }

    if (rows <= 0 || top + rows > *height)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_start_decompress (&info);

    if (top > 0 && jpeg_skip_scanlines (&info, (JDIMENSION) top) != (JDIMENSION) top)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    for (int y = 0; y < rows; ++y)
    {
        JSAMPROW line = dest + (size_t) y * (size_t) lineStride;

        if (jpeg_read_scanlines (&info, &line, 1) != 1)
        {
            jpeg_destroy_decompress (&info);
            return false;
        }
    }

    // The rows below are never needed: stop here rather than finish.
    jpeg_abort_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}
} // namespace

bool PartialJpeg::readSize (const void* data, size_t size, int& width, int& height)
{
    if (data == nullptr || size == 0)
        return false;

    int w = 0, h = 0;

    if (! decode (static_cast<const unsigned char*> (data), (unsigned long) size, -1, 0, nullptr, 0, &w, &h) ||
        w <= 0 || h <= 0)
        return false;

    width = w;
    height = h;
    return true;
}

juce::Image PartialJpeg::decodeRows (const void* data, size_t size, int top, int rows)
{
    int width = 0, height = 0;

    if (top < 0 || rows <= 0 || ! readSize (data, size, width, height) || top + rows > height)
        return {};

    juce::Image band (juce::Image::RGB, width, rows, false, juce::SoftwareImageType());

    {
        const juce::Image::BitmapData pixels (band, juce::Image::BitmapData::writeOnly);

        if (pixels.pixelStride != 3 || ! decode (static_cast<const unsigned char*> (data), (unsigned long) size, top,
                                                 rows, pixels.data, pixels.lineStride, &width, &height))
            return {};
    }

    return band;
}
