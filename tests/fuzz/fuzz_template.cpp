// The template instantiator: a template that loads is made live twice (under the root and under
// its first copy), cloned, and torn down with its engine.

#include <cstdint>
#include <string>

#include "FuzzAssets.h"
#include "host/AssetDatabase.h"
#include "host/Engine.h"
#include "host/GameObject.h"
#include "host/ObjectTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size);
    host::EngineConfig config;
    config.assetsRoot = fuzz::AssetsCopy();
    host::Engine engine(config);
    std::string error;
    const auto objects = engine.Assets().LoadTemplate(path, error);
    if (!objects) return 0;
    host::GameObject* first = engine.Instantiate(*objects);
    if (first) {
        engine.Instantiate(*objects, first);
        engine.Clone(*first);
    }
    return 0;
}
