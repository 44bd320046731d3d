// The JSON data loader: the input read as a scene, a template and a data asset.

#include <cstdint>
#include <string>

#include "FuzzAssets.h"
#include "host/AssetDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size);
    std::string error;
    host::AssetDatabase(fuzz::AssetsCopy()).LoadScene(path, error);
    host::AssetDatabase(fuzz::AssetsCopy()).LoadTemplate(path, error);
    host::AssetDatabase(fuzz::AssetsCopy()).LoadAsset(path, error);
    return 0;
}
