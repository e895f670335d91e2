// The arrow keys' rule on the real element list: the nearest element in each
// direction, the crossing bars, the edges of the tree, and that every element
// can be reached from Kether.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scheme/Navigation.h"

namespace scheme {
namespace {

struct Move {
  const char* from;
  Direction direction;
  const char* to;  // nullptr: nothing lies that way
};

void PrintTo(const Move& m, std::ostream* os) {
  static const char* const kNames[] = {"Left", "Right", "Up", "Down"};
  *os << m.from << " " << kNames[static_cast<int>(m.direction)];
}

class NearestInDirectionTest : public testing::TestWithParam<Move> {};

TEST_P(NearestInDirectionTest, FindsTheNearestElementThatWay) {
  const ElementList elements = DefaultElements();
  const Move& m = GetParam();
  const auto got = NearestInDirection(elements, FindElement(elements, m.from).value(), m.direction);
  if (m.to == nullptr) {
    EXPECT_FALSE(got.has_value()) << elements[got.value_or(0)].name;
  } else {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(elements[*got].name, m.to);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tree, NearestInDirectionTest,
    testing::Values(
        // The middle pillar, down and up.
        Move{"Kether", Direction::Down, "Path14"}, Move{"Tiphareth", Direction::Down, "Path25"},
        Move{"Yesod", Direction::Down, "Path32"}, Move{"Path32", Direction::Down, "Malkuth"},
        Move{"Malkuth", Direction::Up, "Path32"}, Move{"Tiphareth", Direction::Up, "Path19"},
        // Sideways from the Sephiroth.
        Move{"Kether", Direction::Left, "Path12"}, Move{"Kether", Direction::Right, "Path11"},
        Move{"Tiphareth", Direction::Left, "Path23"}, Move{"Tiphareth", Direction::Right, "Path21"},
        Move{"Binah", Direction::Right, "Path14"}, Move{"Chokmah", Direction::Left, "Path14"},
        Move{"Path14", Direction::Left, "Binah"}, Move{"Path14", Direction::Right, "Chokmah"},
        Move{"Geburah", Direction::Right, "Path19"}, Move{"Chesed", Direction::Left, "Path19"},
        // The crossing bars share their centre: the one reaching further wins.
        Move{"Path25", Direction::Left, "Path27"}, Move{"Path25", Direction::Right, "Path27"},
        Move{"Path27", Direction::Down, "Path25"}, Move{"Path27", Direction::Left, "Hod"},
        Move{"Path27", Direction::Up, "Path25"}, Move{"Path25", Direction::Up, "Tiphareth"},
        // The edges of the tree.
        Move{"Kether", Direction::Up, nullptr}, Move{"Malkuth", Direction::Down, nullptr},
        Move{"Binah", Direction::Left, nullptr}, Move{"Chokmah", Direction::Right, nullptr},
        Move{"Netzach", Direction::Right, nullptr}, Move{"Hod", Direction::Left, nullptr}));

TEST(NearestInDirection, ReachesEveryElementFromKether) {
  const ElementList elements = DefaultElements();
  std::set<std::size_t> seen{kKether};
  std::vector<std::size_t> todo{kKether};
  while (!todo.empty()) {
    const std::size_t at = todo.back();
    todo.pop_back();
    for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
      if (const auto next = NearestInDirection(elements, at, d); next && seen.insert(*next).second) {
        todo.push_back(*next);
      }
    }
  }
  EXPECT_EQ(seen.size(), kElementCount);
}

TEST(NearestInDirection, NeverStaysOnTheSameElement) {
  const ElementList elements = DefaultElements();
  for (std::size_t i = 0; i < kElementCount; ++i) {
    for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
      EXPECT_NE(NearestInDirection(elements, i, d), std::optional<std::size_t>(i));
    }
  }
}

}  // namespace
}  // namespace scheme
