#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/** Reads a band of rows out of a JPEG file's bytes without drawing the rows
    above it.

    A knob's picture strip holds every frame stacked in one tall JPEG, and a
    view shows one frame at a time: decoding the band of that frame alone
    (the decoder still parses the rows above, but skips their transforms and
    colour conversion) costs a fraction of decoding the strip, and keeps no
    pixels of the frames nobody looks at. The pixels are the same as those of
    the whole picture decoded by the framework (the same system decoder, the
    same settings).

    Bytes of any other kind, or a JPEG the decoder cannot give as RGB (CMYK,
    for one), or a damaged one, give an empty result: the caller falls back
    to the framework's decoders. Nothing is printed. Any thread. */
namespace PartialJpeg
{
/** The picture's width and height from its header; false when the bytes are
    no JPEG this reader can decode. */
bool readSize (const void* data, size_t size, int& width, int& height);

/** Rows [top, top + rows) of the picture, the whole width, as an RGB image;
    empty when the band is not inside the picture or the bytes fail. */
juce::Image decodeRows (const void* data, size_t size, int top, int rows);
} // namespace PartialJpeg
