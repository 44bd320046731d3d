/*
 * Finds the candidate nearest to a misspelt name and phrases it as a hint. Cheap tests on size and
 * length difference come before the full distance, and the best distance so far tightens the
 * second of them. An empty string means there is no suggestion.
 */
#include "host/Suggest.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Levenshtein distance over lower-cased characters, one row at a time.
size_t EditDistance(std::string_view a, std::string_view b) {
    // After round i, row[j] is the distance between the first i characters of a and the first j of
    // b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is overwritten: the next column needs it as its diagonal.
            const size_t above = row[j];
            const size_t substitute = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates) {
    // Input names are cut short by the readers' limits long before this; a bound keeps the work
    // small whatever reaches it.
    constexpr size_t kLongestCompared = 256;
    if (name.empty() || name.size() > kLongestCompared) return "";
    const size_t allowed = std::max<size_t>(2, name.size() / 3);
    std::string best;
    // One above the limit, so a candidate exactly at it still passes the strict test. A 5-letter
    // name allows 2 edits, a 12-letter one 4.
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        if (candidate.size() > kLongestCompared || candidate == name) continue;
        const size_t gap = candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        // The length difference is the fewest edits possible, so this candidate cannot beat the
        // best.
        if (gap >= bestDistance) continue;
        const size_t d = EditDistance(name, candidate);
        // Of equally near candidates the first in the list wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string closest = ClosestName(name, candidates);
    return closest.empty() ? std::string() : " (did you mean \"" + closest + "\"?)";
}

}  // namespace host
