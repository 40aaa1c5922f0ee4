#pragma once

/** Marks objects that show an icon; the icon name itself is answered by the
    classes (parameters, factories). */
class IconSource
{
public:
    virtual ~IconSource() = default;
};
