/*
 * Tests the two-way link between a label and the namable object it shows. Edits in the label
 * rename the object. Renames and edit requests reach the label once the object's pending messages
 * are dispatched. The label keeps working after its object is destroyed. A property source adds
 * one open section called "properties" when it offers components, and adds nothing when it offers
 * none.
 */
#include "model/NamableObjectLabel.h"
#include "model/PropertySource.h"
#include "model/SimpleNamableObject.h"

#include <gtest/gtest.h>

namespace
{
struct Named : SimpleNamableObject
{
    using SimpleNamableObject::SimpleNamableObject;
};
} // namespace

TEST (NamableObjectLabel, EditsRenameTheObjectAndRenamesUpdateTheLabel)
{
    Named object ("bus");
    NamableObjectLabel label (&object);
    EXPECT_EQ (label.getName(), "name");
    EXPECT_EQ (label.getText(), "bus");
    EXPECT_TRUE (label.isEditableOnDoubleClick());

    label.setText ("drums", juce::sendNotificationSync);
    EXPECT_EQ (object.getName(), "drums");

    object.setName ("vocals");
    object.dispatchPendingMessages();
    EXPECT_EQ (label.getText(), "vocals");

    // An object that wants its name edited at once is not double-click editable.
    object.requestNameEdit (true);
    object.dispatchPendingMessages();
    EXPECT_FALSE (label.isEditableOnDoubleClick());
}

TEST (NamableObjectLabel, OutlivesItsObject)
{
    auto object = std::make_unique<Named> ("bus");
    NamableObjectLabel label (object.get());
    object.reset();
    // With the object destroyed, an edit may only change the label's own text.
    label.setText ("x", juce::sendNotificationSync);
    EXPECT_EQ (label.getText(), "x");
}

TEST (PropertySource, AddsOneOpenSectionOrNothing)
{
    struct Source : PropertySource
    {
        juce::Array<juce::PropertyComponent*> getPropertyComponents() override
        {
            if (! offer)
                return {};
            // An empty array stands for "nothing to offer". The panel must then gain no section at
            // all.
            return { new juce::TextPropertyComponent (juce::Value(), "label", 10, false) };
        }
        bool offer = false;
    };

    Source source;
    juce::PropertyPanel panel;
    source.addPropertiesTo (panel);
    EXPECT_TRUE (panel.getSectionNames().isEmpty());

    source.offer = true;
    source.addPropertiesTo (panel);
    EXPECT_EQ (panel.getSectionNames(), juce::StringArray ("properties"));
    EXPECT_TRUE (panel.isSectionOpen (0));
}
