#pragma once
// The component reference: every registered component and data-asset type with its fields (type,
// default, meaning) and operations, as text, one JSON object, or the Markdown of docs/components.md.

#include <string>

#include "app/Runner.h"

namespace host {
class TypeRegistry;
}

namespace app {

enum class TypeListFormat { Text, Json, Markdown };

std::string ListTypes(const host::TypeRegistry& registry, TypeListFormat format);

int RunListTypes(const RunOptions& options);

}  // namespace app
