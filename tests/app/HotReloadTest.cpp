// Reloading the running scene from its files: what the watcher sees, a good edit starting the scene
// again from the new files (kept managers too, the store untouched), a bad one leaving the running
// scene alone with one line naming the file and place, and a reload asked for with no edit.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HotReload.h"
#include "app/Runner.h"
#include "app/Session.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Prefs.h"

namespace {

namespace fs = std::filesystem;

using app::FileStamp;
using app::FileStamps;

// Checks scene reloading in three layers: the watcher alone on a made-up clock and file map, the
// stamping of real files in a temporary folder, and the whole reloader beside a headless session.
// Time is a plain variable throughout, so no test waits for a real clock. The level tests share
// one pattern: note an object's id, edit a file or ask for a reload, play some frames, then see
// whether the id still finds its object and what the error line says.
TEST(AssetWatcher, SeesChangedAddedAndRemovedFilesAtEachLook) {
    double now = 0.0;
    FileStamps files{{"scenes/a.json", {10, 1}}, {"templates/t.json", {5, 1}}};
    // Both lambdas capture by reference, so changing now or files in the loop is what the watcher
    // sees at its next Poll.
    app::AssetWatcher watcher([&] { return now; }, [&] { return files; });
    struct Step {
        const char* what;
        double at;
        std::vector<std::pair<std::string, FileStamp>> set;  // size 0: removed
        bool lookNow;
        std::vector<std::string> changed;
    };
    // One watcher runs through all the rows, so each builds on those before it. The edit made at
    // 0.8 is not reported there, comes out at 1.1 and is no longer news at 1.7. The last row comes
    // just 0.1 after the one before, too soon for an ordinary look, and is reported because
    // lookNow is true.
    const Step steps[] = {
        {"nothing written", 0.6, {}, false, {}},
        {"written before the interval is over: not looked at yet", 0.8, {{"scenes/a.json", {11, 1}}}, false, {}},
        {"seen at the next look", 1.1, {}, false, {"scenes/a.json"}},
        {"seen once only", 1.7, {}, false, {}},
        {"the modification time alone", 2.2, {{"scenes/a.json", {11, 2}}}, false, {"scenes/a.json"}},
        {"added and removed", 2.8, {{"data/d.json", {3, 1}}, {"templates/t.json", {0, 0}}}, false,
         {"data/d.json", "templates/t.json"}},
        {"looked at at once when asked", 2.9, {{"templates/t.json", {5, 3}}}, true, {"templates/t.json"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        now = step.at;
        for (const auto& [path, stamp] : step.set) {
            if (stamp.size == 0) files.erase(path);
            else files[path] = stamp;
        }
        // Filled beforehand, so a Poll that finds nothing must also empty the list, not just
        // return false.
        std::vector<std::string> changed{"left over"};
        EXPECT_EQ(watcher.Poll(changed, step.lookNow), !step.changed.empty());
        // The order counts too: the added data file comes before the removed template, by path.
        EXPECT_EQ(changed, step.changed);
    }
}

// Owns a folder on disk for as long as the object lives and deletes it with everything inside at
// the end.
class TempFolder {
public:
    // The process id keeps test processes apart and the counter keeps folders within one process
    // apart. Clearing first removes what an earlier process with the same id may have left.
    TempFolder() : path_(fs::temp_directory_path() / ("smooch-reload-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    inline static int next_ = 0;
    fs::path path_;
};

// Makes the parent folders as needed and replaces the whole file. Binary mode keeps the size on
// disk equal to the text's length, which matters where stamps compare sizes.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    // Each write gets a later time than the last, however fast they follow each other.
    static auto stamp = fs::file_time_type::clock::now();
    // The stamp is kept between calls and moves by whole seconds, so two edits of equal length
    // still differ in time.
    stamp += std::chrono::seconds(1);
    // Has to follow the write, which would otherwise put the real time on the file. The stream
    // above is already closed here.
    fs::last_write_time(file, stamp);
}

// Gives the file's bytes unchanged, or an empty string if it cannot be opened.
std::string Read(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

TEST(AssetWatcher, StampsOnlyTheJsonFilesOfTheSceneFolders) {
    TempFolder assets;
    // Four of these eleven paths count. The others lie in other folders or at the top, or do not
    // end in .json, like the backup and swap files an editor leaves beside the real one.
    for (const char* path : {"scenes/a.json", "templates/items/deep/b.json", "resources/SYS R.json", "data/x/y.json",
                             "sounds/s.json", "fonts/f.json", "locale/en.json", "top.json", "scenes/notes.txt",
                             "scenes/a.json~", "templates/.b.json.swp"})
        Write(assets.Path() / path, "{}");
    const FileStamps first = app::StampSceneFiles(assets.Path().string());
    std::vector<std::string> seen;
    for (const auto& [path, stamp] : first) seen.push_back(path);
    // The paths come out sorted and relative to the assets folder, whatever order the files were
    // written in.
    EXPECT_EQ(seen, (std::vector<std::string>{"data/x/y.json", "resources/SYS R.json", "scenes/a.json",
                                              "templates/items/deep/b.json"}));

    // The text grows from two bytes to three and the time moves on; the untouched file must keep
    // an equal stamp, or a look would report it as changed.
    Write(assets.Path() / "templates/items/deep/b.json", "{ }");
    const FileStamps second = app::StampSceneFiles(assets.Path().string());
    EXPECT_FALSE(second.at("templates/items/deep/b.json") == first.at("templates/items/deep/b.json"));
    EXPECT_TRUE(second.at("scenes/a.json") == first.at("scenes/a.json"));
}

// Level 1 played headless from a copy of the assets that the test edits, with the reloader on a
// clock of its own.
class LevelReload : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        host::SetLogQuiet(true);
        fs::copy(SMOOCH_ASSETS_DIR, assets_.Path() / "assets", fs::copy_options::recursive);
        root_ = assets_.Path() / "assets";
        app::RunOptions options;
        options.mode = app::RunOptions::Mode::Headless;
        options.assetsDir = root_.string();
        options.scene = 0;
        std::string error;
        ASSERT_TRUE(session_.Start(options, error)) << error;
        // Made after root_ is set and the session has started. The watcher reads now_ and root_
        // through this, so moving now_ in Play is what lets its interval pass.
        reload_ = std::make_unique<app::HotReload>(
            app::AssetWatcher([this] { return now_; }, [this] { return app::StampSceneFiles(root_.string()); }));
        Play(0.2);
    }

    // Moves the clock, lets the reloader act, then runs the frame, so a reload falls between two
    // frames and never inside one. The count is cut to whole frames at 60 a second: Play(1.0) runs
    // 60 and Play(0.1) runs 6.
    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            now_ += 1.0 / 60.0;
            reload_->Update(engine());
            engine().Frame(1.0f / 60.0f);
        }
    }

    host::Engine& engine() { return session_.Engine(); }
    host::ObjectId GameManagerId() {
        host::GameObject* o = engine().FindObject("GameManager");
        return o ? o->Id() : host::ObjectId{};
    }

    // Declared first and so destroyed last: the folder is still there while the reloader and the
    // session are taken down.
    TempFolder assets_;
    fs::path root_;
    app::Session session_;
    std::unique_ptr<app::HotReload> reload_;
    double now_ = 0.0;
};

TEST_F(LevelReload, AGoodEditStartsTheSceneAgainFromTheNewFiles) {
    // A marker in the store, read again at the end to show that the reload did not reset it.
    engine().GetPrefs().SetInt("Level", 4);
    game::DataManager* manager = game::DataManager::Instance();
    ASSERT_NE(manager, nullptr);
    const host::ObjectId managerId = manager->Object().Id();
    const auto globalData = manager->globalData;
    const host::ObjectId before = GameManagerId();

    const fs::path scene = root_ / "scenes/level1.json";
    std::string text = Read(scene);
    const size_t at = text.find("\"totalScore\": 70");
    ASSERT_NE(at, std::string::npos);
    // The new text is as long as the 16 characters it replaces, so the file keeps its size and the
    // modification time alone gives the edit away.
    Write(scene, text.replace(at, 16, "\"totalScore\": 90"));
    // No reload is asked for here; a full second gives the watcher time to find the edit by
    // itself.
    Play(1.0);

    EXPECT_EQ(reload_->ErrorLine(), "");
    EXPECT_EQ(engine().ActiveSceneIndex(), 0);
    EXPECT_EQ(engine().Find(before), nullptr) << "the old scene's objects are gone";
    host::GameObject* fresh = engine().FindObject("GameManager");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetComponent<game::GameManager>()->totalScore, 90);
    // Managers kept across scene loads are made again, and read the data files afresh.
    EXPECT_EQ(engine().Find(managerId), nullptr);
    game::DataManager* remade = game::DataManager::Instance();
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(remade->globalData, globalData);
    EXPECT_EQ(engine().GetPrefs().GetInt("Level"), 4);
}

