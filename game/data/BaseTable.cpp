/*
 * Instantiates Table for the seven record types and loads them all in a fixed order.
 */
#include "data/BaseTable.h"

#include "data/TableImpl.h"

namespace BaseTable {

template class Table<Card>;
template class Table<Chapter>;
template class Table<Gallery>;
template class Table<Illust>;
template class Table<Item>;
template class Table<Shop>;
template class Table<Stage>;

void LoadAll(bool forceReload) {
  // All loads share this one source; an exception from one skips those after it.
  TableSource source;
  Card::Load(source, forceReload);
  Chapter::Load(source, forceReload);
  Gallery::Load(source, forceReload);
  Illust::Load(source, forceReload);
  Item::Load(source, forceReload);
  Shop::Load(source, forceReload);
  Stage::Load(source, forceReload);
}

}  // namespace BaseTable
