/*
 * Draws the two shapes the editor's surfaces are built from: a bevel and a label fitted into a
 * box. drawBevel lays gradient strokes and fills over a rectangle. The sign of depth picks a
 * raised or a sunken edge, and its size sets how far the shading reaches. drawBoxText sizes a font
 * from the box's inner area, then either fits the text normally or, for a tall narrow box, rotates
 * it onto one line. Neither routine fills the ground; callers paint that first.
 */
#include "look/Drawing.h"

#include <cmath>

void drawBevel (juce::Graphics& g, float x, float y, float width, float height, float depth, float cornerRadius,
                juce::Colour base)
{
    if (width <= 0.0f || height <= 0.0f)
        return;

    // Any negative radius becomes 5; zero stays zero and gives square corners.
    const auto r = cornerRadius < 0.0f ? 5.0f : cornerRadius;
    const auto dark = base.withMultipliedBrightness (0.5f);
    const auto light = base.withMultipliedBrightness (1.5f);
    const auto bright = base.withMultipliedBrightness (2.0f);
    const auto bottom = y + height;

    // The outline runs along pixel centres so that it stays one crisp pixel.
    const juce::Rectangle<float> area (x, y, width, height);
    const auto outline = area.reduced (0.5f);

    // Any depth of 0 or less takes the sunken branch, so a depth of exactly 0 draws only the
    // lit-from-below outline.
    if (depth > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient::vertical (light, y, dark, bottom));
        g.drawRoundedRectangle (outline, r, 1.0f);

        // The band is clamped to the height. For height 18 and depth 10, the shadow spans the
        // bottom 10 pixels and the highlight the top 10, overlapping in the middle rows. Beyond a
        // gradient's end points its end colours continue, so each full-area fill shows only inside
        // its band.
        const auto e = juce::jmin (depth, height);
        g.setGradientFill (
            juce::ColourGradient::vertical (base.withAlpha (0.0f), bottom - e, base.withAlpha (0.2f), bottom));
        g.fillRoundedRectangle (area, r);
        g.setGradientFill (juce::ColourGradient::vertical (bright.withAlpha (0.2f), y, bright.withAlpha (0.0f), y + e));
        g.fillRoundedRectangle (area, r);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient::vertical (dark, y, light, bottom));
        g.drawRoundedRectangle (outline, r, 1.0f);

        // The fractional part is dropped before taking the size: depth -0.5 gives 0 and no shade,
        // while -10 gives a 10-pixel shade.
        const auto e = juce::jmin (std::abs (std::trunc (depth)), height);

        if (e > 0.0f)
        {
            g.setGradientFill (juce::ColourGradient::vertical (base.withAlpha (0.1f), y, base.withAlpha (0.0f), y + e));
            g.fillRoundedRectangle (area, r);
        }
    }
}

void drawBoxText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                  juce::Justification justification, juce::Colour colour)
{
    const auto inner = box.reduced (2.0f);

    if (inner.isEmpty() || text.isEmpty())
        return;

    // 12 pixels of text in an 18-pixel row: legible at the editor's own size.
    const auto fontHeight = juce::jmin (0.86f * juce::jmin (inner.getWidth(), inner.getHeight()), 13.0f);
    g.setFont (juce::Font (fontHeight));
    g.setColour (colour);

    // For example, box 18 x 60 gives inner 14 x 56 and takes this branch.
    if (inner.getHeight() > inner.getWidth())
    {
        // Tall and narrow: the text reads upwards along the box, on one line.
        const juce::Graphics::ScopedSaveState state (g);
        // Rotating a quarter turn back around the centre turns a 56 x 14 rectangle, centred on the
        // same point, onto the 14 x 56 box. The text then reads from bottom to top. The saved
        // state restores the transform when the scope ends.
        const auto centre = inner.getCentre();
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
        const auto turned = juce::Rectangle<float> (inner.getHeight(), inner.getWidth()).withCentre (centre);
        g.drawFittedText (text, turned.toNearestInt(), justification, 1, 0.7f);
        return;
    }

    // Twice the inner height allows, for example, 28 lines in a 14-pixel box. jmax keeps at least
    // one line when the inner height is under half a pixel.
    g.drawFittedText (text, inner.toNearestInt(), justification, juce::jmax (1, (int) (2.0f * inner.getHeight())),
                      0.7f);
}
