#include "scheme/TreeElement.h"

namespace scheme {

ElementList DefaultElements() {
  // Name, figure, bounds, built-in hint: lines of the short part separated by CR,
  // then "|" and the long part. The one non-ASCII byte is 0xC6 ("Æ" in Windows-1252).
  return {{
      {"Path13", Kind::Rectangle, {112, 64, 17, 209}, kWhite, "13-Gimel\rCamel\rG - 3|GML, Luna, II The High Priestess"},
      {"Path19", Kind::Rectangle, {52, 220, 133, 17}, kWhite, "19-Teth\rSerpent\rT - 9|TYTh, Leo, XI Lust"},
      {"Path32", Kind::Rectangle, {112, 456, 17, 73}, kWhite, "32-Tau\rTau\rT (soft) - 400|ThV, Saturn, XXI The Universe"},
      {"Path25", Kind::Rectangle, {112, 292, 17, 129}, kWhite, "25-Samekh\rProp\rS - 60|SMK, Sagittarius, XIV Art"},
      {"Path14", Kind::Rectangle, {56, 104, 133, 17}, kWhite, "14-Daleth\rDoor\rD - 4|DLTh, Venus, III The Empress"},
      {"Path18", Kind::Rectangle, {32, 140, 17, 73}, kWhite, "18-Cheth\rFence\rCh - 8|ChYTh, Cancer, VII The Chariot"},
      {"Path16", Kind::Rectangle, {192, 136, 17, 73}, kWhite, "16-Vau\rNail\rV, W - 6|VV, Taurus, V The Hierophant"},
      {"Path21", Kind::Rectangle, {192, 256, 17, 73}, kWhite, "21-Kaph\rPalm\rK - 20,500|KPh, Jupiter, X Fortune"},
      {"Path27", Kind::Rectangle, {36, 348, 169, 17}, kWhite, "27-Peh\rMouth\rP - 80, 800|PH, Mars, XVI The Tower"},
      {"Path23", Kind::Rectangle, {32, 240, 17, 105}, kWhite, "23-Mem\rWater\rM - 40, 600|MYM, Water, XII The Hanged Man, (Cups) Queen's"},
      {"Kether", Kind::Circle, {84, 4, 73, 65}, kWhite, "1-Kether\rCrown|KThR, Sphere of the Primum Mobile, Pluto, The 4 Aces, All 22 Atu"},
      {"Binah", Kind::Circle, {4, 80, 73, 65}, kWhite, "3-Binah\rUnderstanding|BINH, Sphere of Saturn, The 4 Threes, The 4 Queens, All Cups"},
      {"Chesed", Kind::Circle, {164, 196, 73, 65}, kWhite, "4-Chesed\rMercy|ChSD, Sphere of Jupiter, The 4 Fours"},
      {"Geburah", Kind::Circle, {4, 196, 73, 65}, kWhite, "5-Geburah\rStrength|GBVRH, Sphere of Mars, The 4 Fives"},
      {"Tiphareth", Kind::Circle, {84, 260, 73, 65}, kWhite, "6-Tiphareth\rBeauty|ThPARTh, Sphere of Sol, The 4 Sixes, The 4 Princes"},
      {"Netzach", Kind::Circle, {164, 324, 73, 65}, kWhite, "7-Netzach\rVictory|NTzCh, Sphere of Venus, The 4 Sevens"},
      {"Hod", Kind::Circle, {4, 324, 73, 65}, kWhite, "8-Hod\rSplendor|HVD, Sphere of Mercury, The 4 Eights"},
      {"Yesod", Kind::Circle, {84, 396, 73, 65}, kWhite, "9-Yesod\rFoundation|YSVD, Sphere of Luna, The 4 Nines"},
      {"Malkuth", Kind::Circle, {84, 520, 73, 65}, kWhite, "10-Malkuth\rKingdom|MLKVTh, Sphere of the Elements, The 4 Tens, The 4 Princesses"},
      {"Path20", Kind::Ellipse, {140, 252, 41, 17}, kWhite, "20-Yod\rHand\rY - 10|YVD, Virgo, IX The Hermit"},
      {"Path22", Kind::Ellipse, {60, 252, 41, 17}, kWhite, "22-Lamed\rOx Goad\rL - 30|LMD, Libra, VIII Adjustment"},
      {"Path12", Kind::Ellipse, {60, 72, 41, 17}, kWhite, "12-Beth\rHouse\rB - 2|BYTh, Beth, Mercury, I The Magus"},
      {"Path11", Kind::Ellipse, {140, 72, 41, 17}, kWhite, "11-Aleph\rOx\rA - 1|ALP, Aleph, Air, 0 The Fool, (Swords), Princes"},
      {"Path26", Kind::Ellipse, {60, 316, 41, 17}, kWhite, "26-Ayin\rEye\rO - 70|OYN, Capricorn, XV The Devil"},
      {"Path24", Kind::Ellipse, {140, 316, 41, 17}, kWhite, "24-Nun\rFish\rN - 50, 700|NVN, Scorpio, XIII Death"},
      {"Path30", Kind::Ellipse, {60, 384, 41, 17}, kWhite, "30-Resh\rHead\rR - 200|RYSh, Sol, XIX The Sun"},
      {"Path28", Kind::Ellipse, {140, 384, 41, 17}, kWhite, "28-Tzaddi\rFish-hook\rTz - 90, 900|TzDY, Aries, IV The Emperor"},
      {"Path31", Kind::Ellipse, {60, 468, 41, 17}, kWhite, "31-Shin\rTooth\rSh - 300|ShYN, Fire, XX The \xC6""on, (Wands) Knights"},
      {"Path29", Kind::Ellipse, {140, 468, 41, 17}, kWhite, "29-Qoph\rBack of Head\r(K soft) - 100|QVPH, Pisces, XVIII The Moon"},
      {"Path17", Kind::Ellipse, {60, 180, 41, 17}, kWhite, "17-Zayin\rSword\rZ - 7|ZYN, Gemini, VI The Lovers"},
      {"Path15", Kind::Ellipse, {144, 180, 41, 17}, kWhite, "15-He\rWindow\rH - 5|HH, Aquarius, XVII The Star"},
      {"Chokmah", Kind::Circle, {164, 80, 73, 65}, kWhite, "2-Chokmah\rWisdom|ChKMH, Sphere of the Zodiac - Fixed Stars, Neptune, The 4 Twos, The 4 Kings, All Wands"},
  }};
}

std::optional<std::size_t> HitTest(const ElementList& elements, int x, int y) {
  for (std::size_t i = elements.size(); i-- > 0;) {
    if (elements[i].bounds.Contains(x, y)) return i;
  }
  return std::nullopt;
}

Bounds FigureBounds(Kind kind, const Bounds& b) {
  if (kind != Kind::Circle) return b;
  const int side = b.width < b.height ? b.width : b.height;
  return {b.left + (b.width - side) / 2, b.top + (b.height - side) / 2, side, side};
}

std::optional<std::size_t> FindElement(const ElementList& elements, std::string_view name) {
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace scheme
