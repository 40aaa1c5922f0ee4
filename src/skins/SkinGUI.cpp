/*
 * Shows a skin at its scale and turns edge drags into a new scale. The constructor settles the
 * scale and size limits and builds one painted component and one control per comp. It then listens
 * to the skin, its comp list, design bounds, loader and scale value, and the destructor undoes
 * each of those. Every change heard resizes the view from the design size and scale. A drag goes
 * through checkBounds, which sets the scale first and derives the bounds from it.
 */
#include "skins/SkinGUI.h"

#include <cmath>

SkinGUI::SkinGUI (Skin& skin, double initialScale) : SkinViewComp (&skin)
{
    setOpaque (false);

    // -1 keeps the skin's own scale; a negative skin scale means none was ever set, so one fitting
    // the screen is chosen.
    if (initialScale != -1.0)
        skin.setScale (initialScale, true);
    else if (skin.getScale() < 0.0)
        skin.setScale (skin.fitScale(), true);

    updateConstrainer();

    // The border is invisible but still takes the drags that resize the view; this view also hears
    // its mouse events.
    border.setAlpha (0.0f);
    border.addMouseListener (this, false);
    // Focus changes anywhere on the desktop are heard, so the ring can follow the focused control.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    addAndMakeVisible (border);

    rebuildComps();

    scale.referTo (skin.getScaleValue());
    scale.addListener (this);
    skin.addChangeListener (this);
    skin.getComps().addChangeListener (this);
    skin.getBounds().addChangeListener (this);
    skin.getLoader().addChangeListener (this);
    pictureUse.emplace (skin);
}

SkinGUI::~SkinGUI()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    scale.removeListener (this);

    if (auto* skin = getSkin())
    {
        skin->removeChangeListener (this);
        skin->getComps().removeChangeListener (this);
        skin->getBounds().removeChangeListener (this);
        skin->getLoader().removeChangeListener (this);
    }

    // Controls first: they hold parameters the comps' pictures show.
    compControlls.clear();
    compGUIs.clear();

    pictureUse.reset();
}

std::unique_ptr<SkinCompGUI> SkinGUI::createCompGUI (SkinComp& comp)
{
    return std::make_unique<SkinCompGUI> (comp, *this);
}

void SkinGUI::rebuildComps()
{
    auto* skin = getSkin();

    if (skin == nullptr)
        return;

    compControlls.clear();
    compGUIs.clear();

    auto& comps = skin->getComps();

    for (int i = comps.getNumItems(); --i >= 0;)
    {
        auto* comp = comps.getTypedItem (i);
        // release hands ownership to the OwnedArray; the painted component goes in before its
        // control, so the control lies above it.
        auto* painted = compGUIs.add (createCompGUI (*comp).release());
        addAndMakeVisible (painted);
        auto* controll = compControlls.add (new SkinCompControll (*comp, *this));
        addAndMakeVisible (controll);
    }

    // The edge-dragging border stays below every control: only where no
    // control sits does a drag resize the view.
    border.toBack();
    updateSize();
}

void SkinGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* skin = getSkin();

    if (skin == nullptr)
        return;

    if (source == &skin->getComps() && skin->getComps().getNumItems() > 0)
        rebuildComps();

    // Another skin chosen while the view is open brings its own design
    // rectangle: edge dragging must keep that one's proportions.
    if (source == &skin->getBounds())
        updateConstrainer();

    // Every heard change, whatever its source, resizes the view, tells the comps and repaints.
    updateSize();
    skin->notifyComps (true);
    repaint();
}

SkinCompControll* SkinGUI::findControll (const juce::String& compName) const
{
    // The first controll whose live comp has exactly that name; controlls whose comp is gone never
    // match.
    for (auto* controll : compControlls)
        if (auto* comp = controll->getComp(); comp != nullptr && comp->getName() == compName)
            return controll;

    return nullptr;
}

void SkinGUI::updateConstrainer()
{
    auto* skin = getSkin();

    if (skin == nullptr)
        return;

    const auto w = skin->getWidth(), h = skin->getHeight();

    // Example: a 400 x 300 design gives ratio 4/3 and limits from 40 x 30 to 4000 x 3000, divided
    // in integers; an empty design leaves the constrainer as it was.
    if (w > 0 && h > 0)
    {
        setFixedAspectRatio ((double) w / (double) h);
        setSizeLimits (w / 10, h / 10, w * 10, h * 10);
    }
}

void SkinGUI::updateSize()
{
    auto* skin = getSkin();

    if (skin == nullptr)
        return;

    const auto w = skin->getWidth(), h = skin->getHeight();

    // Without a design size the view keeps its width and is 20 high.
    if (w < 1 || h < 1)
    {
        setSize (getWidth(), 20);
        return;
    }

    const auto s = skin->getScale();
    // Truncated: a 401 x 300 design at scale 1.5 gives 601 x 450.
    setSize ((int) std::trunc ((double) w * s), (int) std::trunc ((double) h * s));
}

