#pragma once
// Suggestions for misspelt names in data files ("did you mean BornItemManager?").

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The candidate a misspelt `name` most likely meant: the nearest by edit distance, ignoring case,
// and no further than a third of the name's length (at least two edits); "" when none is that close.
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates);

// ` (did you mean "X"?)` for the closest candidate, or "" when none is close.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace host
