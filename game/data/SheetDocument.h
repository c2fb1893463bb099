#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/TableCells.h"

namespace BaseTable::detail {

// The resource's "jsonObject", each table kept as the loads read it: a table whose columns
// all hold strings (as exported tables do) as places in the text, with no JSON value built
// for each cell; any other as the JSON value the general parser builds, so that it reads and
// fails exactly as before.
class SheetDocument {
 public:
  struct Member {
    std::string name;
    TextTable text;                                // when json is null
    std::unique_ptr<nlohmann::ordered_json> json;  // the table's value otherwise
  };

  // As in a JSON object, a later member of the same name takes the first one's place.
  void Add(Member member) {
    for (Member& same : members)
      if (same.name == member.name) {
        same = std::move(member);
        return;
      }
    members.push_back(std::move(member));
  }

  const Member* Find(std::string_view name) const {
    for (const Member& member : members)
      if (member.name == name) return &member;
    return nullptr;
  }

  std::string source;     // the resource text, in which the cells lie
  std::string unescaped;  // the texts of cells written with escapes, one after another
  std::vector<Member> members;
};

}  // namespace BaseTable::detail
