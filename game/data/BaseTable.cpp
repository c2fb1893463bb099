/*
 * Instantiates Table for the seven records here, matching the extern template declarations in
 * BaseTable.h.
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

}  // namespace BaseTable
