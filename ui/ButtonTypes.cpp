/*
 * Publishes the button and click feedback classes to the type registry, tying each name string to
 * a member. Fields are reached directly, properties through a getter and setter pair, and
 * operations by calling the method.
 */
#include "ui/ButtonTypes.h"

#include "host/Reflection.h"
#include "ui/UIButton.h"
#include "ui/UIButtonSwitch.h"
#include "ui/UIClickCircle.h"
#include "ui/UIClickCircleArea.h"

namespace ui {

void RegisterButtonTypes(host::TypeRegistry& registry) {
    registry.Add<UIButton>("UIButton")
        .Field("PointerEnter", &UIButton::PointerEnter)
        .Field("PointerExit", &UIButton::PointerExit)
        .Field("PointerDown", &UIButton::PointerDown)
        .Field("PointerUp", &UIButton::PointerUp)
        .Field("PointerClick", &UIButton::PointerClick)
        .Field("PointerClickDouble", &UIButton::PointerClickDouble)
        .Field("PointerMove", &UIButton::PointerMove)
        .Field("audioClick", &UIButton::audioClick)
        .Field("hapticType", &UIButton::hapticType)
        .Field("altKey", &UIButton::altKey);
    // StartValue stays out because code supplies it as a std::function. State goes through
    // SetState, so writing it by name also invokes On or Off.
    registry.Add<UIButtonSwitch>("UIButtonSwitch")
        .Base<UIButton>()
        .Field("On", &UIButtonSwitch::On)
        .Field("Off", &UIButtonSwitch::Off)
        .Property("State", &UIButtonSwitch::State, &UIButtonSwitch::SetState);
    // Show is an operation so that a designer event can call it.
    registry.Add<UIClickCircle>("UIClickCircle")
        .Field("tweenAlpha", &UIClickCircle::tweenAlpha)
        .Field("tweenScale", &UIClickCircle::tweenScale)
        .Op("Show", &UIClickCircle::Show);
    registry.Add<UIClickCircleArea>("UIClickCircleArea")
        .Field("clickCircle", &UIClickCircleArea::clickCircle)
        .Field("hapticType", &UIClickCircleArea::hapticType);
}

}  // namespace ui
