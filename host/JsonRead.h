#pragma once
// Reading authored JSON with errors that name the place: the loader and the animation controller
// parser share these. Each check throws json::Failure at its fault; the caller turns it into one
// line "FILE: /json/pointer: what is wrong" (the asset loader goes on to find the file's other
// faults). Include only from .cpp files.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace host::json {

// Keeps keys in file order, so the first error reported is the first one in the file.
using Json = nlohmann::ordered_json;

// A load failure at one JSON pointer of the file being parsed ("" for the whole file).
struct Failure {
    std::string pointer;
    std::string message;
};

[[noreturn]] void Fail(std::string pointer, std::string message);
// "POINTER: MESSAGE" (or the message alone at the top) as an error line shows it: the pointer,
// made of the file's keys, with control bytes escaped and cut when long.
std::string FailureText(const Failure& f);
// A pointer, or a part of one, as FailureText shows it.
std::string ShowPointer(std::string_view pointer);
// Compact JSON text of a value; Quote gives a string as JSON writes it, cut when long.
std::string Dump(const Json& v);
std::string Quote(std::string_view s);
// The pointer of a member or an element below `pointer`.
std::string Child(const std::string& pointer, std::string_view key);
std::string Child(const std::string& pointer, size_t index);
// How a wrong value reads in "expected X, got Y" (long texts are shortened).
std::string Describe(const Json& v);
[[noreturn]] void Expected(const std::string& pointer, std::string_view what, const Json& got);
// Fails on the first member of `v` whose key is not in `allowed`.
void CheckKeys(const Json& v, const std::string& pointer, std::initializer_list<std::string_view> allowed);
bool KeyAllowed(std::string_view key, std::initializer_list<std::string_view> allowed);
// The failure CheckKeys gives for `key`, a member of the object at `pointer`.
[[noreturn]] void UnknownKey(const std::string& pointer, std::string_view key);
const Json& Require(const Json& v, const std::string& pointer, const char* key);
bool ParseBool(const Json& v, const std::string& pointer);
// Any number that fits a float.
float ParseFloat(const Json& v, const std::string& pointer);
const std::string& ParseString(const Json& v, const std::string& pointer);
// A syntax error of `text` as "syntax error at line L, column C: reason".
[[noreturn]] void SyntaxError(const std::string& text, const nlohmann::json::exception& e);
// Parses a whole authored file. Beyond JSON syntax it refuses, each with the place: arrays and
// objects nested deeper than kMaxJsonDepth, strings and keys longer than kMaxJsonStringBytes,
// and a key given twice in one object (the error names the key).
Json ParseText(const std::string& text);

}  // namespace host::json
