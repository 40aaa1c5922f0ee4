/*
 * Reads one comp element of a skin description and serves that comp's picture strip, either whole
 * or a frame at a time, through its skin's picture lock and the PictureCache. A change to the
 * graphic area reaches changeListenerCallback, which copies it into the control area unless the
 * control area is in use. As a bounds constrainer the comp keeps edited rectangles on-canvas and
 * at least minimumSize square. The skin's weak reference becomes null when the skin dies, and the
 * picture members then work without locking.
 */
#include "skins/SkinComp.h"

#include "model/List.h"
#include "model/XmlText.h"
#include "skins/Skin.h"
#include "skins/SkinKnob.h"

#include <cmath>

SkinComp::SkinComp (Skin& owner) : skin (&owner)
{
    setMinimumSize (minimumSize, minimumSize);
    // Listening from construction on keeps the control area in step with every later change to the
    // graphic area.
    graphicArea.addChangeListener (this);
}

SkinComp::~SkinComp()
{
    graphicArea.removeChangeListener (this);
    // Clears the weak references held by views of this comp before its members go.
    masterReference.clear();
}

void SkinComp::loadFromXml (const juce::XmlElement& element)
{
    interpolation = XmlText::getBool (element, "interpolation", false);
    useControlArea = XmlText::getBool (element, "usecontrollarea", false);
    setName (element.getStringAttribute ("id"));
    sensitivity = XmlText::getFiniteDouble (element, "sensitivity", 100.0);
    graphicArea.setBounds (BoundsDriver::parseRectangle (element.getStringAttribute ("graphicarea", "0 0 20 20")));
    controlArea.setBounds (BoundsDriver::parseRectangle (element.getStringAttribute ("controllarea", "0 0 20 20")));
    type = element.getIntAttribute ("type", 0);
    clip = element.getIntAttribute ("clip", 0);

    // Each bound is kept consistent as it is read, so the end wins: a start
    // past the end comes down to it.
    start = element.getIntAttribute ("start", 0);
    end = juce::jmax (end, start);
    end = element.getIntAttribute ("end", 0);
    start = juce::jmin (start, end);

    title = element.getStringAttribute ("title");
    help = element.getStringAttribute ("help");
    gradient = XmlText::getFiniteDouble (element, "gradient", 0.0);
    textColour = juce::Colour::fromString (element.getStringAttribute ("textcolour", "ffffffff"));

    // The name, and with it the picture file, may have changed, so the old strip is dropped and
    // read again on demand.
    releasePicture();

    // The comp's position in its list becomes the default parameterIndex, and -1 is used when it
    // is in no list.
    const auto position = getList() != nullptr ? getList()->indexOf (this) : -1;
    parameterIndex = element.getIntAttribute ("parameterIndex", position);

    sendChangeMessage();
}

juce::Image SkinComp::getImage()
{
    auto* s = getSkin();

    // Without a skin no lookup is possible, so only an image already held is returned.
    if (s == nullptr)
        return image.getImage();

    const juce::ScopedLock sl (s->getPictureLock());
    return s->loadPicture (getName(), image);
}

void SkinComp::sharePicture()
{
    if (auto* s = getSkin())
    {
        const juce::ScopedLock sl (s->getPictureLock());
        s->sharePicture (getName(), strip);
    }
}

juce::Image SkinComp::getFrame (int row, int drawnWidth, int drawnHeight)
{
    auto* s = getSkin();
    const auto& area = graphicArea.getBounds();

    if (s == nullptr || row < 0 || area.getWidth() <= 0 || area.getHeight() <= 0)
        return {};

    PictureCache::Shared picture;

    {
        const juce::ScopedLock sl (s->getPictureLock());
        picture = s->sharePicture (getName(), strip);
    }

    // Outside the lock: a decode takes a moment, and the loader may be
    // reading the next strip meanwhile.
    if (picture == nullptr)
        return {};

    // Rows stack downward by the graphic area's height: a 40x30 area and row 2 take the rectangle
    // (0, 60, 40, 30).
    return picture->getArea ({ 0, row * area.getHeight(), area.getWidth(), area.getHeight() }, drawnWidth, drawnHeight);
}

void SkinComp::releasePicture()
{
    PictureCache::Shared last;

    // While the skin is destroyed its weak reference is already null, so comps deleted then
    // release without the lock.
    if (auto* s = getSkin())
    {
        const juce::ScopedLock sl (s->getPictureLock());
        image.release();
        last = std::move (strip);
    }
    else
    {
        image.release();
        last = std::move (strip);
    }

    // `last` lets go of the strip here, outside the lock.
}

void SkinComp::setValue (double newValue)
{
    if (std::isnan (newValue))
        return;

    // Out-of-range values are clamped, so 1.7 becomes 1.0 and -0.3 becomes 0.0.
    value = juce::jlimit (0.0, 1.0, newValue);
    sendChangeMessage();
}

void SkinComp::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                            bool, bool, bool, bool)
{
    // Only the new rectangle is used: (-5, 10, 2, 50) becomes (0, 10, 4, 50).
    bounds = { juce::jmax (0, bounds.getX()), juce::jmax (0, bounds.getY()),
               juce::jmax (minimumSize, bounds.getWidth()), juce::jmax (minimumSize, bounds.getHeight()) };
}

void SkinComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &graphicArea && ! usesControlArea())
        controlArea.setBounds (graphicArea);
}

Skin* SkinComp::getSkin() const { return skin.get(); }

std::unique_ptr<juce::Component> SkinComp::createComponent() { return std::make_unique<SkinKnob> (*this); }
