/*
 * Paints one comp as a frame of its picture strip, placed over the comp's scaled graphic area by
 * BoundDrivenComponent. Each change broadcast by the comp re-places the component and rebuilds the
 * mask when the type changes. It repaints only when the snapshot from whatIsShown differs from the
 * last one. A resize rebuilds the mask at the new size, and paint clips to it unless it is a full
 * hard rectangle.
 */
#include "skins/SkinCompGUI.h"

#include <cmath>

SkinCompGUI::SkinCompGUI (SkinComp& c, SkinViewComp& v) :
    BoundDrivenComponent (&c.getGraphicArea()), comp (&c), view (&v)
{
    // Both decided once: the comp's description does not change while its
    // components live (a new load makes new comps and new components).
    setOpaque (c.getClip() == 0 && ! ((double) c.getGradient().getValue() > 0.0));
    // Display-only comps are not cached as an image, so each repaint draws them afresh from the
    // frame.
    setBufferedToImage (c.getType() != SkinComp::displayOnly);
    // The mouse goes to the comp's SkinCompControll, which SkinGUI adds right above this
    // component.
    setInterceptsMouseClicks (false, false);

    c.addChangeListener (this);
    updateBounds();
}

SkinCompGUI::~SkinCompGUI()
{
    if (auto* c = comp.get())
        c->removeChangeListener (this);
}

double SkinCompGUI::getScale() const
{
    auto* v = view.get();
    return v != nullptr ? v->getSkinScale() : 1.0;
}

juce::Point<int> SkinCompGUI::getOffset() const
{
    auto* v = view.get();
    return v != nullptr ? v->getDesignOffset() : juce::Point<int>();
}

SkinCompGUI::Frames SkinCompGUI::chooseFrames (int type, int start, int end, double value, bool interpolation)
{
    // Example: start 0, end 10, value 0.35 gives rel 3.5, so row 3 with row 4 over it at 0.5 when
    // interpolating; value 1 gives row 10 and no fraction, so nothing fades in past it.
    const auto rel = value * (double) (end - start);
    Frames frames;

    if (type == SkinComp::steppedSwitch)
    {
        // Any nonzero value, negative ones included, shows row 1; only exactly 0 shows row 0.
        frames.row = rel != 0.0 ? 1 : 0;
        return frames;
    }

    // The cast truncates toward zero; the remainder becomes the cross-fade's weight.
    frames.row = (int) rel;
    const auto fraction = rel - (double) frames.row;

    if (interpolation && fraction != 0.0)
    {
        frames.nextRow = frames.row + 1;
        frames.nextOpacity = fraction;
    }

    return frames;
}

juce::Image SkinCompGUI::buildMask (int width, int height, int clip, double gradient)
{
    // Cleared and at least 1 x 1, so a zero or negative size yields one transparent pixel rather
    // than an invalid image.
    juce::Image picture (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);

    if (width <= 0 || height <= 0)
        return picture;

    juce::Graphics g (picture);
    const auto black = juce::Colours::black;
    const auto clear = juce::Colours::transparentBlack;
    const auto W = (float) width, H = (float) height;
    // The solid core shrinks by the truncated soft-edge width: W 100 and gradient 0.2 give iw 80
    // and x0 10, a 10-pixel fade on each side.
    const auto iw = W - std::trunc (W * (float) gradient);
    const auto ih = H - std::trunc (H * (float) gradient);
    const auto x0 = (W - iw) / 2.0f, y0 = (H - ih) / 2.0f;

    g.setColour (black);

    if (clip == 0 || clip == 2)
    {
        g.fillRect (juce::Rectangle<float> (x0, y0, iw, ih));

        // With no gradient the core is the whole image, so nothing fades.
        if (gradient == 0.0)
            return picture;

        // Fills a closed polygon through the corners with a linear fade from opaque black at from
        // to clear at to; paint clips by the resulting alpha.
        auto trapezoid = [&g, black, clear] (std::initializer_list<juce::Point<float>> corners, juce::Point<float> from,
                                             juce::Point<float> to)
        {
            juce::Path path;
            auto it = corners.begin();
            path.startNewSubPath (*it);

            while (++it != corners.end())
                path.lineTo (*it);

            path.closeSubPath();
            g.setGradientFill (juce::ColourGradient (black, from, clear, to, false));
            g.fillPath (path);
        };

        // Top, left, right and bottom bands, each running from an edge of the core to the image
        // border and fading outward.
        trapezoid ({ { 0, 0 }, { W, 0 }, { x0 + iw, y0 }, { x0, y0 } }, { x0, y0 }, { x0, 0 });
        trapezoid ({ { x0, y0 }, { x0, y0 + ih }, { 0, H }, { 0, 0 } }, { x0, y0 }, { 0, y0 });
        trapezoid ({ { x0 + iw, y0 }, { x0 + iw, y0 + ih }, { W, H }, { W, 0 } }, { x0 + iw, y0 }, { W, y0 });
        trapezoid ({ { x0, y0 + ih }, { x0 + iw, y0 + ih }, { W, H }, { 0, H } }, { x0, y0 + ih }, { x0, H });
    }
    else if (clip == 1)
    {
        if (gradient != 0.0)
        {
            // The radial fade's radius is the distance from the centre to the top edge, half the
            // height; the extra stop keeps it solid out to 1 - gradient of that radius, 80% for
            // gradient 0.2.
            const juce::Point<float> centre (x0 + iw / 2.0f, y0 + ih / 2.0f);
            juce::ColourGradient fill (black, centre, clear, { centre.x, 0.0f }, true);
            fill.addColour (juce::jlimit (0.0, 1.0, 1.0 - gradient), black);
            g.setGradientFill (fill);
        }

        g.fillEllipse (0.0f, 0.0f, W, H);
    }

    return picture;
}

