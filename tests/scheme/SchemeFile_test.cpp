// Saving and loading whole schemes through real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "scheme/Errors.h"
#include "scheme/HintText.h"
#include "scheme/SchemeFile.h"
#include "scheme/TreeElement.h"

namespace scheme {
namespace {

using testing_support::ModeOf;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

const std::string kFixtures = VELORIN_FIXTURES;

TreeElement& Named(ElementList& elements, std::string_view name) { return elements[*FindElement(elements, name)]; }

// Every element 7, so that "kept its colour" differs from both black and white.
ElementList Start() {
  ElementList elements = DefaultElements();
  for (TreeElement& e : elements) e.color = 7;
  return elements;
}

void ExpectSameScheme(const ElementList& actual, const ElementList& expected) {
  for (std::size_t i = 0; i < kElementCount; ++i) {
    EXPECT_EQ(actual[i].color, expected[i].color) << expected[i].name;
    EXPECT_EQ(actual[i].hint, expected[i].hint) << expected[i].name;
  }
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// ---- Saving --------------------------------------------------------------------

TEST(SaveScheme, DefaultSchemeIntoNewFileIsByteExact) {
  ScratchDir dir;
  SaveScheme(dir / "new.ini", DefaultElements());
  EXPECT_EQ(ReadBytes(dir / "new.ini"), ReadBytes(kFixtures + "/default-scheme.ini"));
}

TEST(SaveScheme, OtherSectionsAndUnknownKeysSurviveByteForByte) {
  ScratchDir dir;
  WriteBytes(dir / "extras.ini", ReadBytes(kFixtures + "/extras.ini"));
  SaveScheme(dir / "extras.ini", DefaultElements());
  EXPECT_EQ(ReadBytes(dir / "extras.ini"), ReadBytes(kFixtures + "/extras-saved.ini"));
}

TEST(SaveScheme, ChangedValuesReplacedInPlace) {
  ScratchDir dir;
  const std::string fixture = ReadBytes(kFixtures + "/default-scheme.ini");
  WriteBytes(dir / "s.ini", fixture);
  ElementList elements = DefaultElements();
  Named(elements, "Kether").color = 255;
  Named(elements, "Malkuth").hint = "new\rhint|text";
  SaveScheme(dir / "s.ini", elements);

  std::string expected = Replaced(fixture, "Kether=16777215", "Kether=255");
  expected = Replaced(expected, "Malkuth=10-Malkuth^Kingdom|MLKVTh, Sphere of the Elements, The 4 Tens, The 4 Princesses",
                      "Malkuth=new^hint|text");
  EXPECT_EQ(ReadBytes(dir / "s.ini"), expected);
}

TEST(SaveScheme, HintWithoutBarSavedDoubled) {
  ScratchDir dir;
  ElementList elements = DefaultElements();
  Named(elements, "Kether").hint = "plain";
  SaveScheme(dir / "s.ini", elements);
  EXPECT_EQ(ReadBytes(dir / "s.ini"),
            Replaced(ReadBytes(kFixtures + "/default-scheme.ini"),
                     "Kether=1-Kether^Crown|KThR, Sphere of the Primum Mobile, Pluto, The 4 Aces, All 22 Atu",
                     "Kether=plain|plain"));
}

TEST(SaveScheme, SameSchemeAgainLeavesTheFileUntouched) {
  ScratchDir dir;
  const std::string path = dir / "s.ini";
  SaveScheme(path, DefaultElements());
  struct stat before {};
  ::stat(path.c_str(), &before);
  SaveScheme(path, DefaultElements());
  struct stat after {};
  ::stat(path.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);  // a replacement would be a new file
  EXPECT_EQ(ReadBytes(path), ReadBytes(kFixtures + "/default-scheme.ini"));
}

struct RefusedSave {
  const char* name;
  std::function<std::string(const ScratchDir&)> make;
};
void PrintTo(const RefusedSave& c, std::ostream* os) { *os << c.name; }

std::string LockedCopy(const ScratchDir& dir, const std::string& fixture) {
  const std::string path = dir / "locked.ini";
  WriteBytes(path, ReadBytes(kFixtures + "/" + fixture));
  ::chmod(path.c_str(), 0444);
  return path;
}

const std::vector<RefusedSave> kRefusedSaves = {
    {"MissingFolder", [](const ScratchDir& dir) { return dir / "gone/scheme.ini"; }},
    {"Directory",
     [](const ScratchDir& dir) {
       ::mkdir((dir / "scheme.ini").c_str(), 0755);
       return dir / "scheme.ini";
     }},
    {"ReadOnlyFile", [](const ScratchDir& dir) { return LockedCopy(dir, "extras.ini"); }},
    {"ReadOnlyFileHoldingTheSameScheme",
     [](const ScratchDir& dir) { return LockedCopy(dir, "default-scheme.ini"); }},
    {"EndlessDevice", [](const ScratchDir&) { return std::string("/dev/zero"); }},
};

class SaveRefused : public testing::TestWithParam<RefusedSave> {
 protected:
  ScratchDir dir_;
};

TEST_P(SaveRefused, ThrowsAndLeavesTheFileAsItWas) {
  const std::string path = GetParam().make(dir_);
  const std::string before = ReadBytes(path);
  const mode_t modeBefore = ModeOf(path);
  const std::size_t entries = dir_.EntryCount();
  try {
    SaveScheme(path, DefaultElements());
    ADD_FAILURE() << "the save went through";
  } catch (const WriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ModeOf(path), modeBefore);
  EXPECT_EQ(dir_.EntryCount(), entries);
}

INSTANTIATE_TEST_SUITE_P(SaveScheme, SaveRefused, testing::ValuesIn(kRefusedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Save, then load -------------------------------------------------------------

struct RoundTrip {
  const char* name;
  std::function<void(ElementList&)> change;
};
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

const std::vector<RoundTrip> kRoundTrips = {
    {"DefaultScheme", [](ElementList&) {}},
    {"ColoursOfEveryRange",
     [](ElementList& e) {
       const ColorValue colours[] = {0, 255, 16711680, -1, INT_MAX, -INT_MAX, 999 * 65536, 0x7F000000};
       for (std::size_t i = 0; i < kElementCount; ++i) e[i].color = colours[i % std::size(colours)];
     }},
    {"HintsWithLineBreaksAndHighBytes",
     [](ElementList& e) {
       Named(e, "Kether").hint = "a\rb|long\rpart|more";
       Named(e, "Path31").hint = "\xC6\x80\xFF|\x81";
       Named(e, "Hod").hint = "|";
     }},
};

class SchemeRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(SchemeRoundTrip, LoadGivesBackWhatWasSaved) {
  ScratchDir dir;
  ElementList saved = DefaultElements();
  GetParam().change(saved);
  SaveScheme(dir / "s.ini", saved);
  ElementList loaded = Start();
  for (TreeElement& e : loaded) e.hint = "other|hint";
  LoadScheme(dir / "s.ini", loaded);
  ExpectSameScheme(loaded, saved);
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, SchemeRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadScheme, DefaultSchemeFixtureGivesTheBuiltInScheme) {
  ElementList elements = Start();
  for (TreeElement& e : elements) e.hint = "x|y";
  LoadScheme(kFixtures + "/default-scheme.ini", elements);
  ExpectSameScheme(elements, DefaultElements());
}

// ---- Loading hand-edited files -----------------------------------------------------

struct LoadCase {
  const char* name;
  std::optional<std::string> file;  // none: no such file
  std::string error;                // the conversion error's message, or none
  // Turns the starting list (Start(), after `before`) into the expected one.
  std::function<void(ElementList&)> expect;
  std::function<void(ElementList&)> before = [](ElementList&) {};
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

void AllBlack(ElementList& e) {
  for (TreeElement& x : e) x.color = 0;
}

const std::vector<LoadCase> kLoads = {
    {"HexValueIsPureBlue", "[Colors]\r\nKether=$FF0000\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").color = 16711680;
     }},
    {"TrailingLetterStopsAtThatElement",
     "[Colors]\r\nPath13=1\r\nPath19=255x\r\nPath32=3\r\n"
     "[HintData]\r\nPath13=a|b\r\nPath19=c|d\r\nPath32=e|f\r\n",
     "'255x' is not a valid integer value",
     [](ElementList& e) {
       e[0].color = 1;
       e[0].hint = "a|b";
     }},
    {"MessageHoldsTheValueAsRead", "[Colors]\r\nPath13=  12 3  \r\n", "'12 3' is not a valid integer value",
     [](ElementList&) {}},
    {"EmptyColourIsAnError", "[Colors]\r\nPath13=1\r\nPath19=\r\n", "'' is not a valid integer value",
     [](ElementList& e) { e[0].color = 1; }},
    {"SmallestDecimalIsRejected", "[Colors]\r\nPath13=-2147483648\r\n",
     "'-2147483648' is not a valid integer value", [](ElementList&) {}},
    {"EmptyHintEmptiesTheHint", "[HintData]\r\nKether=\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").hint = "";
     }},
    {"HintWithoutBarLoadedUnchanged", "[HintData]\r\nKether=plain text\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").hint = "plain text";
     }},
    {"CaretsBecomeCarriageReturns", "[HintData]\r\nKether=a^b|c^d\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").hint = "a\rb|c\rd";
     }},
    {"MissingFileTurnsEveryElementBlack", std::nullopt, "", AllBlack},
    {"MissingHintDoublesAHintWithoutBar", "[Colors]\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").hint = "abc|abc";
       Named(e, "Hod").hint = "|";
     },
     [](ElementList& e) {
       Named(e, "Kether").hint = "abc";
       Named(e, "Hod").hint = "";
     }},
    {"NamesMatchIgnoringCase", "[colors]\r\nKETHER=255\r\n[HINTDATA]\r\nkether=x|y\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").color = 255;
       Named(e, "Kether").hint = "x|y";
     }},
    {"QuotesAndBlanksAroundValuesGo", "[Colors]\r\n Kether = \"255\" \r\n[HintData]\r\nKether= 'x|y'\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").color = 255;
       Named(e, "Kether").hint = "x|y";
     }},
    {"UnknownKeysIgnored", "[Colors]\r\nUnknown=not a number\r\nPath=1\r\n", "", AllBlack},
    {"NegativeAndWideColours", "[Colors]\r\nKether=-1\r\nPath13=$80000000\r\nHod=$000000000FF\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").color = -1;
       e[0].color = INT_MIN;
       Named(e, "Hod").color = 255;
     }},
    {"LongHintCutTo1023Bytes", "[HintData]\r\nKether=" + std::string(5000, 'h') + "\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").hint = std::string(1023, 'h');
     }},
    {"MarkupAndFormatsAreText", "[HintData]\r\nKether=%s%n%x|<b>../../etc</b> {0} $(HOME)\r\n", "",
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").hint = "%s%n%x|<b>../../etc</b> {0} $(HOME)";
     }},
};

class SchemeLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SchemeLoad, GivesThisScheme) {
  const LoadCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir / "hand-edited.ini";
  if (c.file) WriteBytes(path, *c.file);

  ElementList elements = Start();
  c.before(elements);
  ElementList expected = elements;
  c.expect(expected);

  std::string error;
  try {
    LoadScheme(path, elements);
  } catch (const ConversionError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, c.error);
  ExpectSameScheme(elements, expected);
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, SchemeLoad, testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller that named the file itself (not through the open dialog) may want
// a missing file reported rather than loaded as an empty scheme.
TEST(LoadScheme, MissingFileCanBeAnError) {
  ScratchDir dir;
  const std::string path = dir / "absent.ini";
  ElementList elements = Start();
  try {
    LoadScheme(path, elements, MissingFile::kIsAnError);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const ReadError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to read " + path + ": no such file");
    EXPECT_EQ(e.Reason(), "no such file");
  }
  ExpectSameScheme(elements, Start());

  WriteBytes(path, "[Colors]\r\nKether=255\r\n");
  LoadScheme(path, elements, MissingFile::kIsAnError);
  EXPECT_EQ(Named(elements, "Kether").color, 255);
}

// ---- The caption's name --------------------------------------------------------------

struct NameCase {
  const char* name;
  std::string path;
  std::string expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

const std::vector<NameCase> kNames = {
    {"FolderAndExtensionGo", "/home/u/King Scale.ini", "King Scale"},
    {"OnlyTheLastExtensionGoes", "a.b.ini", "a.b"},
    {"NoExtensionStaysWhole", "noext", "noext"},
    {"DotInFolderIsNoExtension", "/home/u.v/noext", "noext"},
    {"LeadingDotLeavesNothing", "dir/.ini", ""},
    {"TrailingDotGoes", "scheme.", "scheme"},
    {"BackslashIsPartOfTheName", "C\\Schemes\\King.ini", "C\\Schemes\\King"},
};

class CaptionName : public testing::TestWithParam<NameCase> {};

TEST_P(CaptionName, IsTheFileNameLessItsExtension) {
  EXPECT_EQ(SchemeName(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, CaptionName, testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scheme
