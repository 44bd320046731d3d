#include "host/ui/EventSystem.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/ComponentRoster.h"
#include "host/Refs.h"
#include "host/Trace.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/CanvasGroup.h"
#include "host/canvas/Image.h"
#include "host/canvas/RectTransform.h"
#include "host/canvas/Text.h"
#include "host/ui/PointerEvents.h"

namespace host {

namespace {

// A graphic without a raycastTarget flag lets rays through.
template <typename G>
bool TakesRays(const G* graphic) {
    if (!graphic || !graphic->IsActiveAndEnabled()) return false;
    if constexpr (requires { graphic->raycastTarget; }) return graphic->raycastTarget;
    else return false;
}

// A group without a blocksRaycasts flag blocks while it is visible at all.
template <typename G>
bool GroupLetsRaysThrough(const G& group) {
    if (!group.IsActiveAndEnabled()) return false;
    if constexpr (requires { group.blocksRaycasts; })
        if (!group.blocksRaycasts) return true;
    return !(group.alpha > 0.0f);
}

// True when the canvas point falls inside the rectangle whose own frame maps to canvas space by
// `toCanvas` (the plane point under the pointer, as ScreenPointToLocalPoint finds it). The
// rectangle is as its canvas's refresh just found it.
bool Contains(const RectTransform& rect, const Mat4& toCanvas, Vec2 canvasPoint) {
    const float a = toCanvas[0][0], b = toCanvas[1][0], c = toCanvas[0][1], d = toCanvas[1][1];
    const float det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    const Vec2 rhs = canvasPoint - Vec2(toCanvas[3][0], toCanvas[3][1]);
    const Vec2 local((d * rhs.x - b * rhs.y) / det, (a * rhs.y - c * rhs.x) / det);
    return rect.RefreshedRect().Contains(local);
}

// The first graphic of kind G on the object, for the hit test; none when G has no raycastTarget
// flag, since such a graphic never takes rays.
template <typename G>
ComponentId RayGraphic(const GameObject& object) {
    if constexpr (requires(const G& g) { g.raycastTarget; }) return IdOf(object.GetComponent<G>());
    else return {};
}

// The nearest active, enabled component at or above `object` that implements H.
template <typename H>
Component* NearestHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

// Whether the component implements IPointerHandler, worked out once per concrete class (as
// ComponentAs does for component classes; a cross cast has no such memo of its own).
bool IsPointerHandler(Component* c) {
    const uint32_t slot = c->ClassSlot();
    if (slot == 0) return dynamic_cast<IPointerHandler*>(c) != nullptr;
    static thread_local std::vector<int8_t> known;  // per slot: 0 not asked, 1 a handler, -1 not
    if (slot >= known.size()) known.resize(slot + 1, 0);
    int8_t& is = known[slot];
    if (is == 0) is = dynamic_cast<IPointerHandler*>(c) ? 1 : -1;
    return is > 0;
}

template <typename H>
H* Live(Engine& engine, ComponentId id) {
    Component* c = engine.Find(id);
    return c && c->IsActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine), canvases_(engine.Service<RosterOf<Canvas>>()) {
    initialPointer_ = engine.GetInput().PointerPosition();
    // The physics phase follows every input hook, so whichever order the platform's hooks were
    // added in, this sees the frame's pointer fully fed and still runs before any component ticks.
    hook_ = engine.AddHook(FramePhase::Physics, [this] { Update(); });
}

EventSystem::~EventSystem() { engine_.RemoveHook(hook_); }

void EventSystem::GatherHitTrees() const {
    std::vector<HitTree> before = std::move(trees_);
    trees_.clear();
    for (ComponentId id : canvases_.InOrder()) {
        auto* canvas = static_cast<Canvas*>(engine_.Find(id));
        if (!canvas || !canvas->Object().ActiveInHierarchy() || !canvas->IsRoot()) continue;
        HitTree& tree = trees_.emplace_back();
        tree.canvas = canvas->Id();
        tree.nodes.reserve(64);
        // Most structure changes happen elsewhere in the scene: the mappings of a subtree listed
        // as before stay, node by node, as long as the nodes up to the canvas are the same.
        static const std::vector<HitNode> kNone;
        const std::vector<HitNode>* old = &kNone;
        for (const HitTree& t : before)
            if (t.canvas == tree.canvas) old = &t.nodes;
        // Only active objects are listed: switching one on or off changes the subtree version.
        auto add = [&tree, old](auto& self, const GameObject& object, uint32_t parent) -> void {
            const auto index = static_cast<uint32_t>(tree.nodes.size());
            HitNode& node = index < old->size() && (*old)[index].object == object.Id() && (*old)[index].parent == parent
                                ? tree.nodes.emplace_back((*old)[index])
                                : tree.nodes.emplace_back();
            node.object = object.Id();
            node.group = IdOf(object.GetComponent<CanvasGroup>());
            node.image = RayGraphic<Image>(object);
            node.text = RayGraphic<Text>(object);
            node.rect = IdOf(object.GetComponent<RectTransform>());
            node.parent = parent;
            for (size_t i = 0; i < object.ChildCount(); ++i)
                if (const GameObject* child = object.Child(i); child && child->ActiveSelf()) self(self, *child, index);
            tree.nodes[index].end = static_cast<uint32_t>(tree.nodes.size());
        };
        add(add, canvas->Object(), 0);
        tree.nodes.front().stamp = 1;
    }
    seen_.clear();
    for (ComponentId id : canvases_.InOrder()) seen_.push_back(Seen(id));
    rosterVersion_ = canvases_.Version();
}

bool EventSystem::LookUpHitTrees() const {
    bool lasting = true;
    for (HitTree& tree : trees_) {
        tree.canvasPtr = static_cast<Canvas*>(engine_.Find(tree.canvas));
        for (HitNode& node : tree.nodes) {
            node.objectPtr = engine_.Find(node.object);
            if (node.objectPtr && node.objectPtr->IsDestroyPending()) lasting = false;
            node.groupPtr = static_cast<const CanvasGroup*>(engine_.Find(node.group));
            node.imagePtr = static_cast<const Image*>(engine_.Find(node.image));
            node.textPtr = static_cast<const Text*>(engine_.Find(node.text));
            node.rectPtr = static_cast<const RectTransform*>(engine_.Find(node.rect));
        }
    }
    return lasting;
}

EventSystem::CanvasSeen EventSystem::Seen(ComponentId canvas) const {
    const Component* c = engine_.Find(canvas);
    return {canvas, c ? c->Object().SubtreeVersion() : 0, c && c->Object().ActiveInHierarchy()};
}

// The rest of the scene changes its structure nearly every frame; only changes at or below a
// canvas, or to whether it is active, call for gathering again.
bool EventSystem::HitTreesHold() const {
    if (rosterVersion_ != canvases_.Version()) return false;
    const std::vector<ComponentId>& ids = canvases_.InOrder();
    if (ids.size() != seen_.size()) return false;
    for (size_t i = 0; i < ids.size(); ++i)
        if (!(Seen(ids[i]) == seen_[i])) return false;
    return true;
}

// The nodes the walk reaches are live, and so are their parents (the walk reached them first).
const Mat4& EventSystem::ToCanvas(std::vector<HitNode>& nodes, uint32_t i) const {
    HitNode& node = nodes[i];
    // The canvas's own pose does not count: canvas space is its frame.
    if (i == 0 || node.checked == hitPass_) return node.toCanvas;
    node.checked = hitPass_;
    const HitNode& parent = nodes[node.parent];
    const Mat4& parentToCanvas = ToCanvas(nodes, node.parent);
    const GameObject& object = *node.objectPtr;
    const Vec3 position = object.LocalPosition();
    const Quat rotation = object.LocalRotation();
    const Vec3 scale = object.LocalScale();
    if (node.stamp == 0 || node.parentStamp != parent.stamp || !SameBits(node.position, position) ||
        !SameBits(node.rotation, rotation) || !SameBits(node.scale, scale)) {
        node.toCanvas = parentToCanvas * object.LocalMatrix();
        node.position = position;
        node.rotation = rotation;
        node.scale = scale;
        node.parentStamp = parent.stamp;
        node.stamp = ++lastStamp_;
    }
    return node.toCanvas;
}

// Hit objects of one canvas in draw order. A group that lets rays through skips its subtree.
void EventSystem::CollectHits(HitTree& tree, Vec2 canvasPoint, std::vector<GameObject*>& out) const {
    std::vector<HitNode>& nodes = tree.nodes;
    ++hitPass_;
    // The test reads poses only: the list keeps its size through the walk.
    const auto count = static_cast<uint32_t>(nodes.size());
    for (uint32_t i = 0; i < count;) {
        HitNode& node = nodes[i];
        GameObject* object = node.objectPtr;
        const CanvasGroup* group = node.groupPtr;
        if (!object || (group && GroupLetsRaysThrough(*group))) {
            i = node.end;
            continue;
        }
        const bool target = TakesRays(node.imagePtr) || TakesRays(node.textPtr);
        if (target && node.rectPtr && Contains(*node.rectPtr, ToCanvas(nodes, i), canvasPoint)) out.push_back(object);
        ++i;
    }
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<GameObject*>& out) const {
    out.clear();
    // A canvas made while creation hooks were held back is listed only once its own hook ran.
    const uint64_t structure = engine_.StructureVersion();
    if (structure != pointersVersion_ || rosterVersion_ != canvases_.Version()) {
        if (!HitTreesHold()) GatherHitTrees();
        pointersVersion_ = LookUpHitTrees() ? structure : ~uint64_t{0};
    }
    // By sortingOrder, keeping hierarchy order on ties (an insertion sort: there are a few).
    std::vector<std::pair<Canvas*, HitTree*>>& canvases = drawn_;
    canvases.clear();
    for (HitTree& tree : trees_) {
        Canvas* c = tree.canvasPtr;
        if (!c || !c->IsActiveAndEnabled()) continue;
        size_t at = canvases.size();
        canvases.emplace_back();
        for (; at > 0 && canvases[at - 1].first->sortingOrder > c->sortingOrder; --at) canvases[at] = canvases[at - 1];
        canvases[at] = {c, &tree};
    }
    for (auto& [canvas, tree] : canvases) {
        // Settles every rectangle against its anchors first, so local positions are current.
        canvas->Refresh();
        CollectHits(*tree, canvas->ScreenToCanvas(screen), out);
    }
    std::reverse(out.begin(), out.end());
}

GameObject* EventSystem::Raycast(Vec2 screen) const {
    RaycastAll(screen, hits_);
    return hits_.empty() ? nullptr : hits_.front();
}

Component* EventSystem::PointerHandlerAt(GameObject* object) {
    if (!object) return nullptr;
    const uint64_t structure = engine_.StructureVersion();
    if (handlersOf_ != object->Id() || handlersVersion_ != structure) {
        handlers_.clear();
        for (GameObject* o = object; o; o = o->Parent())
            for (const auto& c : o->Components())
                if (IsPointerHandler(c.get())) handlers_.push_back(c.get());
        handlersOf_ = object->Id();
        // The version moves before objects being destroyed go: such a list is not kept.
        handlersVersion_ = object->IsDestroyPending() ? ~uint64_t{0} : structure;
    }
    for (Component* c : handlers_)
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

bool EventSystem::GamePointerDown() const { return engine_.GetInput().PointerDown() && !pressTaken_; }
bool EventSystem::GamePointerHeld() const { return engine_.GetInput().PointerHeld() && !pressTaken_; }
bool EventSystem::GamePointerUp() const { return engine_.GetInput().PointerUp() && !pressTaken_; }

GameObject* EventSystem::Selected() const { return engine_.Find(selected_); }

void EventSystem::SetSelected(GameObject* object) { selected_ = object ? object->Id() : ObjectId{}; }

void EventSystem::Press(Vec2 screen) { PressAt(screen, false); }

void EventSystem::Release(Vec2 screen) { ReleaseAt(screen); }

void EventSystem::Update() {
    Input& input = engine_.GetInput();
    const Vec2 pointer = input.PointerPosition();
    if (!pointerSeen_)
        pointerSeen_ = input.PointerDown() || input.PointerHeld() || input.PointerUp() || pointer != initialPointer_;
    // Hover follows the pointer; with a still pointer it is looked at again a few times a
    // second, so UI moving under it is noticed without a raycast every frame.
    const double now = engine_.GetTime().unscaledTime;
    const bool pointerChanged = pointer != hoverPointer_ || input.PointerDown() || input.PointerUp();
    // The hover's hit serves a press or release at the same point while no handler has run since.
    std::optional<GameObject*> known;
    if (pointerSeen_ && (pointerChanged || now - hoverTime_ >= kStillHoverSeconds - kTimeEpsilon)) {
        hoverPointer_ = pointer;
        hoverTime_ = now;
        known = Hover(pointer);
    }

    if (input.PointerDown() && input.PointerUp() && input.PointerHeld()) {
        // Released and pressed again within one frame: the old press ends first.
        ReleaseAt(pointer, known);
        PressAt(pointer, true);
    } else {
        if (input.PointerDown()) PressAt(pointer, true, std::exchange(known, std::nullopt));
        if (input.PointerUp()) ReleaseAt(pointer, known);
    }

    static const std::pair<KeyCode, MoveEvent> kMoves[] = {
        {SDLK_LEFT, {MoveDirection::Left, {-1.0f, 0.0f}}},
        {SDLK_UP, {MoveDirection::Up, {0.0f, 1.0f}}},
        {SDLK_RIGHT, {MoveDirection::Right, {1.0f, 0.0f}}},
        {SDLK_DOWN, {MoveDirection::Down, {0.0f, -1.0f}}},
    };
    for (const auto& [key, move] : kMoves) {
        if (!input.KeyDown(key)) continue;
        if (Component* c = NearestHandler<IMoveHandler>(Selected())) dynamic_cast<IMoveHandler*>(c)->OnMove(move);
    }
}

std::optional<GameObject*> EventSystem::Hover(Vec2 screen) {
    GameObject* hit = Raycast(screen);
    overUi_ = hit != nullptr;
    Component* handler = PointerHandlerAt(hit);
    const ComponentId now = handler ? handler->Id() : ComponentId{};
    if (now == hovered_) return hit;
    PointerEvent event;
    event.position = screen;
    event.hit = hit ? hit->Id() : ObjectId{};
    const ComponentId before = std::exchange(hovered_, now);
    if (auto* old = Live<IPointerHandler>(engine_, before)) old->OnPointerExit(event);
    if (auto* fresh = Live<IPointerHandler>(engine_, now)) fresh->OnPointerEnter(event);
    return std::nullopt;
}

void EventSystem::PressAt(Vec2 screen, bool fromInput, std::optional<GameObject*> known) {
    GameObject* hit = known ? *known : Raycast(screen);
    Component* handler = PointerHandlerAt(hit);
    const ComponentId id = handler ? handler->Id() : ComponentId{};
    const double now = engine_.GetTime().unscaledTime;
    if (handler && id == lastPressed_ && now - lastPressTime_ < kMultiClickSeconds) ++pressCount_;
    else pressCount_ = 1;
    lastPressed_ = id;
    lastPressTime_ = now;
    pressed_ = id;
    pressPosition_ = screen;
    selected_ = handler ? handler->Object().Id() : ObjectId{};
    auto* target = dynamic_cast<IPointerHandler*>(handler);
    if (fromInput) pressTaken_ = target && !target->PressReachesGame();
    if (!target) return;
    PointerEvent event;
    event.position = screen;
    event.pressPosition = screen;
    event.clickCount = pressCount_;
    event.hit = hit->Id();
    target->OnPointerDown(event);
}

void EventSystem::ReleaseAt(Vec2 screen, std::optional<GameObject*> known) {
    const ComponentId pressed = std::exchange(pressed_, ComponentId{});
    if (!pressed) return;
    GameObject* hit = known ? *known : Raycast(screen);
    PointerEvent event;
    event.position = screen;
    event.pressPosition = pressPosition_;
    event.clickCount = pressCount_;
    event.hit = hit ? hit->Id() : ObjectId{};
    auto* target = Live<IPointerHandler>(engine_, pressed);
    if (!target) return;
    target->OnPointerUp(event);
    // Looked up again: the up handlers may have switched things on or off.
    Component* over = PointerHandlerAt(Raycast(screen));
    if (!over || over->Id() != pressed || !Live<IPointerHandler>(engine_, pressed)) return;
    Trace& trace = engine_.GetTrace();
    if (trace.Enabled()) trace.Event("click").Field("object", over->Object().Name()).Field("count", pressCount_);
    target->OnPointerClick(event);
}

bool ClickObject(Engine& engine, std::string_view name) {
    GameObject* object = engine.FindObject(name);
    if (!object || !object->ActiveInHierarchy()) return false;
    const RectTransform* rect = object->GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!canvas) return false;
    const Vec2 centre = canvas->CanvasToScreen(rect->CanvasCenter());
    EventSystem& events = engine.Service<EventSystem>();
    const GameObject* hit = events.Raycast(centre);
    events.Press(centre);
    events.Release(centre);
    return hit && (hit == object || hit->IsDescendantOf(*object));
}

}  // namespace host
