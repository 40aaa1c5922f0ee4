#pragma once

/** Counts work that must never happen while a thread holds the process lock
    (the audio thread would wait for it): reading a file, parsing a
    document, scanning a folder, decoding a picture. The places that do such
    work note it here; only what a thread does while it holds the process
    lock is counted. Tests read the counts around an action. */
namespace LockProbe
{
enum class Work
{
    fileRead,
    documentParse,
    folderScan,
    pictureDecode
};

/** Called where the work is done; counts it when this thread holds the
    process lock. */
void note (Work work) noexcept;

/** How often the work was done under the process lock in this process. */
long count (Work work) noexcept;
} // namespace LockProbe
