/*
 * Tells the type registry which canvas components exist and which of their members can be reached
 * by name. A Field is bound to the data member itself, a Property to a getter and setter pair, and
 * an Op to a method to call. Some values are offered both ways, as a raw field and as a property
 * whose name starts with a capital. The two EnumTraits specialisations supply the names and
 * numbers of the enum values.
 */
#include "host/canvas/CanvasTypes.h"

#include "host/Reflection.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/HorizontalLayoutGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Slider.h"
#include "host/canvas/SpriteRenderer.h"
#include "host/canvas/Text.h"
#include "host/canvas/WorldText.h"

namespace host {

const EnumInfo& EnumTraits<ImageFillMethod>::Info() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const EnumInfo info{"ImageFillMethod", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial", 3}}};
    return info;
}

const EnumInfo& EnumTraits<HorizontalAlignment>::Info() {
    static const EnumInfo info{"HorizontalAlignment", {{"Left", 0}, {"Center", 1}, {"Right", 2}}};
    return info;
}

void RegisterCanvasTypes(TypeRegistry& registry) {
    // Writing referenceResolution directly is enough: Canvas::Size compares it with the value its
    // cached size was made from and works the size out again when they differ.
    registry.Add<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Op("Refresh", &Canvas::Refresh);
    // anchoredPosition is bound to the private-style member anchoredPosition_, so a write here
    // runs no setter; Canvas::Refresh notices it by comparing values and settles the rectangle
    // again.
    registry.Add<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Add<CanvasGroup>("CanvasGroup").Field("alpha", &CanvasGroup::alpha);
    // The names differ by case: fillAmount reaches the stored number directly, while FillAmount
    // goes through SetFillAmount.
    registry.Add<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("raycastTarget", &Image::raycastTarget)
        .Property("FillAmount", &Image::FillAmount, &Image::SetFillAmount);
    registry.Add<Text>("Text")
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Property("Text", &Text::GetText, &Text::SetText);
    // As with Image, value bypasses SetValue and Value runs it, so the two are not
    // interchangeable.
    registry.Add<Slider>("Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value_)
        .Field("fillRect", &Slider::fillRect)
        .Property("Value", &Slider::Value, &Slider::SetValue);
    registry.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Field("spacing", &HorizontalLayoutGroup::spacing)
        .Field("padding", &HorizontalLayoutGroup::padding)
        .Field("childAlignment", &HorizontalLayoutGroup::childAlignment)
        .Op("RebuildNow", &HorizontalLayoutGroup::RebuildNow);
    registry.Add<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Op("ClearPropertyBlock", &SpriteRenderer::ClearPropertyBlock);
    registry.Add<WorldText>("WorldText")
        .Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("size", &WorldText::size)
        .Field("alignment", &WorldText::alignment);
}

}  // namespace host
