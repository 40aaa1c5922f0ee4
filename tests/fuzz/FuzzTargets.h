#pragma once

#include <cstddef>
#include <cstdint>

/** The outside inputs TORVIK reads, each as one entry for a fuzzer and for
    the regression test that replays kept inputs. Every entry returns for
    any bytes; one that finds a broken promise (a parameter left NaN or
    infinite) stops the program, so the fuzzer keeps the input. */
namespace FuzzTargets
{
/** Bytes a host hands to setStateInformation. */
void state (const uint8_t* data, size_t size);
/** Text of a preset file, loaded through the preset list. */
void preset (const uint8_t* data, size_t size);
/** Text of a skin description, loaded and bound to the parameters. */
void skin (const uint8_t* data, size_t size);
/** Text of the translation table. */
void translations (const uint8_t* data, size_t size);
/** Text typed into every parameter's entry field and the host's text field. */
void typedText (const uint8_t* data, size_t size);

/** A real state block of a fresh instance, to seed the state corpus. */
void writeStateSeed (const char* path);
} // namespace FuzzTargets
