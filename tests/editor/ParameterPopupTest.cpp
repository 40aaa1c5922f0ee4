#include "editor/ParameterPopup.h"
#include "look/CompPopup.h"
#include "model/Finders.h"
#include "params/SimpleParameter.h"
#include "support/EditorHost.h"
#include "support/MessagePump.h"
#include "support/MouseGestures.h"

#include <gtest/gtest.h>

namespace
{
/** A text whose width in the default font is w pixels, to the pixel: the
    first mix of wide and narrow letters that measures so. */
juce::String textOfWidth (float w)
{
    const juce::Font font;

    for (int wide = 0; wide < 20; ++wide)
    {
        for (int narrow = 0; narrow < 40; ++narrow)
        {
            const auto text = juce::String::repeatedString ("m", wide) + juce::String::repeatedString ("i", narrow) +
                              juce::String::repeatedString ("e", narrow % 3);
            const auto width = font.getStringWidthFloat (text);

            if (width >= w && width < w + 1.0f)
                return text;
        }
    }

    return {};
}

/** Answers a fixed value text. */
struct FixedText : ParameterTextConverter
{
    juce::String text;
    juce::String valueToText (Parameter*) override { return text; }
};

struct Anchor : EditorHost
{
    Anchor()
    {
        setBounds (200, 200, 400, 300);
        addToDesktop (0);
        setVisible (true);
    }
};
} // namespace

TEST (ParameterPopup, SizeComesFromTitleAndValueText)
{
    const auto forty = textOfWidth (40.0f);
    const juce::Font font;
    ASSERT_GE (font.getStringWidthFloat (forty), 40.0f);
    ASSERT_LT (font.getStringWidthFloat (forty), 41.0f);

    SimpleParameter p (forty, 0.0, 1.0, 0.5);
    FixedText converter;
    converter.text = forty;
    p.setTextConverter (&converter);

    ParameterPopup popup (&p, nullptr);
    EXPECT_EQ (popup.getWidth(), 50);
    EXPECT_EQ (popup.getHeight(), 36);
    EXPECT_EQ (popup.getTitle().getBounds(), juce::Rectangle<int> (0, 0, 50, 18));
    EXPECT_EQ (popup.getSlider().getBounds(), juce::Rectangle<int> (0, 18, 50, 18));
    EXPECT_EQ (popup.getTitle().getText(), forty);

    // A long title wraps at 250 pixels; a long value is never wrapped.
    p.setDisplayName (juce::String::repeatedString ("wide words ", 20));
    EXPECT_LE (ParameterPopup::getSizeFor (p).getWidth(), 260);
    converter.text = juce::String::repeatedString ("x", 60);
    EXPECT_EQ (ParameterPopup::getSizeFor (p).getWidth(), (int) (font.getStringWidthFloat (converter.text) + 10.0f));
}

TEST (ParameterPopup, AnswersTheLockAndHistoryOfItsTarget)
{
    EditorHost host;
    juce::Component target;
    host.add (target, { 0, 0, 10, 10 });
    SimpleParameter p ("gain", 0.0, 1.0, 0.5);

    ParameterPopup popup (&p, &target);
    EXPECT_EQ (&popup.getLock(), &host.lock);
    EXPECT_EQ (popup.getHistory(), &host.history);

    ParameterPopup orphan (&p, nullptr);
    EXPECT_EQ (orphan.getHistory(), nullptr);
    EXPECT_EQ (&orphan.getLock(), &getFallbackLock());
}

TEST (ParameterPopup, DraggingTheTitleMovesTheHolder)
{
    Anchor anchor;
    juce::Component target;
    anchor.add (target, { 100, 50, 60, 18 });
    SimpleParameter p ("gain", 0.0, 1.0, 0.5);

    auto& holder = CompPopup::getInstance();
    auto made = std::make_unique<ParameterPopup> (&p, &target);
    auto* popup = made.get();
    holder.show (std::move (made), &target);
    ASSERT_TRUE (MessagePump::waitFor ([&] { return holder.getScreenBounds() == holder.getDestination(); }));
    const auto before = holder.getScreenPosition();

    // The dragger follows the pointer itself on the desktop, so the (virtual)
    // pointer is moved along with the events.
    MouseGestures mouse (*popup);
    const auto start = popup->localPointToGlobal (juce::Point<int> (10, 5));
    juce::Desktop::setMousePosition (start);
    mouse.press ({ 10.0f, 5.0f });
    juce::Desktop::setMousePosition (start + juce::Point<int> (30, 20));
    mouse.dragTo ({ 40.0f, 25.0f });
    mouse.release ({ 40.0f, 25.0f });
    EXPECT_EQ (holder.getScreenPosition(), before + juce::Point<int> (30, 20));

    holder.hideAfter (0);
}

TEST (CompPopup, GlidesBelowItsTargetAndFadesAway)
{
    Anchor anchor;
    juce::Component a, b;
    anchor.add (a, { 20, 40, 100, 20 });
    anchor.add (b, { 200, 100, 40, 20 });

    auto& holder = CompPopup::getInstance();
    holder.hideAfter (0);
    ASSERT_TRUE (MessagePump::waitFor ([&] { return ! holder.isVisible(); }));

    auto content = std::make_unique<juce::Component>();
    content->setSize (60, 36);
    auto* shown = content.get();
    holder.show (std::move (content), &a);

    // Below the target and centred on it, fading in to 0.7.
    const auto belowA = juce::Rectangle<int> (200 + 20 + (100 - 60) / 2, 200 + 60, 60, 36);
    EXPECT_EQ (holder.getScreenBounds(), belowA);
    EXPECT_TRUE (holder.isVisible());
    EXPECT_FLOAT_EQ (holder.getTargetAlpha(), 0.7f);
    EXPECT_TRUE (MessagePump::waitFor ([&] { return std::abs (holder.getAlpha() - 0.7f) < 0.01f; }));

    // Another target: the popup glides there, not jumps.
    holder.show (nullptr, &b);
    EXPECT_EQ (holder.getContent(), shown);
    const auto belowB = juce::Rectangle<int> (200 + 200 + (40 - 60) / 2, 200 + 120, 60, 36);
    EXPECT_EQ (holder.getDestination(), belowB);
    EXPECT_NE (holder.getScreenBounds(), belowB);
    EXPECT_TRUE (MessagePump::waitFor ([&] { return holder.getScreenBounds() == belowB; }));

    // It follows the target and the content's size.
    b.setTopLeftPosition (220, 100);
    shown->setSize (80, 36);
    const auto followed = juce::Rectangle<int> (200 + 220 + (40 - 80) / 2, 200 + 120, 80, 36);
    EXPECT_TRUE (MessagePump::waitFor ([&] { return holder.getScreenBounds() == followed; }))
        << holder.getScreenBounds().toString();

    // After a release: a wait at full level, a fade, then gone. A loaded
    // machine may run the timer late but never early, so the wait is
    // checked as a lower bound only.
    const auto released = juce::Time::getMillisecondCounterHiRes();
    holder.hideAfter (1000);
    EXPECT_TRUE (holder.isVisible());
    EXPECT_NEAR (holder.getAlpha(), 0.7f, 0.01f);
    EXPECT_TRUE (MessagePump::waitFor ([&] { return holder.getAlpha() < 0.69f; }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - released, 990.0); // the timer counts whole milliseconds
    EXPECT_TRUE (MessagePump::waitFor ([&] { return ! holder.isVisible(); }));
    EXPECT_EQ (holder.getAlpha(), 0.0f);
}
