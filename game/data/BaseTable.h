/*
 * Defines the seven record types and describes each one to the generic loader. A record inherits
 * its class-wide containers and loading from Table of itself, while Fields() pairs each column
 * position with a name and a member pointer. ReadColumns checks a sheet against that description,
 * so the entries of Fields() must follow the sheet's column order. The list and map references in
 * a record are views of the inherited containers and load nothing by themselves, so Load, or an
 * accessor that loads, has to run before they show data.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Table.h"

// The game's data tables, read from the "BaseTable" resource. Each record's fields are in
// sheet column order; callers look records up with e.g. BaseTable::Stage::Get(id), which
// says why a record is missing.
namespace BaseTable {

// Card is still incomplete where Table<Card> is named as its base. Table can therefore use the
// record's members only in code instantiated later, such as function bodies and static
// initializers.
struct Card : Table<Card> {
  std::int32_t id = 0;
  std::int32_t group = 0;
  std::string filename;

  static constexpr std::string_view kTableName = "Card";
  static constexpr auto Fields() {
    // Position decides which column fills which member. ReadColumns compares the type at each
    // index and uses the name only in its messages, so swapping "id" and "group", both integers,
    // would go unnoticed there.
    return std::array<Field<Card>, 3>{{{"id", &Card::id}, {"group", &Card::group}, {"filename", &Card::filename}}};
  }
  // Publishes the protected container read-only. It refers to the container itself, so it shows
  // what a later load installs, but unlike GetDictionary it never triggers a load.
  static inline const Map& CardMap = map_;
  static inline const List& CardList = list_;
};

struct Chapter : Table<Chapter> {
  // Also picks the header background: ImagesOf pads it to two digits, so chapter 3 uses
  // "background_03".
  std::int32_t id = 0;
  std::string description;
  std::string thumbnailname;
  std::string name;
  std::int32_t age = 0;
  std::string comment;
  std::int32_t prevStageId = 0;
  std::string job;

  static constexpr std::string_view kTableName = "Chapter";
  static constexpr auto Fields() {
    return std::array<Field<Chapter>, 8>{{{"id", &Chapter::id},
                                          {"description", &Chapter::description},
                                          {"thumbnailname", &Chapter::thumbnailname},
                                          {"name", &Chapter::name},
                                          {"age", &Chapter::age},
                                          {"comment", &Chapter::comment},
                                          {"prevStageId", &Chapter::prevStageId},
                                          {"job", &Chapter::job}}};
  }
  static inline const Map& ChapterMap = map_;
  static inline const List& ChapterList = list_;
};

struct Gallery : Table<Gallery> {
  std::int32_t id = 0;
  std::int32_t group = 0;
  // Must name an Illust record; FindFaults reports a gallery entry whose illustration is missing.
  std::int32_t illustId = 0;
  std::string lockDescription;

  static constexpr std::string_view kTableName = "Gallery";
  static constexpr auto Fields() {
    return std::array<Field<Gallery>, 4>{{{"id", &Gallery::id},
                                          {"group", &Gallery::group},
                                          {"illustId", &Gallery::illustId},
                                          {"lockDescription", &Gallery::lockDescription}}};
  }
  static inline const Map& GalleryMap = map_;
  static inline const List& GalleryList = list_;
};

struct Illust : Table<Illust> {
  std::int32_t id = 0;
  // A base name without folder or extension, from which ImagesOf builds four image paths.
  std::string filename;

  static constexpr std::string_view kTableName = "Illust";
  static constexpr auto Fields() {
    return std::array<Field<Illust>, 2>{{{"id", &Illust::id}, {"filename", &Illust::filename}}};
  }
  static inline const Map& IllustMap = map_;
  static inline const List& IllustList = list_;
};

struct Item : Table<Item> {
  std::int32_t id = 0;
  std::int32_t type = 0;
  std::string name;
  std::string description;
  std::string filename;

  static constexpr std::string_view kTableName = "Item";
  static constexpr auto Fields() {
    return std::array<Field<Item>, 5>{{{"id", &Item::id},
                                       {"type", &Item::type},
                                       {"name", &Item::name},
                                       {"description", &Item::description},
                                       {"filename", &Item::filename}}};
  }
  static inline const Map& ItemMap = map_;
  static inline const List& ItemList = list_;
};

struct Shop : Table<Shop> {
  std::int32_t id = 0;
  std::int32_t type = 0;
  // Read from a cell such as "[1, 2]", with "[]" for none. A bad element throws, whereas a cell
  // without brackets is rejected.
  std::vector<std::int32_t> rewards;
  std::int32_t price = 0;
  bool isIap = false;
  std::string googleproductid;
  std::string appleproductid;

  static constexpr std::string_view kTableName = "Shop";
  static constexpr auto Fields() {
    return std::array<Field<Shop>, 7>{{{"id", &Shop::id},
                                       {"type", &Shop::type},
                                       {"rewards", &Shop::rewards},
                                       {"price", &Shop::price},
                                       {"isIap", &Shop::isIap},
                                       {"googleproductid", &Shop::googleproductid},
                                       {"appleproductid", &Shop::appleproductid}}};
  }
  static inline const Map& ShopMap = map_;
  static inline const List& ShopList = list_;
};

// Stage refers to the most other data: a chapter, an illustration, a board layout and an earlier
// stage. FindFaults checks these four links.
struct Stage : Table<Stage> {
  std::int32_t id = 0;
  // The id of the Chapter the stage belongs to, despite the different name.
  std::int32_t groupId = 0;
  std::int32_t illustId = 0;
  std::int32_t number = 0;
  // Counts from 1 and picks a board layout, so the number of layouts is its upper bound.
  std::int32_t level = 0;
  std::vector<std::int32_t> scores;
  std::vector<std::int32_t> rewards;
  std::int32_t cardGroupId = 0;
  std::int32_t time = 0;
  std::int32_t lookTime = 0;
  // 0 means no earlier stage is required; another value must be the id of a Stage record.
  std::int32_t prevStageId = 0;

  static constexpr std::string_view kTableName = "Stage";
  static constexpr auto Fields() {
    // The count must equal the number of entries. Too many entries do not compile, but too few do:
    // the rest become nameless integer fields with a null member pointer.
    return std::array<Field<Stage>, 11>{{{"id", &Stage::id},
                                         {"groupId", &Stage::groupId},
                                         {"illustId", &Stage::illustId},
                                         {"number", &Stage::number},
                                         {"level", &Stage::level},
                                         {"scores", &Stage::scores},
                                         {"rewards", &Stage::rewards},
                                         {"cardGroupId", &Stage::cardGroupId},
                                         {"time", &Stage::time},
                                         {"lookTime", &Stage::lookTime},
                                         {"prevStageId", &Stage::prevStageId}}};
  }
  static inline const Map& StageMap = map_;
  static inline const List& StageList = list_;
};

// Keeps other source files from instantiating these members themselves. A new record needs a line
// here and one in BaseTable.cpp, or calls such as Load and Get have no definition to link to.
extern template class Table<Card>;
extern template class Table<Chapter>;
extern template class Table<Gallery>;
extern template class Table<Illust>;
extern template class Table<Item>;
extern template class Table<Shop>;
extern template class Table<Stage>;

}  // namespace BaseTable
