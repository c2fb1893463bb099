#pragma once

#include <cstdint>

enum class ITEMTYPE : std::int32_t { SHOWALL = 0, RANDOMDELETE = 1, ADDTIME = 2 };

// The name as written in the enumeration ("SHOWALL", …); empty for a value outside it.
const char* ItemTypeName(ITEMTYPE type);
