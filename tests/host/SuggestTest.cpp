#include "host/Suggest.h"

#include <gtest/gtest.h>

namespace {

TEST(SuggestTest, TheClosestKnownNameWithinAThirdOfTheLength) {
    const std::vector<std::string> names = {"BornItemManager", "GameManager", "Item", "ItemMove", "OutCubic", "InCubic"};
    struct Case {
        const char* typed;
        const char* meant;  // "" when nothing is close enough to suggest
    };
    const Case cases[] = {
        {"BornItemManger", "BornItemManager"},  // a letter left out
        {"gamemanager", "GameManager"},         // case alone
        {"ItemMvoe", "ItemMove"},               // two letters swapped
        {"OutCubik", "OutCubic"},
        {"Itme", "Item"},                       // short names allow two edits
        {"Camera", ""},                         // nothing like it
        {"Item", ""},                           // an exact name needs no suggestion
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(host::ClosestName(c.typed, names), c.meant) << c.typed;
    EXPECT_EQ(host::DidYouMean("OutCubik", names), " (did you mean \"OutCubic\"?)");
    EXPECT_EQ(host::DidYouMean("Camera", names), "");
}

}  // namespace
