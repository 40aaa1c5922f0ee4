#pragma once

// Scope guards for the process-wide state tests change: each puts back what
// it found when it goes out of scope, so a test that fails half-way (an
// ASSERT returns early) leaves the next test the state it expects.
#include "dsp/SimdLevel.h"
#include "model/ProductFolders.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

/** Points the product's data and user folders elsewhere for one scope. */
struct ScopedProductFolders
{
    ScopedProductFolders (const juce::File& data, const juce::File& user) :
        savedData (ProductFolders::getProductDataFolder()), savedUser (ProductFolders::getUserSettingsFolder())
    {
        ProductFolders::setOverrides (data, user);
    }

    ~ScopedProductFolders() { ProductFolders::setOverrides (savedData, savedUser); }

    const juce::File savedData, savedUser;

    JUCE_DECLARE_NON_COPYABLE (ScopedProductFolders)
};

/** Sets (or, given no value, removes) an environment variable for one scope. */
struct ScopedEnvironmentVariable
{
    ScopedEnvironmentVariable (const char* variableName, const std::optional<juce::String>& value) : name (variableName)
    {
        if (const auto* old = std::getenv (name.c_str()))
            saved = std::string (old);

        if (value.has_value())
            setenv (name.c_str(), value->toRawUTF8(), 1);
        else
            unsetenv (name.c_str());
    }

    ~ScopedEnvironmentVariable()
    {
        if (saved.has_value())
            setenv (name.c_str(), saved->c_str(), 1);
        else
            unsetenv (name.c_str());
    }

    const std::string name;
    std::optional<std::string> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** Selects a kernel level for one scope and puts the previous one back. */
struct ScopedSimdLevel
{
    explicit ScopedSimdLevel (SimdLevel::Level level) : previous (SimdLevel::active()) { SimdLevel::setActive (level); }
    ~ScopedSimdLevel() { SimdLevel::setActive (previous); }

    const SimdLevel::Level previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedSimdLevel)
};

/** Runs a function when the scope ends, however it ends: puts back a
    global replacement that has no getter to save the old one (a menu
    shower, a file chooser, a key query) so that an early return from a
    failed assertion cannot leave it in place. */
class ScopeExit
{
public:
    explicit ScopeExit (std::function<void()> onExit) : exit (std::move (onExit)) {}
    ~ScopeExit()
    {
        if (exit)
            exit();
    }

private:
    std::function<void()> exit;

    JUCE_DECLARE_NON_COPYABLE (ScopeExit)
};
