// Headless scenes with the couple's controller, checked through the trace: a tap's kiss, the level
// end and bed calls, and a broken controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Trace.h"
#include "host/anim/Animator.h"
#include "host/anim/Register.h"

namespace {

host::EngineConfig TestConfig() {
    host::EngineConfig config;
    config.assetsRoot = SMOOCH_ANIM_TEST_DATA_DIR;
    return config;
}

namespace fs = std::filesystem;

// Ends the kiss the way the characters do when the kiss clip's end event arrives.
class KissReceiver : public host::Component {
public:
    int kissEnds = 0;
    void KissEndEvent() {
        ++kissEnds;
        GetComponent<host::Animator>()->SetBool("IsKiss", false);
    }
};

class AnimatorSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterAnimationTypes(host::TypeRegistry::Global());
        host::TypeRegistry::Global().Add<KissReceiver>("AnimTestKissReceiver").Op("KissEndEvent", &KissReceiver::KissEndEvent);
        host::SetLogQuiet(true);
        char pattern[] = "/tmp/smooch-anim-XXXXXX";
        dir = mkdtemp(pattern);
        std::string error;
        ASSERT_TRUE(engine.GetTrace().Open((dir / "trace.jsonl").string(), error)) << error;
    }
    void TearDown() override { fs::remove_all(dir); }

    void Load(int index) {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow(index, error)) << error;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
    }
    // Trace lines of event `ev`, without their frame and time stamps unless `stamped`.
    std::vector<std::string> Lines(const std::string& ev, bool stamped = false) {
        engine.GetTrace().Close();
        std::ifstream in(dir / "trace.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("\"ev\":\"" + ev + "\"");
            if (at == std::string::npos) continue;
            if (stamped) out.push_back(line.substr(0, line.find(",\"t\":")) + "," + line.substr(at));
            else out.push_back(line.substr(at));
        }
        return out;
    }
    static std::string Anim(const char* state, int layer) {
        return std::string("\"ev\":\"anim\",\"object\":\"Man\",\"state\":\"") + state + "\",\"layer\":" +
               std::to_string(layer) + "}";
    }

    fs::path dir;
    host::Engine engine{TestConfig()};
};

TEST_F(AnimatorSceneTest, ATapsKissLeansTheHeadInAndOutAndEndsWithItsEvent) {
    Load(0);
    host::GameObject* man = engine.FindObject("Man");
    host::GameObject* head = man->FindChild("Body/Head");
    auto* animator = man->GetComponent<host::Animator>();
    auto* receiver = man->GetComponent<KissReceiver>();
    Frames(30);
    EXPECT_EQ(head->LocalPosition().z, 0.0f);

    animator->SetBool("IsKiss", true);
    float peak = 0.0f;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        peak = std::max(peak, head->LocalPosition().z);
    }
    EXPECT_EQ(receiver->kissEnds, 1);
    EXPECT_FALSE(animator->GetBool("IsKiss"));
    EXPECT_NEAR(peak, 0.3f, 1e-3f);
    EXPECT_EQ(head->LocalPosition(), host::Vec3(0.0f, 1.6f, 0.0f)) << "back at rest once the kiss layer is empty";

    // Created at load (frame 0); the kiss starts in the tap's frame and ends the frame after its event.
    const std::vector<std::string> expected = {
        R"({"frame":0,"ev":"anim","object":"Man","state":"Idle","layer":0})",
        R"({"frame":0,"ev":"anim","object":"Man","state":"Empty","layer":1})",
        R"({"frame":0,"ev":"anim","object":"Man","state":"Empty","layer":2})",
        R"({"frame":31,"ev":"anim","object":"Man","state":"Kiss","layer":1})",
        R"({"frame":92,"ev":"anim","object":"Man","state":"Empty","layer":1})",
    };
    EXPECT_EQ(Lines("anim", true), expected);
}

TEST_F(AnimatorSceneTest, TheLevelEndAndBedCallsReachTheirStates) {
    Load(0);
    auto* animator = engine.FindObject("Man")->GetComponent<host::Animator>();
    Frames(1);
    // What a character does at the level's end, then the go-to-bed calls.
    animator->SetLayerWeight(1, 0.5f);
    animator->SetLayerWeight(2, 0.0f);
    animator->Play("FailedAni", 0);
    animator->Play("Kiss Layer.KissInBed", 1);
    animator->Play("KissInBed", 2);
    animator->SetBool("IsHug", true);
    animator->SetFloat("HugAniPercent", 0.4f);
    Frames(2);
    EXPECT_EQ(animator->GetCurrentStateName(0), "FailedAni");
    EXPECT_EQ(animator->GetCurrentStateName(1), "KissInBed");
    EXPECT_EQ(animator->GetCurrentStateName(2), "KissInBed");
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
    const std::vector<std::string> lines = Lines("anim");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], Anim("FailedAni", 0));
    EXPECT_EQ(lines[4], Anim("KissInBed", 1));
    EXPECT_EQ(lines[5], Anim("KissInBed", 2));
}

// The bed layer's transitions have no exit time: once they fail, only a parameter's change can make
// them pass, and each change is seen in the next frame.
TEST_F(AnimatorSceneTest, ATransitionThatFailedFiresInTheFrameAfterItsParameterChanges) {
    Load(0);
    auto* animator = engine.FindObject("Man")->GetComponent<host::Animator>();
    Frames(10);
    animator->SetBool("IsHug", false);  // the value it has already
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(2), "Empty");
    animator->SetBool("IsHug", true);
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(2), "Hug");
    Frames(30);  // past the crossfade, failing to leave at every frame
    EXPECT_EQ(animator->GetCurrentStateName(2), "Hug");
    animator->SetBool("IsHug", false);
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(2), "Empty");
}

TEST_F(AnimatorSceneTest, ABrokenControllerRefusesTheSceneAtEachUse) {
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow(1, error));
    EXPECT_NE(error.find("scenes/broken.json: /objects/0 \"Man\"/components/0/controller: "), std::string::npos) << error;
    EXPECT_NE(error.find("scenes/broken.json: /objects/1 \"Woman\"/components/0/controller: "), std::string::npos) << error;
    EXPECT_NE(error.find("anim/broken.json: /layers/0/states/1/clip: "), std::string::npos) << error;
    EXPECT_TRUE(engine.RootObjects().empty());
}

}  // namespace
