#pragma once

namespace DisplayProbe
{
/** Whether the display the program draws on can make an OpenGL context.
    The framework's own attempt on a display without GL ends in an X error
    that terminates the process, so it must not be made there. */
bool offersOpenGL();
} // namespace DisplayProbe