void SkinCompGUI::rebuildMask()
{
    auto* c = comp.get();

    if (c == nullptr)
        return;

    // The type the mask was built for; a later change of type rebuilds it.
    maskType = c->getType();
    const auto gradient = (double) c->getGradient().getValue();
    // Must match the test in paint: when true, paint skips the mask entirely.
    maskIsFull = (c->getClip() == 0 || c->getClip() == 2) && gradient == 0.0;
    // Sized to the current bounds, which is why resized calls this.
    mask = buildMask (getWidth(), getHeight(), c->getClip(), gradient);
}

void SkinCompGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* c = comp.get();

    if (c != nullptr && source == c)
    {
        // The comp's change also carries scale changes: follow them (a new
        // size repaints by itself).
        updateBounds();

        if (c->getType() != maskType)
        {
            rebuildMask();
            lastShown.reset();
        }

        // The first change always repaints; later ones only when readiness, rows, quantised
        // opacity or caption moved.
        if (const auto shown = whatIsShown(); ! lastShown.has_value() || ! (shown == *lastShown))
        {
            lastShown = shown;
            repaint();
        }

        return;
    }

    BoundDrivenComponent::changeListenerCallback (source);
}

void SkinCompGUI::resized() { rebuildMask(); }

SkinCompGUI::Shown SkinCompGUI::whatIsShown() const
{
    auto* c = comp.get();
    auto* v = view.get();
    auto* skin = v != nullptr ? v->getSkin() : nullptr;
    Shown shown;

    if (c == nullptr || skin == nullptr)
        return shown;

    shown.ready = skin->getLoader().getProgress() >= 1.0;
    const auto frames = chooseFrames (c->getType(), c->getStart(), c->getEnd(), c->getValue(), c->interpolates());
    shown.row = frames.row;
    shown.nextRow = frames.nextRow;
    // Quantised to 1/256ths, so 0.5 becomes 128 and value changes that leave the drawn blend the
    // same do not repaint.
    shown.nextOpacity = juce::roundToInt (frames.nextOpacity * 256.0);

    if (c->getType() == SkinComp::choice)
        shown.caption = c->getCaption();

    return shown;
}

void SkinCompGUI::paint (juce::Graphics& g)
{
    auto* c = comp.get();
    auto* v = view.get();
    auto* skin = v != nullptr ? v->getSkin() : nullptr;

    if (c == nullptr || skin == nullptr)
        return;

    if (skin->getLoader().getProgress() < 1.0)
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const auto clip = c->getClip();

    // An unknown clip has an all-transparent mask, so nothing is drawn.
    if (clip != 0 && clip != 1 && clip != 2)
        return;

    const auto frames = chooseFrames (c->getType(), c->getStart(), c->getEnd(), c->getValue(), c->interpolates());
    const auto& area = c->getGraphicArea().getBounds();

    if (area.getWidth() <= 0 || area.getHeight() <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return;

    if (! maskIsFull && mask.isValid())
        g.reduceClipRegion (mask, {});

    // Frames come at the size they cover on the screen (in physical pixels,
    // so HiDPI displays stay sharp): drawing one is a copy, not a stretch.
    const auto pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Example: a 100 x 40 component on a display with 2 physical pixels per point asks for a 200 x
    // 80 frame and draws it into its 100 x 40 bounds.
    const auto width = juce::roundToInt ((float) getWidth() * pixelScale);
    const auto height = juce::roundToInt ((float) getHeight() * pixelScale);

    auto drawRow = [&] (int row)
    {
        const auto frame = c->getFrame (row, width, height);

        if (! frame.isValid())
            return false;

        if (width == getWidth() && height == getHeight())
            g.drawImageAt (frame, 0, 0);
        else
            g.drawImage (frame, getLocalBounds().toFloat());

        return true;
    };

    // Without its picture a comp draws nothing, caption included.
    if (! drawRow (frames.row))
        return;

    // The next row goes over the first at the fraction's opacity, which stays set until reset
    // below.
    if (frames.nextOpacity > 0.0)
    {
        g.setOpacity ((float) frames.nextOpacity);
        drawRow (frames.nextRow);
    }

    if (c->getType() == SkinComp::choice)
    {
        // Written at the view's scale, so it stays sharp at any size.
        g.setOpacity (1.0f);
        g.setColour (c->getTextColour());
        // Bold type 42% of the height, inset a quarter of the height at each side, one line
        // compressed to no less than 70% width.
        g.setFont (juce::Font ((float) getHeight() * 0.42f, juce::Font::bold));
        g.drawFittedText (c->getCaption(), getLocalBounds().reduced (getHeight() / 4, 0), juce::Justification::centred,
                          1, 0.7f);
    }
}