TEST_F(LevelReload, ABadEditKeepsTheRunningSceneAndNamesTheFileAndPlace) {
    struct Case {
        const char* file;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        std::string (*edit)(std::string);
        const char* place;  // after the file's name in the error line
    };
    // Three ways to fail: JSON cut in half, an unknown component type, and an unknown data type.
    // The offset 9 is the length of the searched text, so "No" lands just inside the opening quote
    // and a type X becomes NoX. The first case leaves the place empty, so only the file name is
    // checked.
    const Case cases[] = {
        {"scenes/level1.json", [](std::string t) { return t.substr(0, t.size() / 2); }, ""},
        {"templates/items/bomb.json",
         [](std::string t) { return t.replace(t.find("\"type\": \"") + 9, 0, "No"); }, ": /"},
        {"data/game/global-data.json", [](std::string) { return std::string(R"({"type": "NoSuchData"})"); },
         ": /type"},
    };
    // Every round puts the good file back at its end, so the next case starts from a scene that
    // loads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = root_ / c.file;
        const std::string good = Read(file);
        const host::ObjectId running = GameManagerId();
        const int64_t frame = engine().GetTime().frameCount;
        Write(file, c.edit(good));
        Play(1.0);
        const std::string line = reload_->ErrorLine();
        EXPECT_EQ(line.find(std::string(c.file) + c.place), 0u) << line;
        // The path in the message is relative: the folder the assets were loaded from must not
        // show up in it.
        EXPECT_EQ(line.find(root_.string()), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(engine().Find(running), nullptr) << "the running scene goes on";
        // Play(1.0) is 60 frames, and all of them must count: the refused reload may neither stop
        // the scene nor restart its frame counter.
        EXPECT_EQ(engine().GetTime().frameCount, frame + 60);

        // Asked again without a fix, it fails the same way.
        reload_->Request();
        Play(0.1);
        EXPECT_EQ(reload_->ErrorLine(), line);
        EXPECT_NE(engine().Find(running), nullptr);

        // The content is the original again, but Write gives it a later time, so the watcher sees
        // one more change and tries the load anew.
        Write(file, good);
        Play(1.0);
        EXPECT_EQ(reload_->ErrorLine(), "");
        EXPECT_EQ(engine().Find(running), nullptr) << "the mended files load";
        EXPECT_NE(engine().FindObject("GameManager"), nullptr);
    }
}

TEST_F(LevelReload, AskedForWithNoEditTheSceneStartsAgain) {
    const host::ObjectId before = GameManagerId();
    Play(1.0);
    // Looking up the old id and looking up the name must give the same object, so a quiet second
    // replaced nothing.
    EXPECT_EQ(engine().Find(before), engine().FindObject("GameManager")) << "no edit, no reload";
    reload_->Request();
    Play(0.1);
    EXPECT_EQ(engine().Find(before), nullptr);
    EXPECT_NE(engine().FindObject("GameManager"), nullptr);
    EXPECT_EQ(reload_->ErrorLine(), "");
}

}  // namespace
