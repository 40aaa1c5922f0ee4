/*
 * Exercises the persistence layer: how XmlText turns numbers and switches into attribute text and
 * back, how an XmlAble lays out and finds its element, how the id object sends change messages,
 * and how a factory names its products and lets them outlive it. Widget is a minimal product with
 * one "gain" attribute and a counter of attribute reads; WidgetFactory makes Widgets. As the tests
 * show, reading finds the object's element under a parent by tag regardless of case, takes the
 * stored id when present, and then calls readXmlAttributes for the object's own content.
 */
#include "model/XmlAble.h"
#include "model/XmlAbleFactory.h"
#include "model/XmlText.h"
#include "support/ChangeCounter.h"

#include <gtest/gtest.h>

namespace
{
/** A small persistent object with one attribute of its own. */
struct Widget : XmlAbleFactoryProduct,
                SimpleNamableObject
{
    // Mixed case on purpose: the tag and the "type" attribute are written in lower case.
    static constexpr const char* xmlClassName = "TestWidget";
    juce::String getXmlClassName() const override { return xmlClassName; }

    // Both overrides only forward to SimpleNamableObject; the using-declaration keeps the base's
    // other setName overloads visible, since declaring setName here would otherwise hide them, and
    // the test below calls the two-argument one.
    juce::String getName() const override { return SimpleNamableObject::getName(); }
    using SimpleNamableObject::setName;
    void setName (const juce::String& n) override { SimpleNamableObject::setName (n); }

    void writeXmlAttributes (juce::XmlElement& e, int) override { XmlText::setDouble (e, "gain", gain); }
    void readXmlAttributes (const juce::XmlElement& e, int, juce::UndoManager*) override
    {
        // Passing the current gain as the default keeps it when the attribute is missing.
        gain = XmlText::getDouble (e, "gain", gain);
        // Lets a test tell whether readXmlAttributes ran at all.
        ++reads;
    }

    double gain = 0.0;
    int reads = 0;
};

struct WidgetFactory : XmlAbleFactoryT<Widget>
{
    WidgetFactory() : XmlAbleFactoryT<Widget> ("widget maker") {}
    std::unique_ptr<XmlAbleFactoryProduct> createProduct() override { return std::make_unique<Widget>(); }
};
} // namespace

TEST (XmlText, RealNumbersUseTwentySignificantDigits)
{
    // Twenty significant digits with trailing zeros dropped: 0.5 and -3 stay short, 0.1 and 1.7
    // expose their binary rounding, the widened float 1.7f shows its float error, and
    // 345236256.1232534647 has 9 integer digits plus 11 decimals.
    const std::pair<double, const char*> cases[] = {
        { 0.5, "0.5" },
        { 0.1, "0.10000000000000000555" },
        { 1.7, "1.6999999999999999556" },
        { (double) 1.7f, "1.7000000476837158203" },
        { -3.0, "-3" },
        { 345236256.12325346, "345236256.1232534647" },
    };

    for (auto& [value, text] : cases)
        EXPECT_EQ (XmlText::fromDouble (value), juce::String (text)) << value;
}

TEST (XmlText, ReadingTakesTheLeadingNumberAndLenientSwitches)
{
    juce::XmlElement e ("x");
    e.setAttribute ("a", "12.5db");
    e.setAttribute ("b", "nonsense");
    e.setAttribute ("nan", "nan");
    // Only the leading number is taken, so "12.5db" reads as 12.5; text with no number at all
    // gives 0, not the default, which applies only to a missing attribute.
    EXPECT_DOUBLE_EQ (XmlText::getDouble (e, "a", 0.0), 12.5);
    EXPECT_DOUBLE_EQ (XmlText::getDouble (e, "b", 7.0), 0.0);
    EXPECT_DOUBLE_EQ (XmlText::getDouble (e, "missing", 7.0), 7.0);

    // Leading space and letter case are tolerated; anything not recognised as true reads as false.
    const std::pair<const char*, bool> switches[] = { { "1", true },    { " t", true }, { "Yes", true },
                                                      { "TRUE", true }, { "0", false }, { "no", false },
                                                      { "x", false } };
    for (auto& [text, expected] : switches)
    {
        e.setAttribute ("s", text);
        // The default is the opposite of the expected answer, so a pass cannot come from the
        // default.
        EXPECT_EQ (XmlText::getBool (e, "s", ! expected), expected) << text;
    }
    EXPECT_TRUE (XmlText::getBool (e, "missing", true));
}