void SkinGUI::resized()
{
    border.setBounds (getLocalBounds());

    if (auto* skin = getSkin())
        skin->notifyComps (true);
}

double SkinGUI::getProgress() const
{
    auto* skin = getSkin();
    return skin != nullptr ? skin->getLoader().getProgress() : 1.0;
}

void SkinGUI::paint (juce::Graphics& g)
{
    auto* skin = getSkin();

    // Nothing is painted until the progress is exactly 1; paintOverChildren covers the view
    // meanwhile.
    if (skin == nullptr || getProgress() != 1.0)
        return;

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // The background comes decoded at the size it covers (in physical
    // pixels, so HiDPI displays stay sharp), shared with every view of the
    // same size: a paint copies it.
    const auto pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Example: a 600 x 450 view at 2 physical pixels per point asks the skin for a 1200 x 900
    // background and draws it into 600 x 450.
    const auto width = juce::roundToInt ((float) getWidth() * pixelScale);
    const auto height = juce::roundToInt ((float) getHeight() * pixelScale);
    const auto background = skin->getBackground (width, height);

    if (! background.isValid())
        return;

    if (width == getWidth() && height == getHeight())
        g.drawImageAt (background, 0, 0);
    else
        g.drawImage (background, getLocalBounds().toFloat());
}

juce::String SkinGUI::loadingText (double progress) { return "loading " + juce::String (progress * 100.0) + "%"; }

void SkinGUI::paintOverChildren (juce::Graphics& g)
{
    const auto progress = getProgress();

    if (progress >= 1.0)
    {
        // Once loaded, a ring is drawn round the focused control, 3 pixels outside it.
        if (auto* focused = findFocusedControl())
        {
            const auto ring = getLocalArea (focused, focused->getLocalBounds()).toFloat().expanded (3.0f);
            g.setColour (juce::Colour (0xffffc24a));
            g.drawRoundedRectangle (ring, 4.0f, 2.5f);
        }

        return;
    }

    // While loading, black covers the children too, under the percentage and a translucent bar
    // growing from the top: 0.25 on a 400-pixel-high view gives a 100-pixel bar.
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.drawFittedText (loadingText (progress), getLocalBounds(), juce::Justification::centred, 2, 0.7f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRect (0, 0, getWidth(), (int) std::trunc (progress * getHeight()));
}

juce::Rectangle<int> SkinGUI::focusRingArea() const
{
    auto* focused = findFocusedControl();

    if (focused == nullptr)
        return {};

    // The ring's outline (3 pixels out, 2.5 wide) and its anti-aliased edge.
    return getLocalArea (focused, focused->getLocalBounds()).expanded (6);
}

void SkinGUI::globalFocusChanged (juce::Component*)
{
    // Focus moves often (every click elsewhere in the host): the whole face
    // is not redrawn for it.
    const auto ring = focusRingArea();

    // Focus moving between places outside this view leaves both areas empty and equal, so nothing
    // repaints.
    if (ring == lastFocusRing)
        return;

    repaint (lastFocusRing);
    repaint (ring);
    lastFocusRing = ring;
}

juce::Component* SkinGUI::findFocusedControl() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Only a descendant counts; focus on the view itself shows no ring.
    return focused != nullptr && focused != this && isParentOf (focused) ? focused : nullptr;
}

void SkinGUI::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                           const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                           bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    auto* skin = getSkin();

    if (skin == nullptr || skin->getWidth() < 1 || skin->getHeight() < 1)
        return;

    // Never beyond the screen the view is on.
    const auto* display =
        isShowing() ? juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()) : nullptr;
    const auto largest = skin->getMaximumScale (display != nullptr ? display->userArea : juce::Rectangle<int>());
    // The smallest of the screen's maximum and both dragged ratios: a 400 x 300 design dragged to
    // 600 x 460 gives min(1.5, 1.53), so 1.5.
    skin->setScale (juce::jmin (largest, (double) bounds.getWidth() / skin->getWidth(),
                                (double) bounds.getHeight() / skin->getHeight()),
                    true);

    // The scale decides the size, now rather than when the scale value's
    // listeners hear of it, and whoever applies these bounds next must not
    // undo it.
    updateSize();
    bounds.setSize (getWidth(), getHeight());
}

bool SkinGUI::showsValueReadouts() const
{
    auto* skin = getSkin();
    // Follows the skin's switch; false without a skin.
    return skin != nullptr && (bool) skin->getShowParameterReadouts().getValue();
}
