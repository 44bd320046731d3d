#pragma once
// A catalogue of object templates; no fields yet.

#include "host/DataAsset.h"

namespace game {

class TemplateCategory : public host::DataAsset {};

}  // namespace game
