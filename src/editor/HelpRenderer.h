#pragma once

#include "model/HelpCompSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Where help for the control under the mouse appears (the editor's status
    bar). Controls find the nearest renderer above them and ask for their help
    at once (showHelp) or after the help delay (requestHelp); a request with no
    source cancels the pending one. A component without a help source of its
    own can have its tooltip shown the same way (requestHelpFor).

    Sources and components are held weakly: a control deleted while its help
    is pending is simply skipped. Message thread. */
class HelpRenderer : public juce::Timer
{
public:
    ~HelpRenderer() override = default;

    /** Replaces the pending request and restarts the delay; null cancels. */
    void requestHelp (HelpCompSource* source);
    /** Replaces the pending request with a component's tooltip; null cancels. */
    void requestHelpFor (juce::Component* component);

    /** Shows the help component of the source now (nothing for null). Help
        that explains the same thing as the help shown keeps what is shown:
        the control asking may be part of it (the status bar's readout). */
    virtual void showHelp (HelpCompSource* source);
    /** Shows the tooltip of the component now. */
    virtual void showTooltip (juce::Component* component);
    /** Turns the value readout shown as help into text entry, if one is shown. */
    virtual void editShownValue() {}
    /** Milliseconds between a request and its help. */
    virtual int getHelpDelay() const { return 500; }

    void timerCallback() override;

    HelpCompSource* getPendingSource() const { return pendingSource.get(); }

protected:
    /** Puts a new help component where help is shown (default: drops it). */
    virtual void setHelpComponent (std::unique_ptr<juce::Component>) {}
    /** The help component shown now, if any. */
    virtual juce::Component* getShownHelp() const { return nullptr; }

private:
    juce::WeakReference<HelpCompSource> pendingSource;
    juce::Component::SafePointer<juce::Component> pendingComponent;
};
