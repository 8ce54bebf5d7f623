/*
 * Tests the password scrambling: each step alone (hex encoding, pair decoding and the two XOR
 * keys), the stored form's size and hiding, the effect of length on the first bytes, round trips
 * of random byte strings, and damaged stored forms that still decode to half their length.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "Scramble.h"

TEST(Scramble, EmptyStaysEmpty) {
  EXPECT_EQ(ScrambleText(QByteArray()), QByteArray());
  EXPECT_EQ(UnscrambleText(QByteArray()), QByteArray());
}

TEST(Scramble, StepsDoWhatTheyPromise) {
  EXPECT_EQ(HexEncodeBytes(QByteArray("\x0a\xff", 2)), "0AFF");
  EXPECT_EQ(HexDecodePairs("0AFF7"), QByteArray("\x0a\xff", 2));
  EXPECT_EQ(HexPairValue('4', '1'), 0x41);
  EXPECT_EQ(HexPairValue(':', '?'), 0xAF);  // ":" to "?" act as 10 to 15
  EXPECT_EQ(HexPairValue(' ', '0'), 0x00);  // a blank is 240: 16 * 240 wraps to 0
  const QByteArray text = "password";
  // Applying either XOR key twice gives back the text, so each one is its own inverse.
  EXPECT_EQ(XorWithLengthKey(XorWithLengthKey(text)), text);
  EXPECT_EQ(XorWithPositionKey(XorWithPositionKey(text)), text);
  EXPECT_NE(XorWithLengthKey(text), text);
}

TEST(Scramble, StoredFormIsTwiceAsLongAndHidesThePassword) {
  const QByteArray stored = ScrambleText("secret");
  EXPECT_EQ(stored.size(), 12);
  EXPECT_FALSE(stored.contains("secret"));
  EXPECT_EQ(UnscrambleText(stored), "secret");
}

TEST(Scramble, LengthKeyMakesEqualStartsDiffer) {
  // Equal beginnings still scramble differently when the lengths differ: 3 against 4, and 1
  // against 255.
  EXPECT_NE(ScrambleText("abc").left(2), ScrambleText("abcd").left(2));
  EXPECT_NE(ScrambleText("a").left(2), ScrambleText(QByteArray(255, 'a')).left(2));
}

TEST(Scramble, EveryByteStringComesBack) {
  // A fixed seed makes every run try the same 2000 strings.
  QRandomGenerator random(20261213);
  for (int round = 0; round < 2000; ++round) {
    QByteArray text(random.bounded(1, 300), '\0');
    for (char& c : text)
      c = static_cast<char>(random.bounded(256));
    ASSERT_EQ(UnscrambleText(ScrambleText(text)), text);
  }
}

TEST(Scramble, AlteredStoredFormsUnscrambleWithoutError) {
  const QByteArray stored = ScrambleText("secret");
  EXPECT_EQ(UnscrambleText(stored + 'x'), UnscrambleText(stored));  // odd length: last dropped
  QByteArray altered = stored;
  altered[0] = static_cast<char>(altered[0] ^ 0x01);
  EXPECT_NE(UnscrambleText(altered), "secret");
  EXPECT_EQ(UnscrambleText(altered).size(), 6);
  EXPECT_EQ(UnscrambleText("zzzz").size(), 2);  // letters outside the table decode too
}
