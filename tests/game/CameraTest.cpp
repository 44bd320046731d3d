// Camera switching: the Game/Bed level played from scene data through the virtual-camera brain,
// the switcher's rules for empty lists, unknown and duplicate names, and FollowTarget.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/CameraManager.h"
#include "game/CameraTypes.h"
#include "game/FollowTarget.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Reflection.h"
#include "host/camera/CameraBrain.h"
#include "host/render/RenderTypes.h"

namespace {

// Simulated time step: the frame counts below read as sixtieths of a second, whatever the real
// speed of the test.
constexpr float kFrame = 1.0f / 60.0f;

// Runs again for each Switcher built in a process, against the same global registry, so
// registering a type twice has to stay harmless.
void RegisterTypes() {
    host::RegisterRenderTypes(host::TypeRegistry::Global());
    game::RegisterCameraTypes(host::TypeRegistry::Global());
    host::SetLogQuiet(true);
}

// A level with the rendering camera and two virtual cameras listed as Game and Bed; Bed is authored
// active too, so the first frame has to switch it off.
const char* kLevel = R"({"name": "Cameras", "objects": [
  {"name": "Main Camera", "id": "main", "position": [0, 10, 0],
   "components": [{"type": "Camera", "isMain": true}]},
  {"name": "Camera Manager", "components": [{"type": "CameraManager", "main": {"ref": "main"},
     "curVCamName": "Game", "vcams": [{"ref": "game"}, {"ref": "bed"}]}],
   "children": [
     {"name": "VCam Game", "id": "game", "position": [0, 1, -10],
      "components": [{"type": "VirtualCamera", "fieldOfView": 50},
                     {"type": "CameraInfo", "name": "Game", "cam": {"ref": "game"}}]},
     {"name": "VCam Bed", "id": "bed", "position": [6, 3, -4],
      "components": [{"type": "VirtualCamera", "fieldOfView": 35},
                     {"type": "CameraInfo", "name": "Bed", "cam": {"ref": "bed"}}]}]}
]})";

// Lays out an asset root in the temp directory and returns its path. build.json lists the scene
// first, which is what LoadSceneNow(0) picks. Each ofstream is a temporary that closes at the end
// of its statement, so both files are complete before the engine reads them.
std::string WriteLevel() {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "camera_level";
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes/build.json") << R"({"scenes": ["scenes/cameras.json"]})";
    std::ofstream(root / "scenes/cameras.json") << kLevel;
    return root.string();
}

