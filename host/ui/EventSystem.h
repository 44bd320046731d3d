#pragma once
// The UI event system: once a frame, after every input hook has fed the pointer, it hit-tests the
// canvases under the pointer front to back and tells the components there what the pointer did
// (see PointerEvents.h). Hit-testable are active objects with a RectTransform whose enabled Image
// (or other graphic with a raycastTarget flag) has that flag set; a CanvasGroup whose alpha is 0
// or that does not block raycasts lets rays through to what lies under its subtree. Front to back
// means: canvases by descending sortingOrder (later ones first on a tie), and within a canvas
// children over their parent, later siblings over earlier ones.
//
// The game's own pointer input (host::Input) is left as the platform fed it; controllers that must
// ignore presses the UI took read GamePointerDown/Held/Up instead.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Engine.h"
#include "host/Handle.h"
#include "host/MathTypes.h"

namespace host {

class Canvas;
class CanvasGroup;
class ComponentRoster;
class Image;
class RectTransform;
class Text;

class EventSystem : public EngineService {
public:
    // Presses closer together than this, on the same object, count as one run of clicks.
    static constexpr double kMultiClickSeconds = 0.3;
    // How often hover is checked again while the pointer stays still.
    static constexpr double kStillHoverSeconds = 0.1;

    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The topmost hit-testable UI object under a screen point (pixels, origin top left); null when
    // the point is over no UI.
    GameObject* Raycast(Vec2 screen) const;
    // Every hit-testable UI object under the point, front to back (`out` is cleared first).
    void RaycastAll(Vec2 screen, std::vector<GameObject*>& out) const;

    // The pointer is over a hit-testable UI object (as of this frame's update).
    bool IsPointerOverUi() const { return overUi_; }
    // The pointer's last press (held now, or ended) began on a UI handler that keeps it to itself.
    bool PressTakenByUi() const { return pressTaken_; }
    // host::Input's pointer edges, less those of a press that the UI took: what counts as a game tap.
    bool GamePointerDown() const;
    bool GamePointerHeld() const;
    bool GamePointerUp() const;

    // The object that gets navigation moves: the one pressed last (null after a press on no handler).
    GameObject* Selected() const;
    void SetSelected(GameObject* object);

    // Presses or releases at a screen point now, as the pointer would, without touching host::Input
    // (scripted clicks). A release with no press pending does nothing.
    void Press(Vec2 screen);
    void Release(Vec2 screen);

    // Runs the frame's hover, press, release and navigation work (the engine's frame hook calls it).
    void Update();

private:
    // `known` is what lies under the point if that was looked up with nothing run since.
    void PressAt(Vec2 screen, bool fromInput, std::optional<GameObject*> known = {});
    void ReleaseAt(Vec2 screen, std::optional<GameObject*> known = {});
    // What lies under the point, unless a handler was called after it was looked up.
    std::optional<GameObject*> Hover(Vec2 screen);

    Engine& engine_;
    int hook_ = 0;
    Vec2 initialPointer_{0.0f};
    bool pointerSeen_ = false;  // hover starts once the pointer has moved or pressed
    Vec2 hoverPointer_{-1.0f};  // where hover was last looked at, and when
    double hoverTime_ = -1.0;
    bool overUi_ = false;
    bool pressTaken_ = false;
    ComponentId hovered_;
    ComponentId pressed_;     // got the down; gets the up
    Vec2 pressPosition_{0.0f};
    int pressCount_ = 0;
    ComponentId lastPressed_;  // for counting clicks in a run
    double lastPressTime_ = 0.0;
    ObjectId selected_;
    // One object of a canvas's active subtree, in draw order (parents before children, siblings in
    // order), with the components the hit test reads and its frame-to-canvas mapping, which is
    // built again only when its own local pose or its parent's mapping changed since, and only
    // looked at for objects that take rays and their parents (most moving UI does not).
    struct HitNode {
        ObjectId object;
        ComponentId group, image, text, rect;  // the first of each kind on the object
        // The same, as looked up at pointersVersion_ (null: gone).
        GameObject* objectPtr = nullptr;
        const CanvasGroup* groupPtr = nullptr;
        const Image* imagePtr = nullptr;
        const Text* textPtr = nullptr;
        const RectTransform* rectPtr = nullptr;
        uint32_t end = 0;                      // one past the last node of the subtree
        uint32_t parent = 0;                   // the canvas node is its own parent
        Vec3 position{0.0f};                   // the local pose toCanvas was built from
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        uint64_t stamp = 0;        // changes whenever toCanvas is built again; 0: not yet built
        uint64_t parentStamp = 0;  // the parent's stamp when it was
        uint64_t checked = 0;      // the hit pass that last brought toCanvas up to date
        Mat4 toCanvas{1.0f};
    };
    struct HitTree {
        ComponentId canvas;
        Canvas* canvasPtr = nullptr;  // as looked up at pointersVersion_
        std::vector<HitNode> nodes;
    };
    void GatherHitTrees() const;
    // Looks every tree's canvas and nodes up again: until the engine's structure version moves,
    // nothing is made or destroyed and nothing changes its place or its components, so the
    // pointers, and the trees themselves, hold. Not so for objects being destroyed (the version
    // moves before they go): false when one was found, and they are looked up again next time.
    bool LookUpHitTrees() const;
    // Each canvas of the roster, in its order, with its object's subtree version and whether the
    // object was active in the hierarchy: while these and the roster's version hold, so do the
    // trees (objects and components destroyed since are gone from look-ups by id).
    struct CanvasSeen {
        ComponentId canvas;
        uint32_t subtree = 0;
        bool active = false;
        friend bool operator==(const CanvasSeen&, const CanvasSeen&) = default;
    };
    CanvasSeen Seen(ComponentId canvas) const;
    bool HitTreesHold() const;
    void CollectHits(HitTree& tree, Vec2 canvasPoint, std::vector<GameObject*>& out) const;
    // Node i's mapping as of now, its parents' brought up to date first (each once a pass).
    const Mat4& ToCanvas(std::vector<HitNode>& nodes, uint32_t i) const;

    // Every root canvas in the active hierarchy, in hierarchy order, with its subtree, as of
    // what seen_ and the roster's version say.
    ComponentRoster& canvases_;  // made before this service, so it outlives it
    mutable std::vector<HitTree> trees_;
    mutable std::vector<CanvasSeen> seen_;
    mutable uint64_t rosterVersion_ = ~uint64_t{0};
    mutable uint64_t lastStamp_ = 1;  // the canvas nodes' stamp
    mutable uint64_t hitPass_ = 0;
    mutable uint64_t pointersVersion_ = ~uint64_t{0};
    mutable std::vector<std::pair<Canvas*, HitTree*>> drawn_;  // scratch: the trees to test, in order
    mutable std::vector<GameObject*> hits_;                    // scratch for Raycast

    // The nearest active, enabled pointer handler at or above `object`. The candidates (handlers
    // of any state on it and above it, nearest first) are kept for the last object asked about
    // while the structure version holds; only their states are read again.
    Component* PointerHandlerAt(GameObject* object);
    ObjectId handlersOf_;
    uint64_t handlersVersion_ = ~uint64_t{0};
    std::vector<Component*> handlers_;
};

// Presses and releases the pointer over the centre of the rectangle of the UI object named `name`,
// through the event system (scripted `click NAME`). False when there is no such active object on a
// canvas, or when something else lies on top of that point (the click then lands there).
bool ClickObject(Engine& engine, std::string_view name);

}  // namespace host