TEST (XmlAble, WritesTypeThenIdThenOwnContentUnderItsTag)
{
    Widget w;
    w.gain = 0.1;
    juce::XmlElement parent ("root");
    w.writeXml (parent, 0);

    auto* e = parent.getFirstChildElement();
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getTagName(), "testwidget");
    // Exactly three attributes in this order: type, then a 32-character id, then the widget's own
    // gain.
    ASSERT_EQ (e->getNumAttributes(), 3);
    EXPECT_EQ (e->getAttributeName (0), "type");
    EXPECT_EQ (e->getAttributeValue (0), "testwidget");
    EXPECT_EQ (e->getAttributeName (1), "id");
    EXPECT_EQ (e->getAttributeValue (1), w.getId().toString());
    EXPECT_EQ (e->getAttributeValue (1).length(), 32);
    EXPECT_EQ (e->getAttributeValue (2), "0.10000000000000000555");

    // The prefix goes in front of the tag only; the type name stays unprefixed.
    w.setXmlPrefix ("offline");
    EXPECT_EQ (w.getTagName(), "offlinetestwidget");
    EXPECT_EQ (w.getTypeName(), "testwidget");
}

TEST (XmlAble, ReadKeepsIdentityAndFindsTheFirstElementInAnyCase)
{
    Widget a, b;
    a.gain = 2.0;
    b.gain = 3.0;
    juce::XmlElement parent ("root");
    a.writeXml (parent, 0);
    b.writeXml (parent, 0); // same tag, no prefix: only the first is ever read
    // Renaming the first element to mixed case shows the lookup ignores case.
    parent.getFirstChildElement()->setTagName ("TestWidget");

    Widget c;
    c.readXml (parent, 0, nullptr);
    // The reader takes over the stored id as well as the gain.
    EXPECT_EQ (c.getId(), a.getId());
    EXPECT_DOUBLE_EQ (c.gain, 2.0);
    EXPECT_TRUE (c.hasXml (parent));
}

TEST (XmlAble, MissingElementOrIdLeavesTheObjectAlone)
{
    Widget w;
    w.gain = 5.0;
    const auto id = w.getId();

    juce::XmlElement empty ("root");
    w.readXml (empty, 0, nullptr);
    // With no matching element, readXmlAttributes is never called.
    EXPECT_EQ (w.reads, 0);
    EXPECT_FALSE (w.hasXml (empty));

    juce::XmlElement parent ("root");
    // An element without an id attribute keeps the object's id but still reads the gain.
    parent.createNewChildElement ("testwidget")->setAttribute ("gain", "6");
    w.readXml (parent, 0, nullptr);
    EXPECT_EQ (w.getId(), id);
    EXPECT_DOUBLE_EQ (w.gain, 6.0);

    parent.getFirstChildElement()->setAttribute ("id", "nothing");
    w.readXml (parent, 0, nullptr);
    // An id attribute that cannot be parsed as an id leaves the id null.
    EXPECT_TRUE (w.getId().isNull());
}

TEST (IdObject, ChangeMessagesOnlyForRealChanges)
{
    Widget w;
    // The counter's flush values grow across the test, so each check is a running total of change
    // messages.
    ChangeCounter counter (w);

    w.setId (w.getId());
    EXPECT_EQ (counter.flush(), 0);

    w.setName ("a");
    EXPECT_EQ (counter.flush(), 1);
    w.setName ("a");
    EXPECT_EQ (counter.flush(), 1);
    // The two-argument overload with true sends a message even though the name is unchanged.
    w.SimpleNamableObject::setName ("a", true);
    EXPECT_EQ (counter.flush(), 2);

    const auto before = w.getId();
    w.renewId();
    EXPECT_NE (w.getId(), before);
    EXPECT_EQ (counter.flush(), 3);
}

TEST (XmlAbleFactory, NamesUnnamedProductsAfterItselfUnlessAskedNotTo)
{
    WidgetFactory factory;
    // create (false) names the product after the factory; create (true) leaves it unnamed.
    auto named = factory.create (false);
    auto unnamed = factory.create (true);
    ASSERT_NE (named, nullptr);
    EXPECT_EQ (named->getName(), "widget maker");
    EXPECT_EQ (unnamed->getName(), "");
    EXPECT_EQ (named->getFactory(), &factory);
    EXPECT_EQ (named->getIconName(), "star");

    juce::XmlElement e ("TESTWIDGET");
    // canCreate matches the tag regardless of case.
    EXPECT_TRUE (factory.canCreate (e));
    EXPECT_FALSE (factory.canCreate (juce::XmlElement ("other")));
}

TEST (XmlAbleFactory, ProductsOutliveTheirFactory)
{
    std::unique_ptr<XmlAbleFactoryProduct> product;
    {
        WidgetFactory factory;
        product = factory.create (false);
    }
    // Once the factory is gone the product reports no factory and an empty icon name but keeps the
    // name it was given.
    EXPECT_EQ (product->getFactory(), nullptr);
    EXPECT_EQ (product->getIconName(), "");
    EXPECT_EQ (product->getName(), "widget maker");
}