TEST(CameraManager, GameAndBedSwitchThroughTheBrain) {
    RegisterTypes();
    host::EngineConfig config;
    config.assetsRoot = WriteLevel();
    host::Engine engine(config);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(0, error)) << error;
    game::CameraManager* manager = game::CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
    host::GameObject* gameCam = engine.FindObject("VCam Game");
    host::GameObject* bedCam = engine.FindObject("VCam Bed");
    host::Camera* camera = manager->main.Get();
    ASSERT_TRUE(gameCam && bedCam && camera);
    EXPECT_TRUE(bedCam->ActiveSelf()) << "authored flags hold until the first frame";

    // This frame applies curVCamName: Game stays on and Bed goes off. The position is compared for
    // exact equality because the first camera is taken with a cut, not a blend.
    engine.Frame(kFrame);
    EXPECT_TRUE(gameCam->ActiveSelf());
    EXPECT_FALSE(bedCam->ActiveSelf());
    EXPECT_EQ(camera->Object().Position(), gameCam->Position()) << "the rendering camera cuts to Game";

    // As a designer event would: through the registered setter.
    ASSERT_TRUE(host::CallOperation(*manager, "SetCurVCamName", std::string("Bed")));
    // The flags change inside the setter, before another frame runs; the rendering camera is what
    // needs time to follow.
    EXPECT_FALSE(gameCam->ActiveSelf());
    EXPECT_TRUE(bedCam->ActiveSelf());
    // 61 frames make 61/60 = 1.017 s, one more than the one-second blend needs, so rounding in the
    // summed time can't leave it just short of its end.
    for (int i = 0; i < 61; ++i) engine.Frame(kFrame);
    EXPECT_LT(glm::length(camera->Object().Position() - bedCam->Position()), 1e-4f) << "blended onto Bed in a second";
    // 35 is Bed's authored angle against Game's 50, so the lens is blended along with the
    // position.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 35.0f);

    host::OpValue name;
    manager->SetCurVCamName("Nowhere");
    ASSERT_TRUE(host::CallOperation(*manager, "CurVCamName", {}, &name));
    EXPECT_EQ(std::get<std::string>(name), "Nowhere") << "an unknown name is stored";
    EXPECT_FALSE(gameCam->ActiveSelf());
    EXPECT_TRUE(bedCam->ActiveSelf()) << "and switches nothing";

    // A reloaded scene brings its own switcher.
    const host::ComponentId first = manager->Id();
    // The reload replaces the level's objects, so manager, gameCam, bedCam and camera must not be
    // used from here on. The id was saved first because a new component could land at the old
    // address, and comparing pointers would prove nothing.
    ASSERT_TRUE(engine.LoadSceneNow(0, error)) << error;
    ASSERT_NE(game::CameraManager::Instance(), nullptr);
    EXPECT_NE(game::CameraManager::Instance()->Id(), first);
    engine.Frame(kFrame);
    // The brain comes from the engine, which outlives the reload, so it must not blend from the
    // camera that was live in the old scene.
    EXPECT_FALSE(engine.Service<host::CameraBrain>().IsBlending()) << "a new level opens on a cut";
    EXPECT_EQ(game::CameraManager::Instance()->main->Object().Position(), engine.FindObject("VCam Game")->Position());
}

// Switchers built in code: entries named by `names`, each with its own virtual camera object.
struct Switcher {
    // The batch lives until the constructor returns, spanning the manager's creation and the
    // filling of its name and list. The name goes straight into the field, not through
    // SetCurVCamName, so the first frame applies the choice. cams keeps the order of names, so an
    // index means the same entry in both.
    explicit Switcher(std::vector<std::string> names, std::string current) {
        RegisterTypes();
        host::Engine::HookBatch batch(engine);
        host::GameObject* root = engine.CreateObject("Cameras");
        manager = root->AddComponent<game::CameraManager>();
        manager->curVCamName = std::move(current);
        for (size_t i = 0; i < names.size(); ++i) {
            host::GameObject* o = engine.CreateObject("VCam " + std::to_string(i), root);
            auto* info = o->AddComponent<game::CameraInfo>();
            info->name = names[i];
            info->cam = o->AddComponent<host::VirtualCamera>();
            manager->vcams.emplace_back(info);
            cams.push_back(o);
        }
    }
    // One digit per entry in list order: "101" means entries 0 and 2 are active and entry 1 is
    // not.
    std::string Active() const {
        std::string flags;
        for (host::GameObject* o : cams) flags += o->ActiveSelf() ? '1' : '0';
        return flags;
    }

    host::Engine engine;
    game::CameraManager* manager = nullptr;
    std::vector<host::GameObject*> cams;
};

