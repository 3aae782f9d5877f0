// The SHA-256 a recipe names its input by, against the standard's own examples.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "io/sha256.h"

namespace xylo::testing {
namespace {

struct DigestCase {
  std::string bytes;
  const char* digest;
};

TEST(Sha256, DigestsOfTheStandardsExamplesAndOfEveryTailLength) {
  const DigestCase cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the last block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const DigestCase& c : cases) {
    EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
    EXPECT_EQ(sha256HexPortable(c.bytes), c.digest) << c.bytes.size() << " bytes";
  }
}

TEST(Sha256, ProcessorsRoundsGiveThePortableDigestAtEveryTailLength) {
  // Bytes that differ from block to block, so that a mixed-up schedule word shows.
  std::string bytes;
  for (uint32_t i = 0; bytes.size() < 64 * 40 + 63; ++i) bytes += char((i * 2654435761u) >> 24);
  for (std::size_t size = 0; size <= bytes.size(); size += size < 200 ? 1 : 61) {
    const std::string_view part(bytes.data(), size);
    ASSERT_EQ(sha256Hex(part), sha256HexPortable(part)) << size << " bytes";
  }
}

}  // namespace
}  // namespace xylo::testing
