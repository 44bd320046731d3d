#include "ui/Register.h"

#include "audio/AudioData.h"
#include "host/Reflection.h"
#include "host/canvas/Image.h"
#include "host/canvas/Slider.h"
#include "host/canvas/Text.h"
#include "tween/TweenScale.h"
#include "ui/LocalizedText.h"
#include "ui/UIGame.h"
#include "ui/UIHealthBar.h"
#include "ui/UILifeCounter.h"
#include "ui/UIManager.h"
#include "ui/UIPage.h"
#include "ui/UIScore.h"

namespace ui {

void RegisterUiTypes(host::TypeRegistry& registry) {
    registry.Add<LocalizedText>("LocalizedText").Field("key", &LocalizedText::key);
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
        .Field("adapterOffesetNotch", &UIGame::adapterOffesetNotch);
    registry.Add<UIManager>("UIManager")
        .Field("uiSocre", &UIManager::uiSocre)
        .Field("emojiList", &UIManager::emojiList);
    registry.Add<UIScore>("UIScore")
        .Field("scoreBar", &UIScore::scoreBar)
        .Property("ScoreUI", &UIScore::ScoreUI, &UIScore::SetScoreUI);
    registry.Add<UIHealthBar>("UIHealthBar").Property("Value", &UIHealthBar::Value, &UIHealthBar::SetValue);
    registry.Add<UILifeCounter>("UILifeCounter")
        .Field("text", &UILifeCounter::text)
        .Field("icon", &UILifeCounter::icon)
        .Property("Count", &UILifeCounter::Count, &UILifeCounter::SetCount);
}

}  // namespace ui
