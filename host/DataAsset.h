#pragma once
// Base of authored data assets (sound definitions, catalogues, ...). The asset database owns them
// and keeps them for the whole run, so holders keep a shared_ptr.

#include <string>

#include "host/Reflection.h"

namespace host {

class AssetDatabase;

class DataAsset : public Reflected {
public:
    // Path below the assets folder that the asset was loaded from.
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

    // Called once after all fields are set, before anyone else sees the asset. Returning false
    // with `error` ("/field: what is wrong") refuses the whole load; files the asset names are
    // found through `assets.ResolveFile`.
    virtual bool OnLoaded(const AssetDatabase& assets, std::string& error) {
        (void)assets;
        (void)error;
        return true;
    }

private:
    std::string assetPath_;
};

}  // namespace host
