#pragma once
// Registration of the UI canvas components (Canvas, RectTransform, CanvasGroup, Image, Text,
// Slider, HorizontalLayoutGroup) and of the world's 2D sprites and text labels.

namespace host {

class TypeRegistry;

void RegisterCanvasTypes(TypeRegistry& registry);

}  // namespace host
