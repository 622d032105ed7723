#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ApplicationModel.h"
#include "model/LevelCatalog.h"
#include "model/UserDataModel.h"

namespace {

std::string Nested(const std::string& inner, int depth) {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// Every kind of bad JSON the reader can meet, not only a syntax error: each reader answers
// with a failure instead of letting the reader's exception out.
TEST(JsonReaders, EachErrorKindIsAFailureNotAnException) {
  struct Kind {
    const char* name;
    std::string level, food, list;
    bool syntax;  // the reader itself refuses it (else the text is JSON of the wrong shape)
  };
  const std::string deep = Nested("0", 100000);
  const std::vector<Kind> kinds = {
      {"number too large for a double", R"([{"lvId":1e400,"arrange2DList":[[0,0,-1,-1]]}])", R"(["Bread",1e400])",
       "[1,-1e400]", true},
      {"invalid UTF-8", "[{\"lvId\":0,\"arrange2DList\":[[0,0,-1,-1]],\"note\":\"\xff\xfe\"}]", "[\"Br\xc3" "(ead\"]",
       "[1,\"\xff\"]", true},
      {"control byte in a text", "[{\"lvId\":0,\"note\":\"a\x01\"}]", "[\"a\x01\"]", "[\"\x01\"]", true},
      {"nested 100000 deep", "[" + deep + "]", "[" + deep + "]", deep, false},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const LevelCatalog::Result levels = LevelCatalog::Parse(k.level);
    EXPECT_FALSE(levels.Ok());
    EXPECT_EQ(levels.error.rfind("not valid JSON: ", 0) == 0, k.syntax) << levels.error;
    if (k.level.find("1e400") != std::string::npos) {
      EXPECT_NE(levels.error.find("number overflow"), std::string::npos) << levels.error;
    }

    std::vector<std::string> foods;
    std::string error;
    EXPECT_FALSE(ApplicationModel::ParseFoodCatalog(k.food, foods, error));
    EXPECT_EQ(error.rfind("not JSON (", 0) == 0, k.syntax) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);

    std::vector<int32_t> list{7};
    EXPECT_FALSE(UserDataModel::ParseList(k.list, list));
    EXPECT_EQ(list, std::vector<int32_t>{7}) << "a failed read leaves the list alone";
  }
}

}  // namespace
