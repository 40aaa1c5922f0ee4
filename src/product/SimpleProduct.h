#pragma once

#include "model/ZELKHistory.h"
#include "product/PresetList.h"
#include "product/Product.h"

/** A product with one preset list of PresetType presets: typed with the
    product's name, stored under the product's name + "/presets", fed by the
    product (its preset source and its only listener) and told of every
    change of the frame's edit history. */
template <class PresetType>
class SimpleProduct : public Product
{
public:
    SimpleProduct (ProductHost& owner, const juce::String& productName) :
        Product (owner, productName), presetList (productName, this, this, &owner.getHistory())
    {
        presetList.setStateLock (&owner.getStateLock());
    }

    ~SimpleProduct() override = default;

    PresetListBase* getPresetList() override { return &presetList; }

protected:
    PresetList<PresetType> presetList;
};
