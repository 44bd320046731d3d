#pragma once
// Registration of the buttons and the click feedback: UIButton, UIButtonSwitch, UIClickCircle and
// UIClickCircleArea.

namespace host {
class TypeRegistry;
}

namespace ui {

void RegisterButtonTypes(host::TypeRegistry& registry);

}  // namespace ui
