#pragma once

// A stand-in for the editor around controls under test: the lock, the edit
// history, the readout switch of a parameter group and a help renderer that
// records what it was asked, all found by the controls the way they find the
// real editor's (by walking up their parents).
#include "editor/HelpRenderer.h"
#include "look/PellinLook.h"
#include "model/HistorySource.h"
#include "model/LockSource.h"
#include "model/ParameterGroup.h"
#include "model/ZELKHistory.h"

class EditorHost : public juce::Component,
                   public LockSource,
                   public HistorySource,
                   public ParameterGroup,
                   public HelpRenderer
{
public:
    EditorHost()
    {
        PellinLook::makeDefault();
        setSize (400, 300);
    }

    juce::CriticalSection& getLock() override { return lock; }
    ZELKHistory* getHistory() override { return &history; }
    bool showsValueReadouts() const override { return readouts; }

    void showHelp (HelpCompSource* source) override
    {
        ++helpShown;
        HelpRenderer::showHelp (source);
    }

    void editShownValue() override { ++valueEdits; }

    /** Adds a child at the given bounds. */
    template <class C>
    C& add (C& child, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (child);
        child.setBounds (bounds);
        return child;
    }

    juce::CriticalSection lock;
    ZELKHistory history { &lock };
    bool readouts = false;
    int helpShown = 0, valueEdits = 0;
    std::unique_ptr<juce::Component> lastHelp;

protected:
    void setHelpComponent (std::unique_ptr<juce::Component> help) override { lastHelp = std::move (help); }
};
