/*
 * Describes the UI component classes to the type registry, one Add chain per class. The string in
 * each entry is the name it is reached by, and the member pointer is what that name leads to.
 * Field exposes a data member, Property a getter and setter pair so that a write runs the setter's
 * code, and Op a method that designer events can call. The names listed in a Table are Field names
 * of the same chain.
 */
#include "ui/Register.h"

#include "audio/AudioData.h"
#include "host/Reflection.h"
#include "host/canvas/Image.h"
#include "host/canvas/Slider.h"
#include "host/canvas/Text.h"
#include "tween/EaseField.h"
#include "tween/TweenScale.h"
#include "ui/LocalizedText.h"
#include "ui/UIGame.h"
#include "ui/UIHealthBar.h"
#include "ui/UIHudArea.h"
#include "ui/UIHudItem.h"
#include "ui/UILifeCounter.h"
#include "ui/UIManager.h"
#include "ui/UIPage.h"
#include "ui/UIPause.h"
#include "ui/UIPopTip.h"
#include "ui/UIPopTipItem.h"
#include "ui/UISceneAnchor.h"
#include "ui/UIScore.h"
#include "ui/UISettings.h"
#include "ui/UIStartMenu.h"

namespace ui {

void RegisterUiTypes(host::TypeRegistry& registry) {
    registry.Add<LocalizedText>("LocalizedText").Field("key", &LocalizedText::key);
    // In and Out are operations, while State is a property, so a page can be moved by a call or by
    // writing a value through SetState.
    registry.Add<UIPage>("UIPage")
        .Field("triggerInOnStart", &UIPage::triggerInOnStart)
        .Field("activeWhenIn", &UIPage::activeWhenIn)
        .Field("disactiveWhenOut", &UIPage::disactiveWhenOut)
        .Field("delayDisactive", &UIPage::delayDisactive)
        .Field("delayIn", &UIPage::delayIn)
        .Field("delayOut", &UIPage::delayOut)
        .Field("audioIn", &UIPage::audioIn)
        .Field("audioOut", &UIPage::audioOut)
        .Field("onIn", &UIPage::onIn)
        .Field("onOut", &UIPage::onOut)
        .Op("In", &UIPage::In)
        .Op("Out", &UIPage::Out)
        .Property("State", &UIPage::State, &UIPage::SetState);
    // Only data is exposed here: the static instance is set by OnCreate, and the projection
    // methods are for code. The two adapterOffeset names repeat the members' spelling, so a rename
    // has to cover both the string and the member.
    registry.Add<UIGame>("UIGame")
        .Field("areaAdapter", &UIGame::areaAdapter)
        .Field("pageMenu", &UIGame::pageMenu)
        .Field("pageOptions", &UIGame::pageOptions)
        .Field("pageLevels", &UIGame::pageLevels)
        .Field("pageShop", &UIGame::pageShop)
        .Field("pageGame", &UIGame::pageGame)
        .Field("pagePause", &UIGame::pagePause)
        .Field("pageFailed", &UIGame::pageFailed)
        .Field("pageSucceeded", &UIGame::pageSucceeded)
        .Field("pageAdFailed", &UIGame::pageAdFailed)
        .Field("adapterOffesetCommon", &UIGame::adapterOffesetCommon)
        .Field("adapterOffesetNotch", &UIGame::adapterOffesetNotch)
        .Field("popTipNotification", &UIGame::popTipNotification)
        .Field("popTipGeneral", &UIGame::popTipGeneral)
        .Field("areaHud", &UIGame::areaHud);
    registry.Add<UIManager>("UIManager")
        .Field("uiSocre", &UIManager::uiSocre)
        .Field("emojiList", &UIManager::emojiList);
    registry.Add<UIScore>("UIScore")
        .Field("scoreBar", &UIScore::scoreBar)
        .Field("scoreText", &UIScore::scoreText)
        .Property("ScoreUI", &UIScore::ScoreUI, &UIScore::SetScoreUI);
    // Goes through SetValue, which limits the stored value and passes the number on to the slider;
    // a plain field would leave the slider behind.
    registry.Add<UIHealthBar>("UIHealthBar").Property("Value", &UIHealthBar::Value, &UIHealthBar::SetValue);
    registry.Add<UILifeCounter>("UILifeCounter")
        .Field("text", &UILifeCounter::text)
        .Field("icon", &UILifeCounter::icon)
        .Property("Count", &UILifeCounter::Count, &UILifeCounter::SetCount);
    // The table repeats the names of the four step fields below it, so renaming a list means
    // changing both places.
    registry.Add<UIPopTip>("UIPopTip")
        .Field("addTime", &UIPopTip::addTime)
        .Field("stayTime", &UIPopTip::stayTime)
        .Field("timeStep", &UIPopTip::timeStep)
        .Table({"stepAlphas", "stepScales", "stepOffsets", "stepStayTimes"}, 2)
        .Field("stepAlphas", &UIPopTip::stepAlphas)
        .Field("stepScales", &UIPopTip::stepScales)
        .Field("stepOffsets", &UIPopTip::stepOffsets)
        .Field("stepStayTimes", &UIPopTip::stepStayTimes)
        .Field("popTipItemTemplate", &UIPopTip::popTipItemTemplate)
        .Op("AddPureText", &UIPopTip::AddPureText)
        .Op("AddLevel", &UIPopTip::AddLevel)
        .Op("MoveAll", &UIPopTip::MoveAll)
        .Op("Clear", &UIPopTip::Clear);
    registry.Add<UIPopTipItem>("UIPopTipItem")
        .Field("text", &UIPopTipItem::text)
        .Field("audioIn", &UIPopTipItem::audioIn)
        .Op("UpdateContent", &UIPopTipItem::UpdateContent)
        .Op("Reset", &UIPopTipItem::Reset)
        .Op("Step", &UIPopTipItem::Step)
        .Op("Out", &UIPopTipItem::Out);
    // Row i of one list belongs to row i of the other: OnCreate pairs them into templateInfos,
    // which is not registered because it is built from these two or filled by code.
    registry.Add<UIHudArea>("UIHudArea")
        .Table({"templateInfoTypes", "templateInfoTemplates"})
        .Field("templateInfoTypes", &UIHudArea::templateInfoTypes)
        .Field("templateInfoTemplates", &UIHudArea::templateInfoTemplates);
    // UIHudArea sets Point first and then calls In, and anything driving a marker by name should
    // keep that order.
    registry.Add<UIHudItem>("UIHudItem")
        .Field("text", &UIHudItem::text)
        .Field("audio", &UIHudItem::audio)
        .Table({"stepAlphas", "stepScales", "stepOffsets", "stepEases", "stepTimes"})
        .Field("stepAlphas", &UIHudItem::stepAlphas)
        .Field("stepScales", &UIHudItem::stepScales)
        .Field("stepOffsets", &UIHudItem::stepOffsets)
        .Field("stepEases", &UIHudItem::stepEases)
        .Field("stepTimes", &UIHudItem::stepTimes)
        .Op("In", &UIHudItem::In)
        .Property("Point", &UIHudItem::Point, &UIHudItem::SetPoint);
    registry.Add<UISceneAnchor>("UISceneAnchor")
        .Field("target", &UISceneAnchor::target)
        .Field("sceneOffset", &UISceneAnchor::sceneOffset)
        .Field("uiOffset", &UISceneAnchor::uiOffset)
        .Op("UpdatePos", &UISceneAnchor::UpdatePos);
    // Pause, Resume and Restart are offered as calls only, so there is no paused state to read or
    // write by name.
    registry.Add<UIPause>("UIPause")
        .Field("page", &UIPause::page)
        .Op("Pause", &UIPause::Pause)
        .Op("Resume", &UIPause::Resume)
        .Op("Restart", &UIPause::Restart);
    registry.Add<UIStartMenu>("UIStartMenu").Field("page", &UIStartMenu::page).Op("Play", &UIStartMenu::Play);
    // The three switch entries are plain fields, whereas a write to Music, Sound or Haptics runs
    // its setter.
    registry.Add<UISettings>("UISettings")
        .Field("switchMusic", &UISettings::switchMusic)
        .Field("switchSound", &UISettings::switchSound)
        .Field("switchHaptics", &UISettings::switchHaptics)
        .Property("Music", &UISettings::Music, &UISettings::SetMusic)
        .Property("Sound", &UISettings::Sound, &UISettings::SetSound)
        .Property("Haptics", &UISettings::Haptics, &UISettings::SetHaptics);
}

}  // namespace ui