TEST(CameraManager, EmptyUnknownAndDuplicateNames) {
    {
        Switcher s({}, "Game");
        s.engine.Frame(kFrame);
        s.manager->SetCurVCamName("Bed");
        EXPECT_EQ(s.manager->CurVCamName(), "Bed") << "an empty list only stores the name";
    }
    {
        Switcher s({"Game", "Bed", "Game"}, "Game");
        s.engine.Frame(kFrame);
        // At the start each entry is compared with the name: Game, Bed, Game against "Game" gives
        // 1, 0, 1.
        EXPECT_EQ(s.Active(), "101") << "every entry carrying the name is switched on";
        s.manager->SetCurVCamName("Bed");
        // Entry 2 is the current one, so it goes off and entry 1 comes on. Entry 0 is still on
        // from the start, hence 1, 1, 0.
        EXPECT_EQ(s.Active(), "110") << "only the current one (the last match) goes off";
        s.manager->SetCurVCamName("Game");
        // Bed goes off and the search for Game stops at entry 0, which was already on; entry 2
        // stays off.
        EXPECT_EQ(s.Active(), "100") << "a switch finds the first entry of a name";
    }
    {
        Switcher s({"Game", "Bed"}, "Game");
        s.engine.Frame(kFrame);
        s.manager->vcams[0].Get()->cam = host::Ref<host::VirtualCamera>();  // an entry left without a camera
        s.manager->SetCurVCamName("Game");
        // No usable entry matches, so the flags stay as the first frame left them, while the name
        // is still stored.
        EXPECT_EQ(s.Active(), "10") << "an entry without a camera is passed over";
        EXPECT_EQ(s.manager->CurVCamName(), "Game");
    }
}

// Records the enable and disable hooks, so that an off and on within one call can be seen: the
// active flags read the same before and after it.
class Toggles : public host::Component {
public:
    std::string log;

protected:
    void OnEnable() override { log += "on "; }
    void OnDisable() override { log += "off "; }
};

TEST(CameraManager, SettingTheCurrentNameAgainSwitchesItOffAndOn) {
    Switcher s({"Game", "Bed"}, "Bed");
    auto* toggles = s.cams[1]->AddComponent<Toggles>();
    s.engine.Frame(kFrame);
    host::VirtualCamera* bed = s.cams[1]->GetComponent<host::VirtualCamera>();
    EXPECT_EQ(s.engine.Service<host::CameraBrain>().LiveCamera(), bed);
    // Drops what was logged up to the end of the first frame, leaving just the effect of the
    // setter.
    toggles->log.clear();
    s.manager->SetCurVCamName("Bed");
    EXPECT_EQ(toggles->log, "off on ");
    EXPECT_EQ(s.Active(), "01");
    s.engine.Frame(kFrame);
    EXPECT_EQ(s.engine.Service<host::CameraBrain>().LiveCamera(), bed);
    EXPECT_FALSE(s.engine.Service<host::CameraBrain>().IsBlending()) << "the same camera stays live: no blend";
}

// The carrier's quarter turn about y makes the target's local (2, 1, 0) a world offset of (0, 1,
// -2), so copying the local position would fail. On the last pass the carrier is at (3, 1.5, -3)
// and the target at (3, 2.5, -5).
TEST(FollowTarget, CopiesTheTargetsWorldPositionUnderAMovingParent) {
    RegisterTypes();
    host::Engine engine;
    host::GameObject* carrier = engine.CreateObject("Carrier");
    carrier->SetLocalEulerAngles({0, 90, 0});
    host::GameObject* target = engine.CreateObject("Target", carrier);
    target->SetLocalPosition({2, 1, 0});
    host::GameObject* follower = engine.CreateObject("Follower");
    follower->SetLocalEulerAngles({0, 0, 30});
    auto* follow = follower->AddComponent<game::FollowTarget>();
    follow->target = target;
    for (int i = 0; i < 4; ++i) {
        // Each step (1, 0.5, -1) is 1.5 long, so a follower lagging one frame behind would miss
        // the tolerance by far.
        carrier->SetPosition({static_cast<float>(i), 0.5f * static_cast<float>(i), -static_cast<float>(i)});
        engine.Frame(kFrame);
        EXPECT_LT(glm::length(follower->Position() - target->Position()), 1e-5f) << "frame " << i;
    }
    EXPECT_NEAR(follower->LocalEulerAngles().z, 30.0f, 1e-3f) << "rotation untouched";
    engine.Destroy(target);
    // Lets the destruction finish before the resting position is read; the frame after that must
    // not change it.
    engine.Frame(kFrame);
    const host::Vec3 left = follower->Position();
    engine.Frame(kFrame);
    EXPECT_EQ(follower->Position(), left) << "a gone target leaves the follower where it is";
}

}  // namespace
