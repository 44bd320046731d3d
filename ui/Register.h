#pragma once
// Registration of the pages, the UI root, the UI manager, the score bar, the health bar and the
// life counter.

namespace host {
class TypeRegistry;
}

namespace ui {

void RegisterUiTypes(host::TypeRegistry& registry);

}  // namespace ui
