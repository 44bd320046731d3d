/*
 * Turns a controller's JSON text into one ControllerDefinition whose cross-references are indices,
 * and loads that text for an asset. ParseControllerText runs a fresh Parser, whose Parse walks the
 * document top down: parameters, clips, then layers, each step looking names up in what earlier
 * steps appended to def_. A check that fails calls Fail or Expected, which leave by throwing a
 * Failure; ParseControllerText turns it into one error line and a null result, so no half-built
 * definition gets out. OnLoaded resolves and reads the file and keeps the result, and Definition
 * runs OnLoaded on demand.
 */
#include "host/anim/AnimatorController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>
#include <tuple>

#include "host/AssetDatabase.h"
#include "host/JsonRead.h"
#include "host/SafeRead.h"
#include "host/Log.h"

namespace host {

using namespace json;

namespace {

namespace fs = std::filesystem;

// Hands back the value it was given, so a check can wrap the expression that fetches it. Callers
// run it before CheckKeys, Require and Optional, which work on the keys of an object.
const Json& ObjectAt(const Json& v, const std::string& pointer, std::string_view what) {
    if (!v.is_object()) Expected(pointer, what, v);
    return v;
}

const Json& ArrayAt(const Json& v, const std::string& pointer, std::string_view what) {
    if (!v.is_array()) Expected(pointer, what, v);
    return v;
}

// Null only when the key is missing: a key written as JSON null still gives a pointer, and the
// caller's parse function decides on it. The pointer refers into the document, so it is good only
// while that lives.
const Json* Optional(const Json& v, const char* key) {
    auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

// The bound itself is accepted: with min 0, a value of 0 passes and -0.5 is refused.
float ParseFloatAtLeast(const Json& v, const std::string& pointer, float min) {
    const float f = ParseFloat(v, pointer);
    if (f < min) Fail(pointer, "must not be below " + Dump(Json(min)));
    return f;
}

const std::string& ParseName(const Json& v, const std::string& pointer) {
    const std::string& name = ParseString(v, pointer);
    if (name.empty()) Fail(pointer, "a name must not be empty");
    return name;
}


// Good for one document: Parse moves def_ out at the end, so a second call would not start from a
// known state. Methods take a JSON pointer beside each value and extend it with Child, which is
// how an error names the exact spot.
class Parser {
public:
    // Unknown keys are refused, not skipped, so a misspelt optional key shows up as an error. Only
    // "layers" is required; a controller without parameters or clips is valid.
    std::shared_ptr<const ControllerDefinition> Parse(const Json& doc) {
        ObjectAt(doc, "", "an object at the top");
        CheckKeys(doc, "", {"parameters", "clips", "layers"});
        // Layers refer to parameters and clips, so those come first whatever the key order.
        if (const Json* p = Optional(doc, "parameters")) ParseParameters(*p, "/parameters");
        if (const Json* c = Optional(doc, "clips")) ParseClips(*c, "/clips");
        const Json& layers = ArrayAt(Require(doc, "", "layers"), "/layers", "an array of layers");
        if (layers.empty()) Fail("/layers", "a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) ParseLayer(layers[i], Child("/layers", i));
        // Shared as const because several users hold the same definition; nothing may change it
        // from here on.
        return std::make_shared<const ControllerDefinition>(std::move(def_));
    }

private:
    void ParseParameters(const Json& list, const std::string& pointer) {
        ArrayAt(list, pointer, "an array of parameters");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Child(pointer, i);
            const Json& p = ObjectAt(list[i], at, "a parameter {\"name\", \"type\"}");
            CheckKeys(p, at, {"name", "type", "default"});
            AnimParameter param;
            param.name = ParseName(Require(p, at, "name"), Child(at, "name"));
            // Runs before the parameter is appended, so it compares with earlier entries only and
            // a name never clashes with itself.
            if (def_.FindParameter(param.name) >= 0) Fail(Child(at, "name"), "duplicate parameter " + Quote(param.name));
            const std::string typeAt = Child(at, "type");
            const std::string& type = ParseString(Require(p, at, "type"), typeAt);
            // "bool" needs no branch of its own: isFloat already starts false, and the else
            // refuses any other word.
            if (type == "float") param.isFloat = true;
            else if (type != "bool") Expected(typeAt, "\"bool\" or \"float\"", Json(type));
            if (const Json* d = Optional(p, "default")) {
                const std::string dAt = Child(at, "default");
                // Both kinds end up in one float: true becomes 1, false 0. Without a "default" the
                // value stays 0, which is false for a bool. The type has to be known by now, since
                // it picks the parse function.
                param.defaultValue = param.isFloat ? ParseFloat(*d, dAt) : (ParseBool(*d, dAt) ? 1.0f : 0.0f);
            }
            def_.parameters.push_back(std::move(param));
        }
    }

    void ParseClips(const Json& list, const std::string& pointer) {
        ArrayAt(list, pointer, "an array of clips");
        for (size_t i = 0; i < list.size(); ++i) ParseClip(list[i], Child(pointer, i));
    }

    // Builds the clip in a local and appends it to def_ last. Nodes and channels are the
    // exception: ParseTrack adds those to def_ as it goes, because clips share them.
    void ParseClip(const Json& c, const std::string& at) {
        ObjectAt(c, at, "a clip {\"name\", \"length\", ...}");
        CheckKeys(c, at, {"name", "length", "loop", "tracks", "events"});
        AnimationClip clip;
        clip.name = ParseName(Require(c, at, "name"), Child(at, "name"));
        for (const AnimationClip& other : def_.clips)
            if (other.name == clip.name) Fail(Child(at, "name"), "duplicate clip " + Quote(clip.name));
        const std::string lengthAt = Child(at, "length");
        // Read before tracks and events, whatever the key order in the file, because ParseTime
        // checks their times against it.
        clip.length = ParseFloat(Require(c, at, "length"), lengthAt);
        // Written as a negated test so that a NaN would be refused too; "length <= 0" would let it
        // through.
        if (!(clip.length > 0.0f)) Fail(lengthAt, "a clip's length must be above 0");
        if (const Json* loop = Optional(c, "loop")) clip.loop = ParseBool(*loop, Child(at, "loop"));
        std::vector<int> used;  // channels of this clip, each animated once
        if (const Json* tracks = Optional(c, "tracks")) {
            const std::string tracksAt = Child(at, "tracks");
            ArrayAt(*tracks, tracksAt, "an array of tracks");
            for (size_t i = 0; i < tracks->size(); ++i) ParseTrack((*tracks)[i], Child(tracksAt, i), clip, used);
        }
        if (const Json* events = Optional(c, "events")) {
            const std::string eventsAt = Child(at, "events");
            ArrayAt(*events, eventsAt, "an array of events");
            for (size_t i = 0; i < events->size(); ++i) {
                const std::string eAt = Child(eventsAt, i);
                const Json& e = ObjectAt((*events)[i], eAt, "an event {\"time\", \"function\"}");
                CheckKeys(e, eAt, {"time", "function"});
                AnimationEvent event;
                event.time = ParseTime(Require(e, eAt, "time"), Child(eAt, "time"), clip.length);
                event.function = ParseName(Require(e, eAt, "function"), Child(eAt, "function"));
                clip.events.push_back(std::move(event));
            }
            // Events may stand in any order in the file. The stable sort leaves those with equal
            // times in file order, so two events at 0.5 keep their sequence.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        def_.clips.push_back(std::move(clip));
    }

    // Both ends count as inside: in a clip of length 2, times 0 and 2 pass and 2.1 fails.
    static float ParseTime(const Json& v, const std::string& pointer, float length) {
        const float t = ParseFloat(v, pointer);
        if (t < 0.0f || t > length) Fail(pointer, "time " + Dump(v) + " outside the clip (0.." + Dump(Json(length)) + ")");
        return t;
    }

    // Splits one JSON track into single-float tracks. "position" yields three that share times and
    // interpolation, "position.y" just one. `used` carries the channels taken by earlier tracks of
    // the same clip.
    void ParseTrack(const Json& t, const std::string& at, AnimationClip& clip, std::vector<int>& used) {
        ObjectAt(t, at, "a track {\"node\", \"property\", \"keys\"}");
        CheckKeys(t, at, {"node", "property", "interpolation", "keys"});
        const std::string nodeAt = Child(at, "node");
        const std::string& node = ParseString(Require(t, at, "node"), nodeAt);
        // An empty path passes and means the animator's own object. "/Body", "Body/" and
        // "Body//Head" are refused, since each would contain an empty name.
        if (!node.empty() && (node.front() == '/' || node.back() == '/' || node.find("//") != std::string::npos))
            Fail(nodeAt, "a node path is names joined by '/', e.g. \"Body/Head\"");

        const std::string propAt = Child(at, "property");
        const std::string& property = ParseString(Require(t, at, "property"), propAt);
        // Without a dot, find gives npos and substr returns the whole string, so base equals
        // property and no suffix is parsed. "rotation.x" splits into "rotation" and ".x"; a bare
        // "rotation." leaves "." and is refused below.
        const std::string base = property.substr(0, property.find('.'));
        AnimProperty prop;
        if (base == "position") prop = AnimProperty::Position;
        else if (base == "rotation") prop = AnimProperty::Rotation;
        else if (base == "scale") prop = AnimProperty::Scale;
        else Expected(propAt, "position, rotation or scale, optionally with .x, .y or .z", Json(property));
        int axis = -1;  // -1: all three
        if (property.size() > base.size()) {
            const std::string suffix = property.substr(base.size());
            if (suffix == ".x") axis = 0;
            else if (suffix == ".y") axis = 1;
            else if (suffix == ".z") axis = 2;
            else Expected(propAt, "position, rotation or scale, optionally with .x, .y or .z", Json(property));
        }

        Interpolation interpolation = Interpolation::Linear;
        if (const Json* i = Optional(t, "interpolation")) {
            const std::string iAt = Child(at, "interpolation");
            const std::string& name = ParseString(*i, iAt);
            if (name == "smooth") interpolation = Interpolation::Smooth;
            else if (name != "linear") Expected(iAt, "\"linear\" or \"smooth\"", *i);
        }

        const std::string keysAt = Child(at, "keys");
        const Json& keys = ArrayAt(Require(t, at, "keys"), keysAt, "an array of [time, value] keys");
        if (keys.empty()) Fail(keysAt, "a track needs at least one key");
        // The range of axes to create: 0 to 2 for a whole property, 1 to 1 for ".y". In the single
        // case the one track sits at tracks[0] whatever its axis is.
        const int first = axis < 0 ? 0 : axis, last = axis < 0 ? 2 : axis;
        std::vector<AnimationTrack> tracks;
        for (int a = first; a <= last; ++a) {
            AnimationTrack track;
            track.channel = Channel(node, prop, a);
            // Compares channel numbers, so overlap is found however it is spelled: "position"
            // followed by "position.x" on the same node fails at x. Another clip may animate the
            // same channel, as it starts with an empty `used`.
            if (std::find(used.begin(), used.end(), track.channel) != used.end())
                Fail(propAt, "node " + Quote(node) + " " + base + "." + "xyz"[a] + " is animated twice in this clip");
            used.push_back(track.channel);
            track.interpolation = interpolation;
            tracks.push_back(std::move(track));
        }
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string kAt = Child(keysAt, k);
            const Json& key = keys[k];
            if (!key.is_array() || key.size() != 2) Expected(kAt, "a key [time, value]", key);
            const std::string timeAt = Child(kAt, 0);
            const float time = ParseTime(key[0], timeAt, clip.length);
            // tracks[0] can speak for all tracks because each key appends its time to every one of
            // them. Times must strictly rise, so a repeated time is refused as well.
            if (!tracks[0].times.empty() && !(time > tracks[0].times.back()))
                Fail(timeAt, "key times must increase");
            const std::string valueAt = Child(kAt, 1);
            if (axis >= 0) {
                tracks[0].times.push_back(time);
                tracks[0].values.push_back(ParseFloat(key[1], valueAt));
                continue;
            }
            const Json& v = key[1];
            if (!v.is_array() || v.size() != 3) Expected(valueAt, "an array of 3 numbers", v);
            // Here the element number is also the track number, since a whole property created its
            // tracks for axes 0, 1, 2 in that order.
            for (size_t a = 0; a < 3; ++a) {
                tracks[a].times.push_back(time);
                tracks[a].values.push_back(ParseFloat(v[a], Child(valueAt, a)));
            }
        }
        for (AnimationTrack& track : tracks) {
            // Runs only after the last key is in, and before the track is moved into the clip.
            track.ComputeSlopes();
            clip.tracks.push_back(std::move(track));
        }
    }

    // The controller-wide channel of (node, property, axis), added on first use.
    int Channel(const std::string& path, AnimProperty property, int axis) {
        auto node = nodes_.find(path);
        if (node == nodes_.end()) {
            node = nodes_.emplace(path, static_cast<int>(def_.nodes.size())).first;
            def_.nodes.push_back(AnimNode{path});
        }
        // A reference into def_.nodes, so the number assigned below is stored in the node itself.
        // The push_back in between grows def_.channels, a different vector, and leaves the
        // reference valid.
        int& slot = def_.nodes[static_cast<size_t>(node->second)].channels[static_cast<int>(property)][axis];
        // A slot of -1 means no clip has used this component yet. The new number is the size
        // before the append, so the first channel gets 0. Later requests for the same node,
        // property and axis return the same number.
        if (slot < 0) {
            slot = static_cast<int>(def_.channels.size());
            def_.channels.push_back(AnimChannel{node->second, property, axis});
        }
        return slot;
    }

    // States are parsed before defaultState and transitions, which name states and are turned into
    // indices by lookup in `layer`. The layer joins def_ only once complete.
    void ParseLayer(const Json& l, const std::string& at) {
        ObjectAt(l, at, "a layer {\"name\", \"states\", ...}");
        CheckKeys(l, at, {"name", "weight", "defaultState", "states", "transitions"});
        AnimLayer layer;
        layer.name = ParseName(Require(l, at, "name"), Child(at, "name"));
        if (def_.FindLayer(layer.name) >= 0) Fail(Child(at, "name"), "duplicate layer " + Quote(layer.name));
        if (const Json* w = Optional(l, "weight")) {
            const std::string wAt = Child(at, "weight");
            layer.weight = ParseFloat(*w, wAt);
            if (layer.weight < 0.0f || layer.weight > 1.0f) Fail(wAt, "a weight is within 0..1");
        }
        const std::string statesAt = Child(at, "states");
        const Json& states = ArrayAt(Require(l, at, "states"), statesAt, "an array of states");
        if (states.empty()) Fail(statesAt, "a layer needs at least one state");
        for (size_t i = 0; i < states.size(); ++i) layer.states.push_back(ParseState(states[i], Child(statesAt, i), layer));
        // Left out, the default state stays 0, the first state in the file.
        if (const Json* d = Optional(l, "defaultState")) layer.defaultState = StateIndex(layer, *d, Child(at, "defaultState"));
        if (const Json* transitions = Optional(l, "transitions")) {
            const std::string tAt = Child(at, "transitions");
            ArrayAt(*transitions, tAt, "an array of transitions");
            for (size_t i = 0; i < transitions->size(); ++i)
                layer.transitions.push_back(ParseTransition((*transitions)[i], Child(tAt, i), layer));
        }
        def_.layers.push_back(std::move(layer));
    }

    // `layer` is the one being filled and holds only the states before this one, which is what the
    // duplicate test needs.
    AnimState ParseState(const Json& s, const std::string& at, const AnimLayer& layer) {
        ObjectAt(s, at, "a state {\"name\", \"clip\", ...}");
        CheckKeys(s, at, {"name", "clip", "speed", "loop", "timeParameter"});
        AnimState state;
        const std::string nameAt = Child(at, "name");
        state.name = ParseName(Require(s, at, "name"), nameAt);
        // ParseTransition reads "*" as any state, so a state of that name could never be addressed
        // as a source.
        if (state.name == "*") Fail(nameAt, "\"*\" stands for any state and cannot name one");
        if (layer.FindState(state.name) >= 0) Fail(nameAt, "duplicate state " + Quote(state.name));
        // A "clip" of null means the same as none: the index stays -1 and the state animates
        // nothing.
        if (const Json* c = Optional(s, "clip"); c && !c->is_null()) {
            const std::string clipAt = Child(at, "clip");
            const std::string& name = ParseString(*c, clipAt);
            for (size_t i = 0; i < def_.clips.size(); ++i)
                if (def_.clips[i].name == name) state.clip = static_cast<int>(i);
            if (state.clip < 0) Fail(clipAt, "no clip " + Quote(name));
            // The clip's loop flag is only the starting value. The state's own "loop" is read
            // further down and overrides it, so the order of the two matters.
            state.loop = def_.clips[static_cast<size_t>(state.clip)].loop;
        }
        if (const Json* v = Optional(s, "speed")) state.speed = ParseFloatAtLeast(*v, Child(at, "speed"), 0.0f);
        if (const Json* v = Optional(s, "loop")) state.loop = ParseBool(*v, Child(at, "loop"));
        if (const Json* v = Optional(s, "timeParameter")) {
            const std::string pAt = Child(at, "timeParameter");
            state.timeParameter = ParameterIndex(*v, pAt);
            // A bool parameter is stored as a float as well, so a wrong type would not show later;
            // it has to be caught here.
            if (!def_.parameters[static_cast<size_t>(state.timeParameter)].isFloat)
                Fail(pAt, "a time parameter must be a float parameter");
        }
        return state;
    }

    static int StateIndex(const AnimLayer& layer, const Json& v, const std::string& pointer) {
        const std::string& name = ParseString(v, pointer);
        const int index = layer.FindState(name);
        if (index < 0) Fail(pointer, "no state " + Quote(name) + " in layer " + Quote(layer.name));
        return index;
    }

    int ParameterIndex(const Json& v, const std::string& pointer) const {
        const std::string& name = ParseString(v, pointer);
        const int index = def_.FindParameter(name);
        if (index < 0) Fail(pointer, "no parameter " + Quote(name));
        return index;
    }

    AnimTransition ParseTransition(const Json& t, const std::string& at, const AnimLayer& layer) const {
        ObjectAt(t, at, "a transition {\"from\", \"to\", ...}");
        CheckKeys(t, at, {"from", "to", "conditions", "exitTime", "duration"});
        AnimTransition transition;
        const std::string fromAt = Child(at, "from");
        const Json& from = Require(t, at, "from");
        // For "*" the index keeps its initial -1, which stands for any state. Every other value
        // must be the name of a state in this layer.
        if (!(from.is_string() && from.get_ref<const std::string&>() == "*"))
            transition.from = StateIndex(layer, from, fromAt);
        transition.to = StateIndex(layer, Require(t, at, "to"), Child(at, "to"));
        // Negative values are refused because -1 is the mark for no exit time; 0 is a real exit
        // time.
        if (const Json* e = Optional(t, "exitTime")) transition.exitTime = ParseFloatAtLeast(*e, Child(at, "exitTime"), 0.0f);
        if (const Json* d = Optional(t, "duration")) transition.duration = ParseFloatAtLeast(*d, Child(at, "duration"), 0.0f);
        if (const Json* list = Optional(t, "conditions")) {
            const std::string cAt = Child(at, "conditions");
            ArrayAt(*list, cAt, "an array of conditions");
            for (size_t i = 0; i < list->size(); ++i) transition.conditions.push_back(ParseCondition((*list)[i], Child(cAt, i)));
        }
        // With neither, nothing would say when to leave the state. An exit time of 0 satisfies the
        // test, as only a negative one counts as missing.
        if (transition.conditions.empty() && transition.exitTime < 0.0f)
            Fail(at, "a transition needs \"conditions\" or an \"exitTime\"");
        return transition;
    }

    // The parameter is looked up first because its type decides which operators are allowed: bool
    // takes "equals", float takes "greater" or "less".
    AnimCondition ParseCondition(const Json& c, const std::string& at) const {
        ObjectAt(c, at, "a condition {\"parameter\", \"equals\" | \"greater\" | \"less\"}");
        CheckKeys(c, at, {"parameter", "equals", "greater", "less"});
        AnimCondition condition;
        condition.parameter = ParameterIndex(Require(c, at, "parameter"), Child(at, "parameter"));
        const bool isFloat = def_.parameters[static_cast<size_t>(condition.parameter)].isFloat;
        const Json* equals = Optional(c, "equals");
        const Json* greater = Optional(c, "greater");
        const Json* less = Optional(c, "less");
        // Counts the operators present: "greater" with "less" gives 2 and none gives 0, and both
        // fail. A range therefore takes two conditions in the transition.
        if ((equals ? 1 : 0) + (greater ? 1 : 0) + (less ? 1 : 0) != 1)
            Fail(at, "a condition has exactly one of \"equals\", \"greater\" or \"less\"");
        if (equals) {
            if (isFloat) Fail(Child(at, "equals"), "\"equals\" tests a bool parameter; use \"greater\" or \"less\"");
            // op keeps its initial Equals. The value uses the same 1 and 0 as a bool parameter's
            // default, so the two can be compared as floats.
            condition.value = ParseBool(*equals, Child(at, "equals")) ? 1.0f : 0.0f;
        } else {
            const std::string opAt = Child(at, greater ? "greater" : "less");
            if (!isFloat) Fail(opAt, "\"greater\" and \"less\" test a float parameter; use \"equals\"");
            condition.op = greater ? ConditionOp::Greater : ConditionOp::Less;
            condition.value = ParseFloat(greater ? *greater : *less, opAt);
        }
        return condition;
    }

    ControllerDefinition def_;
    // Node path to index in def_.nodes. It spans all clips, so a path used by several of them maps
    // to one node.
    std::map<std::string, int> nodes_;
};

std::string ErrorLine(const std::string& file, const Failure& f) {
    return file + ": " + FailureText(f);
}

}  // namespace

std::shared_ptr<const ControllerDefinition> ParseControllerText(std::string_view text, const std::string& fileName,
                                                                std::string& error) {
    const std::string source(text);
    try {
        // Only Failure is turned into an error line; any other exception passes through to the
        // caller. `error` is left untouched on success.
        return Parser().Parse(ParseText(source));
    } catch (const Failure& f) {
        error = ErrorLine(fileName, f);
        return nullptr;
    }
}

bool AnimatorController::OnLoaded(const AssetDatabase& assets, std::string& error) {
    // Set before anything can fail, so that Definition does not read a bad file again, and log
    // again, on each call.
    parsed_ = true;
    std::string full, problem;
    if (file.empty()) {
        problem = "needs a controller file path";
    } else if (assets.ResolveFile(file, full, problem)) {
        std::string text;
        if (!ReadRegularFile(full, kMaxDataFileBytes, text, problem)) {
            problem = full + ": " + problem;
        } else {
            // On failure `problem` already starts with the full path, so the finished line reads
            // asset, "/file", path, JSON pointer, reason.
            definition_ = ParseControllerText(text, full, problem);
            if (definition_) return true;
        }
    }
    error = "/file: " + problem;
    // The caller's `error` lacks the asset's name; the stored copy puts it in front, for Error()
    // and the log.
    error_ = assets.DisplayPath(AssetPath()) + ": " + error;
    return false;
}

// Does nothing but return the stored pointer once OnLoaded has run, whether that succeeded or not,
// so a later change to `file` is not picked up here.
std::shared_ptr<const ControllerDefinition> AnimatorController::Definition(const AssetDatabase& assets) {
    if (!parsed_) {
        std::string error;
        if (!OnLoaded(assets, error)) LogLine(error_);
    }
    return definition_;
}

}  // namespace host
