#pragma once
// Service made on first use from the resource "SYS Data Manager"; survives scene loads.

#include "game/GlobalData.h"
#include "game/TemplateCategory.h"
#include "host/Component.h"
#include "host/Refs.h"

namespace game {

class DataManager : public host::Component {
public:
    host::AssetRef<TemplateCategory> templateCategory;
    host::AssetRef<GlobalData> globalData;

    // The service, instantiated from "SYS Data Manager" and kept across scene loads when there is
    // none yet; null when the resource cannot be loaded or has no DataManager.
    static DataManager* Instance();
    static host::AssetRef<TemplateCategory> GetTemplateCategory();
    static host::AssetRef<GlobalData> GetGlobalData();

protected:
    void OnDestroy() override;

private:
    static thread_local host::Ref<DataManager> instance_;
};

}  // namespace game
