#include "host/anim/AnimatorController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <tuple>

#include "host/AssetDatabase.h"
#include "host/Log.h"

namespace host {

namespace {

namespace fs = std::filesystem;
// Keeps keys in file order, so the first error reported is the first one in the file.
using Json = nlohmann::ordered_json;

struct Failure {
    std::string pointer;
    std::string message;
};

[[noreturn]] void Fail(std::string pointer, std::string message) {
    throw Failure{std::move(pointer), std::move(message)};
}

std::string Dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string Quote(std::string_view s) { return Dump(Json(std::string(s))); }

std::string At(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out.push_back(c);
    }
    return out;
}

std::string At(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

std::string Describe(const Json& v) {
    if (v.is_array()) return v.empty() ? "an empty array" : "an array of " + std::to_string(v.size()) + " values";
    if (v.is_object()) return "an object";
    std::string text = Dump(v);
    if (text.size() > 40) {
        size_t cut = 36;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 boundary
        text = text.substr(0, cut) + "...\"";
    }
    return text;
}

[[noreturn]] void Expected(const std::string& pointer, std::string_view what, const Json& got) {
    Fail(pointer, "expected " + std::string(what) + ", got " + Describe(got));
}

const Json& ObjectAt(const Json& v, const std::string& pointer, std::string_view what) {
    if (!v.is_object()) Expected(pointer, what, v);
    return v;
}

const Json& ArrayAt(const Json& v, const std::string& pointer, std::string_view what) {
    if (!v.is_array()) Expected(pointer, what, v);
    return v;
}

void CheckKeys(const Json& v, const std::string& pointer, std::initializer_list<std::string_view> allowed) {
    for (const auto& item : v.items())
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            Fail(At(pointer, item.key()), "unknown key " + Quote(item.key()));
}

const Json& Require(const Json& v, const std::string& pointer, const char* key) {
    auto it = v.find(key);
    if (it == v.end()) Fail(pointer, std::string("missing \"") + key + "\"");
    return *it;
}

const Json* Optional(const Json& v, const char* key) {
    auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

bool ParseBool(const Json& v, const std::string& pointer) {
    if (!v.is_boolean()) Expected(pointer, "true or false", v);
    return v.get<bool>();
}

float ParseFloat(const Json& v, const std::string& pointer) {
    if (!v.is_number()) Expected(pointer, "number", v);
    const double d = v.get<double>();
    if (!(d <= FLT_MAX && d >= -FLT_MAX)) Fail(pointer, "number " + Dump(v) + " out of range");
    return static_cast<float>(d);
}

float ParseFloatAtLeast(const Json& v, const std::string& pointer, float min) {
    const float f = ParseFloat(v, pointer);
    if (f < min) Fail(pointer, "must not be below " + Dump(Json(min)));
    return f;
}

const std::string& ParseString(const Json& v, const std::string& pointer) {
    if (!v.is_string()) Expected(pointer, "string", v);
    return v.get_ref<const std::string&>();
}

const std::string& ParseName(const Json& v, const std::string& pointer) {
    const std::string& name = ParseString(v, pointer);
    if (name.empty()) Fail(pointer, "a name must not be empty");
    return name;
}

[[noreturn]] void SyntaxError(const std::string& text, const nlohmann::json::exception& e) {
    std::string reason = e.what();
    if (auto bracket = reason.find("] "); bracket != std::string::npos) reason.erase(0, bracket + 2);
    if (reason.rfind("parse error", 0) == 0)
        if (auto colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
    std::string where;
    if (const auto* pe = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        const size_t end = std::min(pe->byte > 0 ? pe->byte - 1 : 0, text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < end; ++i)
            if (text[i] == '\n') ++line, lineStart = i + 1;
        where = " at line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
    }
    Fail("", "syntax error" + where + ": " + reason);
}

class Parser {
public:
    std::shared_ptr<const ControllerDefinition> Parse(const Json& doc) {
        ObjectAt(doc, "", "an object at the top");
        CheckKeys(doc, "", {"parameters", "clips", "layers"});
        // Layers refer to parameters and clips, so those come first whatever the key order.
        if (const Json* p = Optional(doc, "parameters")) ParseParameters(*p, "/parameters");
        if (const Json* c = Optional(doc, "clips")) ParseClips(*c, "/clips");
        const Json& layers = ArrayAt(Require(doc, "", "layers"), "/layers", "an array of layers");
        if (layers.empty()) Fail("/layers", "a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) ParseLayer(layers[i], At("/layers", i));
        return std::make_shared<const ControllerDefinition>(std::move(def_));
    }

private:
    void ParseParameters(const Json& list, const std::string& pointer) {
        ArrayAt(list, pointer, "an array of parameters");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(pointer, i);
            const Json& p = ObjectAt(list[i], at, "a parameter {\"name\", \"type\"}");
            CheckKeys(p, at, {"name", "type", "default"});
            AnimParameter param;
            param.name = ParseName(Require(p, at, "name"), At(at, "name"));
            if (def_.FindParameter(param.name) >= 0) Fail(At(at, "name"), "duplicate parameter " + Quote(param.name));
            const std::string typeAt = At(at, "type");
            const std::string& type = ParseString(Require(p, at, "type"), typeAt);
            if (type == "float") param.isFloat = true;
            else if (type != "bool") Expected(typeAt, "\"bool\" or \"float\"", Json(type));
            if (const Json* d = Optional(p, "default")) {
                const std::string dAt = At(at, "default");
                param.defaultValue = param.isFloat ? ParseFloat(*d, dAt) : (ParseBool(*d, dAt) ? 1.0f : 0.0f);
            }
            def_.parameters.push_back(std::move(param));
        }
    }

    void ParseClips(const Json& list, const std::string& pointer) {
        ArrayAt(list, pointer, "an array of clips");
        for (size_t i = 0; i < list.size(); ++i) ParseClip(list[i], At(pointer, i));
    }

    void ParseClip(const Json& c, const std::string& at) {
        ObjectAt(c, at, "a clip {\"name\", \"length\", ...}");
        CheckKeys(c, at, {"name", "length", "loop", "tracks", "events"});
        AnimationClip clip;
        clip.name = ParseName(Require(c, at, "name"), At(at, "name"));
        for (const AnimationClip& other : def_.clips)
            if (other.name == clip.name) Fail(At(at, "name"), "duplicate clip " + Quote(clip.name));
        const std::string lengthAt = At(at, "length");
        clip.length = ParseFloat(Require(c, at, "length"), lengthAt);
        if (!(clip.length > 0.0f)) Fail(lengthAt, "a clip's length must be above 0");
        if (const Json* loop = Optional(c, "loop")) clip.loop = ParseBool(*loop, At(at, "loop"));
        std::vector<int> used;  // channels of this clip, each animated once
        if (const Json* tracks = Optional(c, "tracks")) {
            const std::string tracksAt = At(at, "tracks");
            ArrayAt(*tracks, tracksAt, "an array of tracks");
            for (size_t i = 0; i < tracks->size(); ++i) ParseTrack((*tracks)[i], At(tracksAt, i), clip, used);
        }
        if (const Json* events = Optional(c, "events")) {
            const std::string eventsAt = At(at, "events");
            ArrayAt(*events, eventsAt, "an array of events");
            for (size_t i = 0; i < events->size(); ++i) {
                const std::string eAt = At(eventsAt, i);
                const Json& e = ObjectAt((*events)[i], eAt, "an event {\"time\", \"function\"}");
                CheckKeys(e, eAt, {"time", "function"});
                AnimationEvent event;
                event.time = ParseTime(Require(e, eAt, "time"), At(eAt, "time"), clip.length);
                event.function = ParseName(Require(e, eAt, "function"), At(eAt, "function"));
                clip.events.push_back(std::move(event));
            }
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        def_.clips.push_back(std::move(clip));
    }

    static float ParseTime(const Json& v, const std::string& pointer, float length) {
        const float t = ParseFloat(v, pointer);
        if (t < 0.0f || t > length) Fail(pointer, "time " + Dump(v) + " outside the clip (0.." + Dump(Json(length)) + ")");
        return t;
    }

    void ParseTrack(const Json& t, const std::string& at, AnimationClip& clip, std::vector<int>& used) {
        ObjectAt(t, at, "a track {\"node\", \"property\", \"keys\"}");
        CheckKeys(t, at, {"node", "property", "interpolation", "keys"});
        const std::string nodeAt = At(at, "node");
        const std::string& node = ParseString(Require(t, at, "node"), nodeAt);
        if (!node.empty() && (node.front() == '/' || node.back() == '/' || node.find("//") != std::string::npos))
            Fail(nodeAt, "a node path is names joined by '/', e.g. \"Body/Head\"");

        const std::string propAt = At(at, "property");
        const std::string& property = ParseString(Require(t, at, "property"), propAt);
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
            const std::string iAt = At(at, "interpolation");
            const std::string& name = ParseString(*i, iAt);
            if (name == "smooth") interpolation = Interpolation::Smooth;
            else if (name != "linear") Expected(iAt, "\"linear\" or \"smooth\"", *i);
        }

        const std::string keysAt = At(at, "keys");
        const Json& keys = ArrayAt(Require(t, at, "keys"), keysAt, "an array of [time, value] keys");
        if (keys.empty()) Fail(keysAt, "a track needs at least one key");
        const int first = axis < 0 ? 0 : axis, last = axis < 0 ? 2 : axis;
        std::vector<AnimationTrack> tracks;
        for (int a = first; a <= last; ++a) {
            AnimationTrack track;
            track.channel = Channel(node, prop, a);
            if (std::find(used.begin(), used.end(), track.channel) != used.end())
                Fail(propAt, "node " + Quote(node) + " " + base + "." + "xyz"[a] + " is animated twice in this clip");
            used.push_back(track.channel);
            track.interpolation = interpolation;
            tracks.push_back(std::move(track));
        }
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string kAt = At(keysAt, k);
            const Json& key = keys[k];
            if (!key.is_array() || key.size() != 2) Expected(kAt, "a key [time, value]", key);
            const std::string timeAt = At(kAt, 0);
            const float time = ParseTime(key[0], timeAt, clip.length);
            if (!tracks[0].times.empty() && !(time > tracks[0].times.back()))
                Fail(timeAt, "key times must increase");
            const std::string valueAt = At(kAt, 1);
            if (axis >= 0) {
                tracks[0].times.push_back(time);
                tracks[0].values.push_back(ParseFloat(key[1], valueAt));
                continue;
            }
            const Json& v = key[1];
            if (!v.is_array() || v.size() != 3) Expected(valueAt, "an array of 3 numbers", v);
            for (size_t a = 0; a < 3; ++a) {
                tracks[a].times.push_back(time);
                tracks[a].values.push_back(ParseFloat(v[a], At(valueAt, a)));
            }
        }
        for (AnimationTrack& track : tracks) clip.tracks.push_back(std::move(track));
    }

    // The controller-wide channel of (node, property, axis), added on first use.
    int Channel(const std::string& path, AnimProperty property, int axis) {
        auto node = nodes_.find(path);
        if (node == nodes_.end()) {
            node = nodes_.emplace(path, static_cast<int>(def_.nodes.size())).first;
            def_.nodes.push_back(AnimNode{path});
        }
        int& slot = def_.nodes[static_cast<size_t>(node->second)].channels[static_cast<int>(property)][axis];
        if (slot < 0) {
            slot = static_cast<int>(def_.channels.size());
            def_.channels.push_back(AnimChannel{node->second, property, axis});
        }
        return slot;
    }

    void ParseLayer(const Json& l, const std::string& at) {
        ObjectAt(l, at, "a layer {\"name\", \"states\", ...}");
        CheckKeys(l, at, {"name", "weight", "defaultState", "states", "transitions"});
        AnimLayer layer;
        layer.name = ParseName(Require(l, at, "name"), At(at, "name"));
        if (def_.FindLayer(layer.name) >= 0) Fail(At(at, "name"), "duplicate layer " + Quote(layer.name));
        if (const Json* w = Optional(l, "weight")) {
            const std::string wAt = At(at, "weight");
            layer.weight = ParseFloat(*w, wAt);
            if (layer.weight < 0.0f || layer.weight > 1.0f) Fail(wAt, "a weight is within 0..1");
        }
        const std::string statesAt = At(at, "states");
        const Json& states = ArrayAt(Require(l, at, "states"), statesAt, "an array of states");
        if (states.empty()) Fail(statesAt, "a layer needs at least one state");
        for (size_t i = 0; i < states.size(); ++i) layer.states.push_back(ParseState(states[i], At(statesAt, i), layer));
        if (const Json* d = Optional(l, "defaultState")) layer.defaultState = StateIndex(layer, *d, At(at, "defaultState"));
        if (const Json* transitions = Optional(l, "transitions")) {
            const std::string tAt = At(at, "transitions");
            ArrayAt(*transitions, tAt, "an array of transitions");
            for (size_t i = 0; i < transitions->size(); ++i)
                layer.transitions.push_back(ParseTransition((*transitions)[i], At(tAt, i), layer));
        }
        def_.layers.push_back(std::move(layer));
    }

    AnimState ParseState(const Json& s, const std::string& at, const AnimLayer& layer) {
        ObjectAt(s, at, "a state {\"name\", \"clip\", ...}");
        CheckKeys(s, at, {"name", "clip", "speed", "loop", "timeParameter"});
        AnimState state;
        const std::string nameAt = At(at, "name");
        state.name = ParseName(Require(s, at, "name"), nameAt);
        if (state.name == "*") Fail(nameAt, "\"*\" stands for any state and cannot name one");
        if (layer.FindState(state.name) >= 0) Fail(nameAt, "duplicate state " + Quote(state.name));
        if (const Json* c = Optional(s, "clip"); c && !c->is_null()) {
            const std::string clipAt = At(at, "clip");
            const std::string& name = ParseString(*c, clipAt);
            for (size_t i = 0; i < def_.clips.size(); ++i)
                if (def_.clips[i].name == name) state.clip = static_cast<int>(i);
            if (state.clip < 0) Fail(clipAt, "no clip " + Quote(name));
            state.loop = def_.clips[static_cast<size_t>(state.clip)].loop;
        }
        if (const Json* v = Optional(s, "speed")) state.speed = ParseFloatAtLeast(*v, At(at, "speed"), 0.0f);
        if (const Json* v = Optional(s, "loop")) state.loop = ParseBool(*v, At(at, "loop"));
        if (const Json* v = Optional(s, "timeParameter")) {
            const std::string pAt = At(at, "timeParameter");
            state.timeParameter = ParameterIndex(*v, pAt);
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
        const std::string fromAt = At(at, "from");
        const Json& from = Require(t, at, "from");
        if (!(from.is_string() && from.get_ref<const std::string&>() == "*"))
            transition.from = StateIndex(layer, from, fromAt);
        transition.to = StateIndex(layer, Require(t, at, "to"), At(at, "to"));
        if (const Json* e = Optional(t, "exitTime")) transition.exitTime = ParseFloatAtLeast(*e, At(at, "exitTime"), 0.0f);
        if (const Json* d = Optional(t, "duration")) transition.duration = ParseFloatAtLeast(*d, At(at, "duration"), 0.0f);
        if (const Json* list = Optional(t, "conditions")) {
            const std::string cAt = At(at, "conditions");
            ArrayAt(*list, cAt, "an array of conditions");
            for (size_t i = 0; i < list->size(); ++i) transition.conditions.push_back(ParseCondition((*list)[i], At(cAt, i)));
        }
        if (transition.conditions.empty() && transition.exitTime < 0.0f)
            Fail(at, "a transition needs \"conditions\" or an \"exitTime\"");
        return transition;
    }

    AnimCondition ParseCondition(const Json& c, const std::string& at) const {
        ObjectAt(c, at, "a condition {\"parameter\", \"equals\" | \"greater\" | \"less\"}");
        CheckKeys(c, at, {"parameter", "equals", "greater", "less"});
        AnimCondition condition;
        condition.parameter = ParameterIndex(Require(c, at, "parameter"), At(at, "parameter"));
        const bool isFloat = def_.parameters[static_cast<size_t>(condition.parameter)].isFloat;
        const Json* equals = Optional(c, "equals");
        const Json* greater = Optional(c, "greater");
        const Json* less = Optional(c, "less");
        if ((equals ? 1 : 0) + (greater ? 1 : 0) + (less ? 1 : 0) != 1)
            Fail(at, "a condition has exactly one of \"equals\", \"greater\" or \"less\"");
        if (equals) {
            if (isFloat) Fail(At(at, "equals"), "\"equals\" tests a bool parameter; use \"greater\" or \"less\"");
            condition.value = ParseBool(*equals, At(at, "equals")) ? 1.0f : 0.0f;
        } else {
            const std::string opAt = At(at, greater ? "greater" : "less");
            if (!isFloat) Fail(opAt, "\"greater\" and \"less\" test a float parameter; use \"equals\"");
            condition.op = greater ? ConditionOp::Greater : ConditionOp::Less;
            condition.value = ParseFloat(greater ? *greater : *less, opAt);
        }
        return condition;
    }

    ControllerDefinition def_;
    std::map<std::string, int> nodes_;
};

std::string ErrorLine(const std::string& file, const Failure& f) {
    return file + ": " + (f.pointer.empty() ? "" : f.pointer + ": ") + f.message;
}

}  // namespace

std::shared_ptr<const ControllerDefinition> ParseControllerText(std::string_view text, const std::string& fileName,
                                                                std::string& error) {
    const std::string source(text);
    try {
        Json doc;
        try {
            doc = Json::parse(source);
        } catch (const nlohmann::json::exception& e) {
            SyntaxError(source, e);
        }
        return Parser().Parse(doc);
    } catch (const Failure& f) {
        error = ErrorLine(fileName, f);
        return nullptr;
    }
}

bool AnimatorController::OnLoaded(const AssetDatabase& assets, std::string& error) {
    parsed_ = true;
    std::string full, problem;
    if (file.empty()) {
        problem = "needs a controller file path";
    } else if (assets.ResolveFile(file, full, problem)) {
        std::ifstream in(full, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        definition_ = ParseControllerText(text.str(), full, problem);
        if (definition_) return true;
    }
    error = "/file: " + problem;
    error_ = assets.DisplayPath(AssetPath()) + ": " + error;
    return false;
}

std::shared_ptr<const ControllerDefinition> AnimatorController::Definition(const AssetDatabase& assets) {
    if (!parsed_) {
        std::string error;
        if (!OnLoaded(assets, error)) LogLine(error_);
    }
    return definition_;
}

}  // namespace host
