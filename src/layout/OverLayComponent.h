#pragma once

#include "layout/LayoutSlotProvider.h"
#include "look/IconButton.h"

/** The titled frame in which a source's panel is shown over a layout slot:
    a title row with the source's name and a close button "x", the panel
    below it. Closing makes the frame invisible; the provider, which
    watches its shown panel, then fades the backdrop out. Message thread. */
class OverLayComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ChangeListener
{
public:
    /** nameSource: broadcasts the source's changes, so the title follows
        its name (may be null; it must outlive the frame, which its source
        owns); panel: owned by the frame. */
    OverLayComponent (LayoutSlotSource* source, juce::ChangeBroadcaster* nameSource,
                      std::function<juce::String()> nameOf, std::unique_ptr<juce::Component> panel);
    ~OverLayComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::Component* getPanel() const noexcept { return panel.get(); }
    juce::String getTitle() const { return title.getText(); }
    IconButton& getCloseButton() noexcept { return closeButton; }
    LayoutSlotSource* getSource() const { return source.get(); }

private:
    juce::WeakReference<LayoutSlotSource> source;
    juce::ChangeBroadcaster* nameSource;
    std::function<juce::String()> nameOf;
    IconButton closeButton { "x", "close" };
    juce::Label title;
    std::unique_ptr<juce::Component> panel;
};
