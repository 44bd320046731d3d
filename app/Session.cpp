/*
 * Sets up one engine from the run options and feeds it scripted input. Start builds the engine,
 * opens the trace, loads the script and hooks it into the Input phase, then loads the scene last.
 * From then on the hook collects the events that are due and hands them in turn to Apply, which
 * traces an event and then acts on it. Start has to create engine_ before Apply or Engine is used,
 * since both dereference it.
 */
#include "app/Session.h"
#include "host/SafeRead.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/Log.h"
#include "host/Prefs.h"
#include "host/Trace.h"
#include "host/ui/EventSystem.h"
#include "ui/UIStartMenu.h"

namespace app {

namespace {

// With no sound card, SDL's ALSA driver makes the sound library print a page of configuration errors
// before the game's own one-line notice: the card-less drivers are tried instead (the player's own
// SDL_AUDIODRIVER always wins), and when none of them has a device the notice comes alone.
void SkipAlsaWithoutACard() {
    if (std::getenv("SDL_AUDIODRIVER")) return;
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    // A first line without "no soundcards" means a card is present, and SDL keeps its own choice.
    // A missing or empty file falls through and is treated like having no card.
    if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos) return;
    setenv("SDL_AUDIODRIVER", "pipewire,pulseaudio", 0);
}

}  // namespace

bool Session::Start(const RunOptions& options, std::string& error) {
    if (options.mode == RunOptions::Mode::Window) SkipAlsaWithoutACard();
    host::EngineConfig config;
    config.assetsRoot = options.assetsDir;
    // Only the player's own game (the window) keeps progress in the player's data folder; headless,
    // screenshot and balancing runs keep their store in memory unless --data-dir names a folder.
    const bool players = options.mode == RunOptions::Mode::Window;
    config.dataDir = !options.dataDir.empty() ? options.dataDir : players ? host::Prefs::DefaultDataDir() : "";
    config.seed = options.seed;
    engine_ = std::make_unique<host::Engine>(config);

    // Opened before the scene loads, so anything traced during loading already has a file to go
    // to.
    if (!options.tracePath.empty() && !engine_->GetTrace().Open(options.tracePath, error)) return false;
    if (!options.inputPath.empty()) {
        std::vector<host::InputEvent> events;
        if (!host::LoadInputScript(options.inputPath, events, error)) return false;
        script_ = std::make_unique<host::InputScriptPlayer>(std::move(events));
        // The hook captures this, so the Session must not be moved once Start has run with a
        // script.
        engine_->AddHook(host::FramePhase::Input, [this] { ApplyDueScriptEvents(); });
    }

    if (options.menu) ui::UIStartMenu::Request(*engine_);
    int scene = options.scene;
    if (scene < 0) {
        // Levels alternate between the first two scenes, carrying on across runs.
        const int level = engine_->GetPrefs().GetInt("Level");
        // The remainder keeps the sign of the level, so 2 is added and the remainder taken again:
        // 3 gives 1, -3 gives -1 and then 1, -4 gives 0.
        scene = ((level % 2) + 2) % 2;
    }
    return engine_->LoadSceneNow(scene, error);
}

void Session::ApplyDueScriptEvents() {
    due_.clear();
    script_->Due(engine_->GetTime().unscaledTime, due_);
    // Apply must not lead back into this method, because that would clear due_ while this loop is
    // walking it.
    for (const host::InputEvent& event : due_) Apply(event);
}

// An action that matches no branch is still traced but does nothing else. The key, click and call
// actions read their arguments with at(), which throws when one is absent.
void Session::Apply(const host::InputEvent& event) {
    host::Trace& trace = engine_->GetTrace();
    if (trace.Enabled()) {
        // The record goes out of scope with this block, before the action below can trace anything
        // of its own.
        auto e = trace.Event("input");
        e.Field("action", event.action);
        if (event.action == "down" || event.action == "up" || event.action == "move") {
            e.Field("x", event.x).Field("y", event.y);
        } else if (!event.args.empty()) {
            std::string joined;
            for (const std::string& a : event.args) joined += (joined.empty() ? "" : " ") + a;
            e.Field("args", joined);
        }
    }
    host::Input& input = engine_->GetInput();
    const host::Vec2 at(event.x, event.y);
    if (event.action == "down") {
        input.PressPointer(at);
    } else if (event.action == "up") {
        input.ReleasePointer(at);
    } else if (event.action == "move") {
        input.MovePointer(at);
    } else if (event.action == "key-down" || event.action == "key-up") {
        // A name SDL does not know becomes SDLK_UNKNOWN and is passed on like a real key.
        const host::KeyCode key = SDL_GetKeyFromName(event.args.at(0).c_str());
        if (event.action == "key-down") input.PressKey(key);
        else input.ReleaseKey(key);
    } else if (event.action == "click") {
        if (!host::ClickObject(*engine_, event.args.at(0)))
            host::LogLine("click " + host::QuoteInput(event.args.at(0)) +
                          ": no active UI object of that name under the pointer");
    } else if (event.action == "call") {
        Call(event);
    } else if (event.action == "hide") {
        engine_->NotifyVisibility(false);
    } else if (event.action == "show") {
        engine_->NotifyVisibility(true);
    } else if (event.action == "quit") {
        // Only sets a flag: events still left in due_ are applied, and the owner of the loop has
        // to poll QuitRequested.
        quit_ = true;
    }
}

// Finds the object by name and runs the operation on the first component whose type has it. A
// failed lookup is logged and the run goes on.
void Session::Call(const host::InputEvent& event) {
    const std::string& objectName = event.args.at(0);
    const std::string& operation = event.args.at(1);
    const std::string argText = event.args.size() > 2 ? event.args[2] : std::string();
    const std::string what = "call " + host::QuoteInput(objectName) + " " + host::QuoteInput(operation);
    host::GameObject* object = engine_->FindObject(objectName);
    if (!object) {
        host::LogLine(what + ": no object named " + host::QuoteInput(objectName));
        return;
    }
    for (const auto& component : object->Components()) {
        const host::TypeInfo* type = component->Type();
        const host::OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
        if (!op) continue;
        host::OpValue arg;
        // The operation's declared kind decides how the text is parsed. A mismatch ends the call;
        // later components with the same operation are not tried.
        if (!host::ParseOpValue(op->arg, argText, arg)) {
            host::LogLine(what + ": expected " + std::string(host::OpKindName(op->arg)) +
                          " argument, got " + host::QuoteInput(argText));
            return;
        }
        host::CallOperation(*component, operation, arg);
        return;
    }
    host::LogLine(what + ": no component of \"" + objectName + "\" has that operation");
}

}  // namespace app
